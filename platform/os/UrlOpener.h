// Opens a web address outside the game (the store page, the privacy policy) with the desktop's
// handler. Addresses are checked first, and the handler is started directly, never through a
// shell, so no text of an address can become a command.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace fc::platform {

// Why `url` may not be opened, or empty when it may: an http or https address with a host, at
// most 2048 bytes, without spaces or control characters.
std::string CheckOpenableUrl(const std::string& url);

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False (logged) when the address is refused or the handler cannot be started. Whether the
  // page then really opens is not known to the game.
  virtual bool Open(const std::string& url) = 0;
};

// Starts `xdg-open <url>` with posix_spawnp: no shell, the standard streams on /dev/null (the
// automation protocol owns stdout) and no other descriptor of the game handed on.
class XdgUrlOpener : public UrlOpener {
 public:
  explicit XdgUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~XdgUrlOpener() override;
  bool Open(const std::string& url) override;

 private:
  // Collects handlers that have finished, so none is left as a zombie.
  void Reap();
  std::string program_;
  std::vector<pid_t> children_;
};

// Opens nothing: logs and remembers each address. For headless runs, where no desktop should
// pop up a browser, and for tests.
class RecordingUrlOpener : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace fc::platform
