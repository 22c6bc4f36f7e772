#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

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

}  // namespace fc
