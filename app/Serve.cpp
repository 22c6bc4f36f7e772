// `fusecraft serve`: the small service host a developer or designer runs beside the game. It
// serves the remote-config document and collects analytics and attribution batches into a
// SQLite file of its own, listing them back for scripts and tests.
//
// Routes:
//   GET  /remote-config.json           the document (ETag, 304 on If-None-Match)
//   POST /analytics/batch              {"events":[…]}; 400 with a reason, nothing stored, when
//   POST /attribution/batch              any event of the batch is malformed
//   GET  /analytics/events?name=N      the events received (all services), oldest first
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/App.h"
#include "engine/core/JsonText.h"
#include "engine/core/Resources.h"
#include "platform/os/DataFolder.h"

namespace fc::app {

namespace {

using Json = nlohmann::json;
using OJson = nlohmann::ordered_json;

httplib::Server* g_server = nullptr;
void OnStop(int) {
  if (g_server) g_server->stop();
}

std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A batch event is {"id": text, "name": text, "params": [{"name", "type", "value"}],
// "userProperties": {text: text}, …}; the reason it is not, or empty.
std::string CheckEvent(const Json& e) {
  if (!e.is_object()) return "an event is not an object";
  auto text = [&](const char* k, size_t max) {
    auto it = e.find(k);
    return it != e.end() && it->is_string() && !it->get<std::string>().empty() &&
           it->get<std::string>().size() <= max;
  };
  if (!text("id", 128)) return "an event has no id text (1 to 128 bytes)";
  if (!text("name", 100)) return "an event has no name text (1 to 100 bytes)";
  auto params = e.find("params");
  if (params == e.end() || !params->is_array()) return "an event has no params array";
  for (const auto& p : *params) {
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
        !p["type"].is_string() || !p.contains("value"))
      return "a parameter lacks its name, type or value";
    const std::string type = p["type"];
    const Json& v = p["value"];
    bool fits = (type == "string" && v.is_string()) || (type == "int" && v.is_number_integer()) ||
                (type == "double" && v.is_number());
    if (!fits) return "a parameter's value does not match its type";
  }
  if (auto up = e.find("userProperties"); up != e.end()) {
    if (!up->is_object()) return "userProperties is not an object";
    for (const auto& [k, v] : up->items())
      if (!v.is_string()) return "a user property is not a text";
  }
  return {};
}

class EventStore {
 public:
  bool Open(const std::string& path, std::string* why) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
      *why = db_ ? sqlite3_errmsg(db_) : "cannot open";
      return false;
    }
    return Exec(
        "CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, service TEXT "
        "NOT NULL, event_id TEXT NOT NULL, name TEXT NOT NULL, body TEXT NOT NULL, "
        "UNIQUE(service, event_id))",
        why);
  }
  ~EventStore() {
    if (db_) sqlite3_close(db_);
  }
  bool Exec(const char* sql, std::string* why) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    *why = err ? err : "sqlite error";
    sqlite3_free(err);
    return false;
  }
  // Stores the batch in one transaction; an event id already stored is kept once.
  bool Add(const std::string& service, const Json& events, std::string* why) {
    if (!Exec("BEGIN", why)) return false;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_,
                       "INSERT OR IGNORE INTO events (service, event_id, name, body) VALUES "
                       "(?, ?, ?, ?)",
                       -1, &st, nullptr);
    bool ok = st != nullptr;
    for (const auto& e : events) {
      if (!ok) break;
      std::string id = e["id"], name = e["name"], body = e.dump();
      sqlite3_bind_text(st, 1, service.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, body.c_str(), -1, SQLITE_TRANSIENT);
      ok = sqlite3_step(st) == SQLITE_DONE;
      sqlite3_reset(st);
    }
    if (!ok) *why = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    std::string ignored;
    Exec(ok ? "COMMIT" : "ROLLBACK", &ignored);
    return ok;
  }
  OJson List(const std::string& name) {
    OJson out = OJson::array();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_,
                       name.empty()
                           ? "SELECT service, body FROM events ORDER BY seq"
                           : "SELECT service, body FROM events WHERE name = ? ORDER BY seq",
                       -1, &st, nullptr);
    if (!st) return out;
    if (!name.empty()) sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string service = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      OJson body =
          OJson::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), nullptr, false);
      OJson e = OJson::object();
      e["name"] = body["name"];
      e["service"] = service;
      e["params"] = body["params"];
      e["userProperties"] =
          body.contains("userProperties") ? body["userProperties"] : OJson::object();
      for (const char* k : {"id", "time", "session", "install"})
        if (body.contains(k)) e[k] = body[k];
      out.push_back(std::move(e));
    }
    sqlite3_finalize(st);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace

int RunServe(const ServeOptions& opt) {
  namespace fs = std::filesystem;
  const fs::path sample = fs::path(Resources::Root()) / "services";
  if (!opt.root.empty() && !fs::is_directory(opt.root)) {
    std::fprintf(stderr, "fusecraft serve: --root %s is not a folder\n", opt.root.c_str());
    return 2;
  }
  if (opt.port < 0 || opt.port > 65535) {
    std::fprintf(stderr, "fusecraft serve: --port %d is not 0 to 65535\n", opt.port);
    return 2;
  }
  std::string dataDir = opt.dataDir.empty() ? platform::DefaultDataFolder() : opt.dataDir;
  std::string why;
  if (!platform::EnsureDataFolder(dataDir, &why)) {
    std::fprintf(stderr, "fusecraft serve: %s\n", why.c_str());
    return 2;
  }
  const std::string dbPath = (fs::path(dataDir) / "serve.db").string();
  EventStore events;
  if (!events.Open(dbPath, &why)) {
    std::fprintf(stderr, "fusecraft serve: cannot open %s: %s\n", dbPath.c_str(), why.c_str());
    return 2;
  }

  // A file of the root, else of the shipped sample. Only fixed names are looked up, so no
  // request can reach another path.
  auto serviceFile = [&](const char* name) -> std::optional<std::string> {
    if (!opt.root.empty())
      if (auto t = ReadFile(fs::path(opt.root) / name)) return t;
    return ReadFile(sample / name);
  };

  httplib::Server server;
  server.set_payload_max_length(kServeMaxBody);
  server.Get("/remote-config.json", [&](const httplib::Request& req, httplib::Response& res) {
    auto text = serviceFile("remote-config.json");
    if (!text) {
      res.status = 404;
      res.set_content(R"({"error":"no remote-config.json"})", "application/json");
      return;
    }
    std::string etag = "\"" + std::to_string(std::hash<std::string>{}(*text)) + "\"";
    res.set_header("ETag", etag);
    if (req.get_header_value("If-None-Match") == etag) {
      res.status = 304;
      return;
    }
    res.set_content(*text, "application/json");
  });
  auto batch = [&](const std::string& service) {
    return [&, service](const httplib::Request& req, httplib::Response& res) {
      auto bad = [&](const std::string& reason) {
        res.status = 400;
        res.set_content(Json{{"error", reason}}.dump(), "application/json");
      };
      Json body = ParseJson(req.body);
      if (body.is_discarded()) return bad("the body is not JSON");
      if (!body.is_object() || !body.contains("events") || !body["events"].is_array())
        return bad("the body has no events array");
      for (const auto& e : body["events"])
        if (std::string r = CheckEvent(e); !r.empty()) return bad(r);
      std::string error;
      if (!events.Add(service, body["events"], &error)) {
        res.status = 500;
        res.set_content(Json{{"error", "not stored"}}.dump(), "application/json");
        std::fprintf(stderr, "fusecraft serve: store: %s\n", error.c_str());
        return;
      }
      res.set_content(Json{{"ok", true}, {"received", body["events"].size()}}.dump(),
                      "application/json");
    };
  };
  server.Post("/analytics/batch", batch("analytics"));
  server.Post("/attribution/batch", batch("attribution"));
  server.Get("/analytics/events", [&](const httplib::Request& req, httplib::Response& res) {
    res.set_content(events.List(req.get_param_value("name")).dump(), "application/json");
  });

  int port = opt.port;
  if (port == 0) {
    port = server.bind_to_any_port(opt.host);
  } else if (!server.bind_to_port(opt.host, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "fusecraft serve: cannot listen on %s:%d\n", opt.host.c_str(), opt.port);
    return 2;
  }
  g_server = &server;
  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);
  std::printf("fusecraft serve: listening on http://%s:%d (root %s, events %s)\n", opt.host.c_str(),
              port, opt.root.empty() ? sample.string().c_str() : opt.root.c_str(), dbPath.c_str());
  std::fflush(stdout);
  server.listen_after_bind();
  g_server = nullptr;
  return 0;
}

}  // namespace fc::app
