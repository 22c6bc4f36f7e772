/*
 * Finds text files under the assets folder and keeps loaded objects in a per-engine cache keyed by
 * path and type. LoadText asks the cache and the type's factory first, then reads the disk and
 * stores the result, so later calls for that path share one object. The root folder and the
 * factories belong to the whole process.
 */
#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fc {

namespace {
std::string& RootRef() {
  static std::string root;
  return root;
}

// Climbs from the executable's folder to the nearest ancestor holding assets/data: for /a/b/game
// it tries /a/b, then /a, and stops before the root.
std::string DefaultRoot() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / "assets" / "data", ec))
        return (dir / "assets").string();
    }
  }
#ifdef FUSECRAFT_ASSET_DIR
  return FUSECRAFT_ASSET_DIR;
#else
  return "assets";
#endif
}
}  // namespace

// Objects already cached stay as they are. An empty string makes the next Root() search for the
// default again.
void Resources::SetRoot(const std::string& dir) { RootRef() = dir; }

const std::string& Resources::Root() {
  if (RootRef().empty()) RootRef() = DefaultRoot();
  return RootRef();
}

std::shared_ptr<TextAsset> Resources::LoadText(const std::string& path) {
  if (auto cached = Load<TextAsset>(path)) return cached;
  if (path.find("..") != std::string::npos) {
    Log::Error("Resources: refusing path outside the assets folder: " + path);
    return nullptr;
  }
  namespace fs = std::filesystem;
  for (const char* ext : {"", ".json", ".xml", ".txt"}) {
    fs::path p = fs::path(Root()) / (path + ext);
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) continue;
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    auto asset = std::make_shared<TextAsset>();
    // The name comes from the requested path, so "data/LevelRSD" is named "LevelRSD" even when the
    // .json file was read.
    asset->name = fs::path(path).filename().string();
    asset->text = ss.str();
    Add<TextAsset>(path, asset);
    return asset;
  }
  return nullptr;
}

// Objects still held by callers live on; factories stay too, so the next Load makes a fresh
// object.
void Resources::ClearCache() { Objects().clear(); }

namespace {
// What was loaded, one cache per engine: a second engine loads afresh and a test world starts
// empty. (The asset folder and the loaders of each type are the process's: they only say where
// and how to load.)
struct ResourceCache : EngineService {
  ResourceCache() = default;
  explicit ResourceCache(Engine&) {}
  std::map<std::pair<std::string, std::type_index>, std::any> objects;
};
}  // namespace

std::map<Resources::Key, std::any>& Resources::Objects() {
  return EngineState<ResourceCache>().objects;
}

std::map<std::type_index, std::function<std::any(const std::string&)>>& Resources::Factories() {
  static std::map<std::type_index, std::function<std::any(const std::string&)>> m;
  return m;
}

}  // namespace fc
