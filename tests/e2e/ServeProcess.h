// `fusecraft serve` started for a test on a port the system chooses; its URL from the line it
// prints, and what it has received.
#pragma once

#include <httplib.h>

#include <csignal>
#include <string>

#include "tests/support/GameProcess.h"

namespace fc::test {

struct Serve {
  explicit Serve(const std::string& root, const std::string& dataDir)
      : process({"serve", "--port", "0", "--root", root, "--data-dir", dataDir}) {
    nlohmann::json line = process.ReadLine(20);
    std::string text = line.value("unparsed", "");
    auto at = text.find("http://127.0.0.1:");
    if (at != std::string::npos) {
      url = text.substr(at, text.find(' ', at) - at);
      port = std::stoi(url.substr(std::string("http://127.0.0.1:").size()));
    }
  }
  ~Serve() {
    process.Signal(SIGTERM);
    process.Wait(10);
  }
  // The JSON answer of a GET of `path` (null when there is none or it is not JSON).
  nlohmann::json GetJson(const std::string& path) {
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get(path);
    return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
  }
  nlohmann::json Events(const std::string& name = "") {
    return GetJson(name.empty() ? "/analytics/events" : "/analytics/events?name=" + name);
  }
  GameProcess process;
  std::string url;
  int port = 0;
};

}  // namespace fc::test
