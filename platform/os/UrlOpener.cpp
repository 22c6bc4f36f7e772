/*
 * Both openers pass an address through CheckOpenableUrl first, and log a refusal and return false.
 * An accepted address is then either handed to a detached child process or just added to a list.
 * The ids of started children stay in children_ and go to ReapChildren at the start of each Open
 * and on destruction.
 */
#include "platform/os/UrlOpener.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "platform/os/AppLauncher.h"

namespace fc::platform {

std::string CheckOpenableUrl(const std::string& url) {
  if (url.empty()) return "empty address";
  if (url.size() > 2048) return "address longer than 2048 bytes";
  // Read as unsigned, bytes above 0x7f do not compare as negative, so they pass this test.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return "address holds a space or a control character";
  std::string lower = LowerAscii(url.substr(0, std::min<size_t>(url.size(), 8)));
  size_t hostStart = 0;
  if (lower.rfind("https://", 0) == 0)
    hostStart = 8;
  else if (lower.rfind("http://", 0) == 0)
    hostStart = 7;
  else
    return "only http and https addresses are opened";
  if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' ||
      url[hostStart] == '#')
    return "address has no host";
  return {};
}

XdgUrlOpener::~XdgUrlOpener() { Reap(); }

void XdgUrlOpener::Reap() { ReapChildren(children_); }

bool XdgUrlOpener::Open(const std::string& url) {
  Reap();
  if (std::string why = CheckOpenableUrl(url); !why.empty()) {
    Log::Warning("Open URL refused (" + why + "): " + Printable(RedactUrl(url)));
    return false;
  }
  std::string error;
  const pid_t pid = SpawnDetached({program_, url}, &error);
  if (pid < 0) {
    Log::Warning("Open URL: cannot start " + program_ + ": " + error);
    return false;
  }
  children_.push_back(pid);
  Log::Info("Open URL: " + RedactUrl(url));
  return true;
}

bool RecordingUrlOpener::Open(const std::string& url) {
  if (std::string why = CheckOpenableUrl(url); !why.empty()) {
    Log::Warning("Open URL refused (" + why + "): " + Printable(RedactUrl(url)));
    return false;
  }
  opened_.push_back(url);
  Log::Info("Open URL (not opened in this run): " + RedactUrl(url));
  return true;
}

}  // namespace fc::platform
