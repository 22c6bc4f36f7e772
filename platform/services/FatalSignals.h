// The crash record: on a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) the handler
// appends the signal, the UTC time and a backtrace to crash.log, then lets the signal end the
// process as it would have. Everything the handler does is async-signal-safe, and it runs on a
// stack of its own so a stack overflow is recorded too.
#pragma once

#include <string>

namespace fc::platform {

// Installs the handlers; the record goes to `crashLogPath` (opened only when a signal arrives,
// never through a symbolic link). Calling it again moves the record to the new path.
void InstallFatalSignalHandlers(const std::string& crashLogPath);

// The name of a fatal signal ("SIGSEGV"), or null for any other.
const char* FatalSignalName(int signal);

// Writes the record of `signal` to the open file `fd` (what the handler writes).
void WriteCrashRecord(int fd, int signal);

}  // namespace fc::platform
