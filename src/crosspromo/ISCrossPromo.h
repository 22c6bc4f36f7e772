// The front of cross-promotion: the cache index (which promoted app's media is in the cache),
// persisted as JSON under "ISCrossPromoData" in the store, the reconciliation of a fresh server
// list with it, and opening a promoted app.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "src/crosspromo/CrossPromoData.h"

namespace fc::platform {
class AppLauncher;
}

namespace game {

class CrossPromoContainer;

class ISCrossPromo {
 public:
  static constexpr const char* PLAYER_PREF_SAVE_PROMO = "ISCrossPromoData";

  CrossPromoSaveData SavePromoData;
  // Starts installed apps; none: no app counts as installed. Not owned.
  fc::platform::AppLauncher* launcher = nullptr;
  // The store page of an app by its id, where one is configured (CrossPromoApps).
  std::map<std::string, std::string> storeUrls;

  // Loads the index from the store (empty when absent; a text that is not an index is kept
  // aside under "ISCrossPromoData.corrupt.<UTC time>" and the index starts empty), then stores
  // it back at once.
  void Init();
  // Replaces the held index when given, then stores it.
  void SaveData();
  void SaveData(const CrossPromoSaveData& data);
  // Brings the index in line with the server's list and answers the items to download: kept
  // when cached at the same or a higher version, re-downloaded into a fresh entry otherwise, and
  // packages the list no longer names are deleted with their files. An asset the running batch
  // is fetching is left to it (neither deleted nor asked for again).
  std::vector<CrossPromoData> Reconcile(const std::vector<CrossPromoData>& serverList);
  // Launches the promoted app `appId` when installed, else opens its store page through the URL
  // opener, which opens only http and https addresses: the page configured for the id, else
  // the setting CrossPromoStoreUrlFormat with "{0}" replaced by the escaped id, else the
  // game's own store with the id. Nothing for an empty id.
  void OpenOtherApp(const std::string& appId);

  // The attribution service's reports of the strips (campaign "ListIcon"): an app shown, and a
  // tap that did not find the app installed (before its store page opens). They travel with
  // the game's other reports, so nothing is sent while analytics are off.
  static constexpr const char* kCampaign = "ListIcon";
  static constexpr const char* kImpressionEvent = "cross_promo_impression";
  static constexpr const char* kClickEvent = "cross_promo_click";
  void RecordImpression(const std::string& appId);
  void AttributeClick(const std::string& appId);

  // The strips of this run (for automation and the save at quit).
  void AddStrip(CrossPromoContainer* strip);
  const std::vector<fc::Ref<CrossPromoContainer>>& strips() const { return _strips; }

 private:
  bool _loaded = false;
  std::vector<fc::Ref<CrossPromoContainer>> _strips;
};

}  // namespace game
