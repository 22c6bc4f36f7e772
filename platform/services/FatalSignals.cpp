#include "platform/services/FatalSignals.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

namespace fc::platform {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Filled before the handlers are installed; read only by them.
char g_path[4096];
// The handler's own stack: a stack overflow leaves no room on the faulting one.
alignas(16) char g_altStack[1 << 16];

void Put(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

// Writes `value` as `width` decimal digits (zero-padded) at `out`.
void Digits(char* out, long value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// "2026-12-24T23:58:40Z" for a count of seconds since 1970, by arithmetic alone (gmtime is not
// async-signal-safe). Days to a civil date: the proleptic Gregorian calendar in 400-year eras.
void IsoTime(long long seconds, char out[21]) {
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2);
  std::memcpy(out, "0000-00-00T00:00:00Z", 21);
  Digits(out, static_cast<long>(year), 4);
  Digits(out + 5, static_cast<long>(month), 2);
  Digits(out + 8, static_cast<long>(day), 2);
  Digits(out + 11, static_cast<long>(rest / 3600), 2);
  Digits(out + 14, static_cast<long>(rest / 60 % 60), 2);
  Digits(out + 17, static_cast<long>(rest % 60), 2);
}

void OnFatalSignal(int signal) {
  int fd = open(g_path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    WriteCrashRecord(fd, signal);
    close(fd);
  }
  Put(STDERR_FILENO, "fusecraft: fatal signal ");
  Put(STDERR_FILENO, FatalSignalName(signal));
  Put(STDERR_FILENO, fd >= 0 ? "; recorded in " : "; could not write ");
  Put(STDERR_FILENO, g_path);
  Put(STDERR_FILENO, "\n");
  // The handler was reset to the default on entry: the signal now ends the process (and dumps
  // core where that is enabled) once this handler returns.
  raise(signal);
}

}  // namespace

const char* FatalSignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
  }
  return nullptr;
}

void WriteCrashRecord(int fd, int signal) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  char when[21];
  IsoTime(static_cast<long long>(now.tv_sec), when);
  char number[4] = {0, 0, 0, 0};
  Digits(number, signal % 1000, 3);
  const char* shown = number;
  while (*shown == '0' && shown[1]) ++shown;
  const char* name = FatalSignalName(signal);
  Put(fd, when);
  Put(fd, " fatal ");
  Put(fd, name ? name : "signal");
  Put(fd, " (signal ");
  Put(fd, shown);
  Put(fd, "); backtrace:\n");
  void* frames[64];
  int count = backtrace(frames, 64);
  backtrace_symbols_fd(frames, count, fd);
  Put(fd, "end of backtrace\n");
}

void InstallFatalSignalHandlers(const std::string& crashLogPath) {
  // Where the path does not fit, nothing is recorded (an empty path opens nothing).
  if (crashLogPath.size() < sizeof(g_path))
    std::memcpy(g_path, crashLogPath.c_str(), crashLogPath.size() + 1);
  else
    g_path[0] = 0;
  // The first backtrace loads the unwinder; done here, never for the first time in a handler.
  void* warm[1];
  backtrace(warm, 1);

  stack_t stack{};
  stack.ss_sp = g_altStack;
  stack.ss_size = sizeof(g_altStack);
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  for (int s : kSignals) sigaction(s, &action, nullptr);
}

}  // namespace fc::platform
