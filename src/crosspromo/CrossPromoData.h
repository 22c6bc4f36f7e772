// The records of the cross-promotion server and of the media cache's index, with their JSON
// forms. Reading is lenient: members it does not know are skipped, and a member that is missing
// or of another kind keeps its default, so a server that adds or drops a field breaks nothing.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace game {

// One promoted app.
struct CrossPromoData {
  std::string url_asset;
  std::string package_name;
  int32_t type = 0;  // 0 image, 1 video
  int32_t v = 0;
  std::string unique_hash;
  bool download_success = false;
};

struct CrossPromoServerResponse {
  bool success = false;
  std::vector<CrossPromoData> data;
};

struct CrossPromoVersionData {
  int32_t version = 0;
};

struct CrossPostData {
  std::string package_name;
  int32_t operation = 0;
};

// The cache index: package name → its entry.
struct CrossPromoSaveData {
  std::map<std::string, CrossPromoData> DicCrossPromo;
};

nlohmann::json ToJson(const CrossPromoData& d);
nlohmann::json ToJson(const CrossPostData& d);
nlohmann::json ToJson(const CrossPromoSaveData& d);

// Lenient readers (see above); any JSON value is accepted, a value of the wrong kind reads as
// the default record.
void FromJson(const nlohmann::json& j, CrossPromoData& out);
void FromJson(const nlohmann::json& j, CrossPromoServerResponse& out);
void FromJson(const nlohmann::json& j, CrossPromoVersionData& out);
void FromJson(const nlohmann::json& j, std::vector<CrossPromoData>& out);
void FromJson(const nlohmann::json& j, CrossPromoSaveData& out);

}  // namespace game
