#include "engine/video/CodecModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <vector>

namespace fc::codec {

namespace {

std::string ProgramFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, size_t(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

struct Loaded {
  const Module* module = nullptr;
  std::string error;
};

Loaded Load() {
  std::vector<std::string> folders{ProgramFolder()};
#ifdef FUSECRAFT_CODEC_DIR
  folders.emplace_back(FUSECRAFT_CODEC_DIR);
#endif
  std::string tried;
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    const std::string path = folder + "/" + kModuleFile;
    if (access(path.c_str(), R_OK) != 0) {
      tried += (tried.empty() ? "" : ", ") + path;
      continue;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      return {nullptr, "cannot load " + path + ": " + (why ? why : "unknown error")};
    }
    using Entry = const Module* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kModuleEntry));
    const Module* m = entry ? entry() : nullptr;
    if (!m || m->version != kModuleVersion || !m->newDecoder || !m->newEncoder || !m->probe)
      return {nullptr, path + " is not a codec module of this program's version"};
    return {m, {}};
  }
  return {nullptr, "the video codec module is missing (looked for " + tried + ")"};
}

}  // namespace

const Module* LoadModule(std::string* error) {
  // Once for the process: the library stays mapped until exit, as linked libraries do.
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.module && error) *error = loaded.error;
  return loaded.module;
}

}  // namespace fc::codec
