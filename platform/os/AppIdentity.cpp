/*
 * Works out the application id from the settings asset and keeps it for the rest of the run.
 * ApplicationIdentifier loads the text once, ApplicationIdentifierFrom parses and checks it, and
 * each failure is logged and ends in the default id. The default is cached too, so a missing asset
 * is reported once and not looked for again.
 */
#include "platform/os/AppIdentity.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace fc::platform {

namespace {
std::optional<std::string>& Cached() {
  static std::optional<std::string> id;
  return id;
}

bool IsPackageName(const std::string& s) {
  // A dot at either end is refused, so "com.example." fails, as does "my-app" for its '-'.
  if (s.empty() || s.size() > 255 || s.front() == '.' || s.back() == '.') return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
  return true;
}
}  // namespace

std::string ApplicationIdentifierFrom(const std::string& assetText) {
  auto json = ParseJson(assetText);
  if (!json.is_object()) {
    Log::Error(std::string(kAppSettingsAsset) + " is not a JSON object: using the application id " +
               kDefaultApplicationId);
    return kDefaultApplicationId;
  }
  auto it = json.find("ApplicationId");
  if (it == json.end() || !it->is_string() || !IsPackageName(it->get<std::string>())) {
    Log::Error(std::string(kAppSettingsAsset) +
               ": ApplicationId is missing or not a package name: using " + kDefaultApplicationId);
    return kDefaultApplicationId;
  }
  return it->get<std::string>();
}

const std::string& ApplicationIdentifier() {
  auto& cached = Cached();
  if (!cached) {
    auto asset = Resources::LoadText(kAppSettingsAsset);
    if (!asset) {
      Log::Error(std::string(kAppSettingsAsset) + " not found: using the application id " +
                 kDefaultApplicationId);
      cached = kDefaultApplicationId;
    } else {
      cached = ApplicationIdentifierFrom(asset->text);
    }
  }
  return *cached;
}

// This destroys the cached string, so a reference obtained earlier from ApplicationIdentifier must
// not be used afterwards.
void ResetApplicationIdentifierForTests() { Cached().reset(); }

}  // namespace fc::platform
