// How the desktop opens a promoted app: the file "cross-promo-apps.json" of the data folder maps
// app ids to the command that starts the installed app and to the app's store page:
//   {"apps": {"com.example.app": {"command": ["program", "arg", …], "storeUrl": "https://…"}}}
// Both members are optional. Without the file no app counts as installed, and a store page is
// the settings' CrossPromoStoreUrlFormat, or else the game's store with the id.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace game {

class GameContext;

struct CrossPromoApps {
  static constexpr const char* kFileName = "cross-promo-apps.json";

  std::map<std::string, std::vector<std::string>> commands;
  std::map<std::string, std::string> storeUrls;

  // The entries of `text`; an entry that is not of the shape above (a command that is not a
  // list of texts, a store address that is not http or https) is left out and its reason added
  // to `problems`. A text that is not a JSON object gives no entries and one problem.
  static CrossPromoApps FromJsonText(const std::string& text, std::vector<std::string>* problems);
};

// Reads the file of `dataDir` (a missing file configures nothing; its problems are logged) and
// gives the run's ISCrossPromo its launcher and store pages.
void ConfigureCrossPromoApps(GameContext& context, const std::string& dataDir);

}  // namespace game
