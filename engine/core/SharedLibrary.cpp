#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace fc {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
  // Every symbol resolved now, so a broken install fails here and not in the middle of a call;
  // local, so its symbols never stand in for the program's or another library's.
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = "cannot load " + soname_ + ": " + (why ? why : "unknown error");
  }
}

void* SharedLibrary::Find(const char* symbol) {
  if (!handle_) return nullptr;
  void* found = dlsym(handle_, symbol);
  if (!found && error_.empty()) error_ = soname_ + " has no " + symbol;
  return found;
}

std::string FindProgramModule(const char* file, const char* buildFolder, std::string* tried) {
  std::string besideProgram;
  char buf[PATH_MAX];
  if (ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1); n > 0) {
    besideProgram.assign(buf, size_t(n));
    besideProgram.erase(besideProgram.rfind('/') + 1);
  }
  for (std::string folder : {besideProgram, std::string(buildFolder ? buildFolder : "")}) {
    if (folder.empty()) continue;
    if (folder.back() != '/') folder += '/';
    const std::string path = folder + file;
    if (access(path.c_str(), R_OK) == 0) return path;
    if (tried) *tried += (tried->empty() ? "" : ", ") + path;
  }
  return {};
}

}  // namespace fc
