/*
 * Loads the shell's settings from a JSON asset once per run, laying its values over the built-in
 * defaults. Current reads the asset on its first call, through FromJsonText, and then hands out
 * the same mutable object, so a change made through the reference is seen by later callers. A
 * missing asset or a root that is not an object is logged and leaves all defaults standing; a bad
 * value affects only its own field.
 */
#include "src/shell/ShellSettings.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "platform/os/AppIdentity.h"
#include "src/util/GameContext.h"

namespace game {

namespace {
std::unique_ptr<ShellSettings>& Loaded() {
  // One per run: a part of the run's context.
  struct Slot {
    std::unique_ptr<ShellSettings> held;
  };
  return Context().Part<Slot>().held;
}

// An absent key silently keeps the default, while a present key with an empty or non-text value is
// logged. An empty string in the asset therefore cannot clear a default.
void ReadText(const nlohmann::json& root, const char* name, std::string& out) {
  auto it = root.find(name);
  if (it == root.end()) return;
  if (!it->is_string() || it->get<std::string>().empty()) {
    fc::Log::Error(std::string(fc::platform::kAppSettingsAsset) + ": " + name +
                   " is not a text; keeping " + out);
    return;
  }
  out = it->get<std::string>();
}
void ReadSeconds(const nlohmann::json& root, const char* name, double& out) {
  auto it = root.find(name);
  if (it == root.end()) return;
  // Zero and negative numbers are refused like non-numbers, so a value read here is above zero.
  if (it->is_number() && it->get<double>() > 0)
    out = it->get<double>();
  else
    fc::Log::Error(std::string(fc::platform::kAppSettingsAsset) + ": " + name +
                   " is not a positive number");
}
}  // namespace

std::string ShellSettings::RemoteConfigUrl() const {
  return ServicesUrl.empty() ? std::string() : ServiceUrl("remote-config.json");
}

std::string ShellSettings::ServiceUrl(const std::string& path) const {
  // Without this test an empty host would give "/" plus the path, and callers could no longer tell
  // "no service" by an empty result.
  if (ServicesUrl.empty()) return {};
  // Trailing slashes are cut so the join has exactly one: "host//" with "a/batch" gives
  // "host/a/batch".
  std::string base = ServicesUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + path;
}

ShellSettings ShellSettings::FromJsonText(const std::string& text) {
  ShellSettings s;
  auto root = fc::ParseJson(text);
  if (!root.is_object()) {
    fc::Log::Error(std::string(fc::platform::kAppSettingsAsset) + " is not a JSON object");
    return s;
  }
  ReadText(root, "StoreDetailsUrl", s.StoreDetailsUrl);
  ReadText(root, "InternetProbeUrl", s.InternetProbeUrl);
  ReadText(root, "InternetProbeMarker", s.InternetProbeMarker);
  ReadSeconds(root, "InternetProbeTimeoutSeconds", s.InternetProbeTimeoutSeconds);
  ReadText(root, "ServicesUrl", s.ServicesUrl);
  ReadSeconds(root, "RemoteConfigTimeoutSeconds", s.RemoteConfigTimeoutSeconds);
  return s;
}

ShellSettings& ShellSettings::Current() {
  auto& loaded = Loaded();
  if (!loaded) {
    auto asset = fc::Resources::LoadText(fc::platform::kAppSettingsAsset);
    if (!asset) {
      fc::Log::Error(std::string(fc::platform::kAppSettingsAsset) +
                     " not found: the shell runs on its built-in settings");
      loaded = std::make_unique<ShellSettings>();
    } else {
      loaded = std::make_unique<ShellSettings>(FromJsonText(asset->text));
    }
  }
  return *loaded;
}

}  // namespace game
