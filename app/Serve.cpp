// `fusecraft serve`: the options are checked and the data folder made here; the server itself
// is in its module (app/serve/ServeModule.h), loaded by this command only.
#include <cstdio>
#include <filesystem>

#include "app/App.h"
#include "app/serve/ServeModule.h"
#include "engine/core/Resources.h"
#include "engine/core/SharedLibrary.h"
#include "platform/os/DataFolder.h"

namespace fc::app {

// Gives 2 when an option, the data folder or the module is refused, with the reason on stderr;
// past those checks the module's own status is passed on.
int RunServe(const ServeOptions& given) {
  namespace fs = std::filesystem;
  const fs::path sample = fs::path(Resources::Root()) / "services";
  if (!given.root.empty() && !fs::is_directory(given.root)) {
    std::fprintf(stderr, "fusecraft serve: --root %s is not a folder\n", given.root.c_str());
    return 2;
  }
  if (given.port < 0 || given.port > 65535) {
    std::fprintf(stderr, "fusecraft serve: --port %d is not 0 to 65535\n", given.port);
    return 2;
  }
  // Copied because the given options are const and an empty data folder is filled in here before
  // the module sees it.
  ServeOptions opt = given;
  if (opt.dataDir.empty()) opt.dataDir = platform::DefaultDataFolder();
  std::string why;
  if (!platform::EnsureDataFolder(opt.dataDir, &why)) {
    std::fprintf(stderr, "fusecraft serve: %s\n", why.c_str());
    return 2;
  }
  const serve::Module* module = LoadProgramModule<serve::Module>(
      serve::kModuleFile, serve::kModuleEntry, FUSECRAFT_MODULE_DIR, &why);
  // The pointer is tested first, then the version, and the entry is called last: nothing in a
  // module built for another version gets run.
  if (!module || module->version != serve::kModuleVersion || !module->run) {
    std::fprintf(stderr, "fusecraft serve: %s\n",
                 module ? "the server module is of another version of the program" : why.c_str());
    return 2;
  }
  // The sample folder goes along separately, so it stays apart from the root the user gave.
  return module->run(opt, sample.string());
}

}  // namespace fc::app
