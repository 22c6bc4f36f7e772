#include "src/player/SaveGameData.h"

#include <charconv>

namespace game {

std::string SaveGameData::ToJson() const {
  nlohmann::ordered_json j;
  j["NumLevelCompleted"] = NumLevelCompleted;
  j["NumVideoAdView"] = NumVideoAdView;
  j["NumInterAdView"] = NumInterAdView;
  j["UserActiveSession"] = UserActiveSession;
  j["UserActiveDay"] = UserActiveDay;
  j["LastActiveDateTime"] = LastActiveDateTime.ToIsoString();
  j["LastOfflineDateTime"] = LastOfflineDateTime.ToIsoString();
  j["tutorialComplete"] = tutorialComplete;
  j["justDefeated"] = justDefeated;
  j["humanOwned"] = humanOwned;
  j["beastOwned"] = beastOwned;
  j["lastFreeUnitLevel"] = lastFreeUnitLevel;
  j["defeatTimes"] = defeatTimes;
  j["receiveFreeSpin"] = receiveFreeSpin;
  j["receiveFreeGacha"] = receiveFreeGacha;
  j["humanUnlocked"] = humanUnlocked;
  j["beastUnlocked"] = beastUnlocked;
  j["bossPopupClosed"] = bossPopupClosed;
  auto units = nlohmann::ordered_json::object();
  for (const auto& [cell, unit] : Units) {
    nlohmann::ordered_json u;
    u["level"] = unit.level;
    u["race"] = static_cast<int32_t>(unit.race);
    units[std::to_string(cell)] = std::move(u);
  }
  j["Units"] = std::move(units);
  return j.dump();
}

namespace {

bool ParseCell(const std::string& text, int32_t& cell) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, cell);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

SaveGameData SaveGameData::FromJson(RecordReader& reader) {
  SaveGameData d;
  reader.Int("NumLevelCompleted", d.NumLevelCompleted);
  reader.Int("NumVideoAdView", d.NumVideoAdView);
  reader.Int("NumInterAdView", d.NumInterAdView);
  reader.Int("UserActiveSession", d.UserActiveSession);
  reader.Int("UserActiveDay", d.UserActiveDay);
  reader.Date("LastActiveDateTime", d.LastActiveDateTime);
  reader.Date("LastOfflineDateTime", d.LastOfflineDateTime);
  reader.IntList("tutorialComplete", d.tutorialComplete);
  reader.Bool("justDefeated", d.justDefeated);
  reader.Int("humanOwned", d.humanOwned);
  reader.Int("beastOwned", d.beastOwned);
  reader.Int("lastFreeUnitLevel", d.lastFreeUnitLevel);
  reader.Int("defeatTimes", d.defeatTimes);
  reader.Bool("receiveFreeSpin", d.receiveFreeSpin);
  reader.Bool("receiveFreeGacha", d.receiveFreeGacha);
  reader.IntList("humanUnlocked", d.humanUnlocked);
  reader.IntList("beastUnlocked", d.beastUnlocked);
  reader.IntList("bossPopupClosed", d.bossPopupClosed);
  if (const auto* units = reader.Find("Units")) {
    if (!units->is_object()) {
      reader.NoteMisfit("Units");
    } else {
      for (const auto& [key, value] : units->items()) {
        int32_t cell = 0, level = 0, race = 0;
        const bool fits = ParseCell(key, cell) && value.is_object() && value.contains("level") &&
                          value.contains("race") && RecordReader::ToInt32(value["level"], level) &&
                          RecordReader::ToInt32(value["race"], race);
        if (!fits) {
          reader.NoteMisfit("Units." + key);
          continue;
        }
        // Ranges are not checked: a level or race outside the known ones is taken as stored.
        d.Units.insert_or_assign(cell, UnitEntity(level, static_cast<Race>(race)));
      }
    }
  }
  return d;
}

}  // namespace game
