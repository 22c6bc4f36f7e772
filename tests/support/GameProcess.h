// Runs the fusecraft binary as a child process and talks to it over its automation protocol,
// as a QA script would. Reads are bounded by a deadline so a hung child fails the test.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fc::test {

class GameProcess {
 public:
  // How the binary is started: under a launcher (`xvfb-run -a …`: its words come before the
  // binary, the first one looked up on PATH) and with variables added to the environment.
  struct Launch {
    std::vector<std::string> prefix;
    std::vector<std::pair<std::string, std::string>> env;
  };

  // Starts `fusecraft <args>` (the binary built next to the tests).
  explicit GameProcess(const std::vector<std::string>& args) : GameProcess(args, Launch{}) {}
  GameProcess(const std::vector<std::string>& args, const Launch& launch);
  ~GameProcess();

  bool running() const { return pid_ > 0; }
  int pid() const { return pid_; }
  // Sends one line and returns the parsed answer (a null json on timeout or end of output).
  nlohmann::json Send(const nlohmann::json& command, double timeoutSeconds = 60);
  nlohmann::json SendRaw(const std::string& line, double timeoutSeconds = 60);
  nlohmann::json ReadLine(double timeoutSeconds = 60);
  // Writes one line without waiting for the answer.
  bool SendOnly(const nlohmann::json& command);
  // Ends the child at once with SIGKILL, as the system does to an app it reclaims; true when it
  // died of that signal (rather than having exited on its own before).
  bool Kill();
  // Everything the child writes until it closes its output.
  std::string ReadToEnd(double timeoutSeconds = 60);
  void CloseInput();
  // Sends a signal to the child (SIGTERM, as a system shutting down would).
  void Signal(int signal);
  // Waits for the exit status (−1 on timeout; the child is then killed).
  int Wait(double timeoutSeconds = 60);
  const std::string& stderrPath() const { return stderrPath_; }

 private:
  int pid_ = -1;
  bool group_ = false;  // the child leads a process group of its own (a launcher's children)
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::string stderrPath_;
};

// The full path of an executable on PATH; empty when there is none.
std::string FindOnPath(const std::string& program);

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace fc::test
