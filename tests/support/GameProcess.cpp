/*
 * Starts the child with its input and output on pipes and its error output in a temporary file,
 * then exchanges one JSON line per command and answer. ReadLine() and ReadToEnd() share buffer_,
 * which holds bytes read but not yet handed out. A pid_ above zero means a child not yet reaped;
 * Wait() and Kill() reset it to -1, so that a pid the system may reuse is not signalled later.
 */
#include "tests/support/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace fc::test {

// If a pipe or the fork fails, pid_ stays at or becomes -1 and running() is false.
GameProcess::GameProcess(const std::vector<std::string>& args, const Launch& launch) {
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
  char tmpl[] = "/tmp/fusecraft-stderr-XXXXXX";
  int errFd = mkstemp(tmpl);
  stderrPath_ = tmpl;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    if (errFd >= 0) dup2(errFd, 2);
    // The child must drop its copy of the write end, or it would never see end of input after
    // CloseInput().
    close(toChild[1]);
    close(fromChild[0]);
    // A group of its own, so a kill takes the launcher's children (an X server) down too.
    if (!launch.prefix.empty()) setpgid(0, 0);
    for (const auto& [name, value] : launch.env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<std::string> words = launch.prefix;
    words.push_back(FUSECRAFT_BINARY);
    words.insert(words.end(), args.begin(), args.end());
    // These pointers refer into words, which must not change from here on.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and buffered output copied
    // from the test process; Wait() then reports 127.
    _exit(127);
  }
  group_ = !launch.prefix.empty();
  if (errFd >= 0) close(errFd);
  close(toChild[0]);
  // While the parent held this end open, reads would not report end of output after the child
  // exits.
  close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
  // Writing to a child that is gone now fails with an error instead of ending the test process.
  signal(SIGPIPE, SIG_IGN);
}

// End of input comes first, to let the child leave by itself within 5 s. After that it is killed,
// with its whole group if it has one, and reaped.
GameProcess::~GameProcess() {
  CloseInput();
  if (pid_ > 0) {
    if (Wait(5) < 0) {
      kill(group_ ? -pid_ : pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (out_ >= 0) close(out_);
  if (!stderrPath_.empty()) std::remove(stderrPath_.c_str());
}

nlohmann::json GameProcess::Send(const nlohmann::json& command, double timeoutSeconds) {
  return SendRaw(command.dump(), timeoutSeconds);
}

nlohmann::json GameProcess::SendRaw(const std::string& line, double timeoutSeconds) {
  std::string l = line + "\n";
  if (in_ < 0 || write(in_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) return nullptr;
  return ReadLine(timeoutSeconds);
}

// The answer stays unread, so the next ReadLine() or Send() gets it first.
bool GameProcess::SendOnly(const nlohmann::json& command) {
  std::string l = command.dump() + "\n";
  return in_ >= 0 && write(in_, l.data(), l.size()) == static_cast<ssize_t>(l.size());
}

bool GameProcess::Kill() {
  if (pid_ <= 0) return false;
  kill(pid_, SIGKILL);
  int status = 0;
  // A child that had already exited still yields its normal status here, which makes the result
  // false.
  const bool reaped = waitpid(pid_, &status, 0) == pid_;
  pid_ = -1;
  return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

nlohmann::json GameProcess::ReadLine(double timeoutSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    size_t nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      // Keeps what follows the newline: if one read brings two lines, the second is returned by
      // the next call. A partial line likewise survives a timeout.
      buffer_.erase(0, nl + 1);
      auto j = nlohmann::json::parse(line, nullptr, false);
      return j.is_discarded() ? nlohmann::json{{"unparsed", line}} : j;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || out_ < 0) return nullptr;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return nullptr;
    char buf[4096];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return nullptr;
    buffer_.append(buf, static_cast<size_t>(n));
  }
}

std::string GameProcess::ReadToEnd(double timeoutSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  std::string all = std::move(buffer_);
  buffer_.clear();
  while (out_ >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[4096];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) break;
    all.append(buf, static_cast<size_t>(n));
  }
  return all;
}

void GameProcess::CloseInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

void GameProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

// A timeout returns -1 and leaves the child running, so Wait() may be called again. Death by a
// signal gives 128 plus its number, for example 143 for SIGTERM (15).
int GameProcess::Wait(double timeoutSeconds) {
  if (pid_ <= 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(
        std::chrono::milliseconds(5));  // reaping a child, not timing a test
  }
}

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

TempDir::TempDir() {
  char tmpl[] = "/tmp/fusecraft-test-XXXXXX";
  if (mkdtemp(tmpl)) path_ = tmpl;
}

TempDir::~TempDir() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace fc::test
