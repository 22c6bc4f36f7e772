// Shipped data and generated content, loaded by path ("data/LevelRSD", "Audios/click").
// Files come from the assets folder; code can register generated objects under a path.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

namespace fc {

struct TextAsset {
  std::string name;
  std::string text;
};

class Resources {
 public:
  // The assets folder (default: next to the binary, then the source tree's assets/).
  static void SetRoot(const std::string& dir);
  static const std::string& Root();

  // A text file under the root: the path as given, or with .json, .xml, .txt appended.
  static std::shared_ptr<TextAsset> LoadText(const std::string& path);

  // Generated or cached objects by path and type.
  template <class T>
  static void Add(const std::string& path, std::shared_ptr<T> obj) {
    Objects()[{path, typeid(T)}] = std::move(obj);
  }
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    auto& m = Objects();
    auto it = m.find({path, typeid(T)});
    if (it != m.end()) return std::any_cast<std::shared_ptr<T>>(it->second);
    auto f = Factories().find(typeid(T));
    if (f != Factories().end()) {
      std::any made = f->second(path);
      if (!made.has_value()) return nullptr;
      auto obj = std::any_cast<std::shared_ptr<T>>(made);
      if (obj) m[{path, typeid(T)}] = obj;
      return obj;
    }
    return nullptr;
  }
  // A maker for paths of type T that nobody added (e.g. synthesize a sound on first use).
  template <class T>
  static void SetFactory(std::function<std::shared_ptr<T>(const std::string&)> make) {
    Factories()[typeid(T)] = [make](const std::string& p) -> std::any {
      auto o = make(p);
      if (!o) return {};
      return o;
    };
  }
  static void ClearCache();

 private:
  using Key = std::pair<std::string, std::type_index>;
  static std::map<Key, std::any>& Objects();
  static std::map<std::type_index, std::function<std::any(const std::string&)>>& Factories();
};

}  // namespace fc
