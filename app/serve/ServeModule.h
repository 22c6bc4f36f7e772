// `fusecraft serve` lives in a module of its own (libfusecraft_serve.so beside the program),
// loaded only by that command: the HTTP server library and the TLS and compression libraries it
// pulls in are not mapped, relocated or initialised by the game's start.
#pragma once

#include <string>

#include "app/App.h"

namespace fc::app::serve {

// What the module hands out; `version` changes whenever this struct or ServeOptions does, so a
// stale module left beside a newer program is refused instead of called.
struct Module {
  int version = 0;
  // Runs the server until it is stopped (SIGINT, SIGTERM); the exit status. `options.dataDir`
  // is the made data folder; `sample` the shipped sample of the service files.
  int (*run)(const ServeOptions& options, const std::string& sample) = nullptr;
};
inline constexpr int kModuleVersion = 1;
inline constexpr const char* kModuleFile = "libfusecraft_serve.so";
inline constexpr const char* kModuleEntry = "fusecraft_serve_module";

}  // namespace fc::app::serve
