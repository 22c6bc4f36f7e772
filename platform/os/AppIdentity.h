// This application's identifier (its package name in the stores), read from the app settings
// asset "config/AppSettings" (member "ApplicationId").
#pragma once

#include <string>

namespace fc::platform {

inline constexpr const char* kAppSettingsAsset = "config/AppSettings";
inline constexpr const char* kDefaultApplicationId = "com.fusecraft.game";

// Read once, on first use. A missing asset or member, or a value that is not a package name
// (letters, digits, '_' and '.'), is logged and gives kDefaultApplicationId.
const std::string& ApplicationIdentifier();
// The identifier from an asset text, with the same rules.
std::string ApplicationIdentifierFrom(const std::string& assetText);
// Reads the asset again on the next call (tests).
void ResetApplicationIdentifierForTests();

}  // namespace fc::platform
