// A system library reached at run time instead of at link time. The program's start maps,
// relocates and initialises every library it links, and each one lengthens every symbol lookup
// made after it (the graphics driver's included); a library only some runs use (the network, the
// cryptography, the report plots) is opened the first time it is needed, with its symbols kept out
// of the program's lookup scope, and stays mapped until exit like a linked one.
#pragma once

#include <mutex>
#include <string>

namespace fc {

class SharedLibrary {
 public:
  // Opens the library by its soname (the name its runtime package installs); ok() tells whether
  // it loaded.
  explicit SharedLibrary(const char* soname);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Points `fn` at the library's `symbol`; a missing one makes ok() false and names it in error().
  template <class F>
  void Bind(F& fn, const char* symbol) {
    fn = reinterpret_cast<F>(Find(symbol));
  }

  bool ok() const { return error_.empty(); }
  // Why the library or one of its symbols is not there: empty when everything was found.
  const std::string& error() const { return error_; }

 private:
  void* Find(const char* symbol);

  std::string soname_;
  void* handle_ = nullptr;
  std::string error_;
};

// The function table `Api` of a library, made once for the process by the first call (from any
// thread; later callers wait for it and share its outcome): the library is opened by `soname`,
// `bind` points the table at its symbols and may start the library, returning why it cannot be
// used (empty when it can). Null with the reason when the library, a symbol or the start failed.
// The library stays mapped until exit, like a linked one.
template <class Api>
const Api* LoadLibraryOnce(const char* soname, std::string (*bind)(SharedLibrary&, Api&),
                           std::string* error) {
  static std::once_flag once;
  static SharedLibrary* lib = nullptr;  // kept (reachable) until exit
  static Api api;
  static std::string failure;
  std::call_once(once, [&] {
    lib = new SharedLibrary(soname);
    std::string why = bind(*lib, api);
    failure = !lib->ok() ? lib->error() : why;
  });
  if (failure.empty()) return &api;
  if (error) *error = failure;
  return nullptr;
}

// Where the module `file` of this program (a library built with it) is: beside the running
// program, else in `buildFolder` (where the build wrote it; may be null). Empty when in neither,
// with the paths looked at in `tried`.
std::string FindProgramModule(const char* file, const char* buildFolder, std::string* tried);

// A module of this program, opened once for the process: its `entry` function returns what it
// hands out (a `T` of function pointers and a version the caller checks). Null with the reason.
template <class T>
const T* LoadProgramModule(const char* file, const char* entry, const char* buildFolder,
                           std::string* error) {
  static std::once_flag once;
  static SharedLibrary* lib = nullptr;  // kept (reachable) until exit
  static const T* module = nullptr;
  static std::string failure;
  std::call_once(once, [&] {
    std::string tried;
    const std::string path = FindProgramModule(file, buildFolder, &tried);
    if (path.empty()) {
      failure = std::string(file) + " is missing (looked for " + tried + ")";
      return;
    }
    lib = new SharedLibrary(path.c_str());
    const T* (*get)() = nullptr;
    lib->Bind(get, entry);
    if (get) module = get();
    failure = !lib->ok() ? lib->error() : module ? "" : path + " hands out nothing";
  });
  if (!module && error) *error = failure;
  return module;
}

}  // namespace fc
