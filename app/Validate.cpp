/*
 * Checks the paths in the options first, returning 2 with a message on stderr for a bad one, and
 * otherwise returns the result of the game's data validator.
 */
#include <filesystem>
#include <iostream>

#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "src/data/Validator.h"

namespace fc::app {

int RunValidate(const ValidateOptions& opt) {
  // Findings go to stdout; the tables' own loading logs are for stderr.
  Log::AddSink(std::make_shared<StderrSink>(LogLevel::Error));
  std::string assets = opt.assets.empty() ? Resources::Root() : opt.assets;
  if (!std::filesystem::is_directory(assets)) {
    std::cerr << "fusecraft validate: --assets " << assets << " is not a folder\n";
    return 2;
  }
  // Stops at the first bad path; a directory fails here too, and an empty list skips the loop.
  for (const auto& f : opt.files)
    if (!std::filesystem::is_regular_file(f)) {
      std::cerr << "fusecraft validate: no such file: " << f << "\n";
      return 2;
    }
  return game::RunValidate(assets, opt.files, opt.json, std::cout);
}

}  // namespace fc::app
