/*
 * Keeps the index of cached promotion media in step with the server's list and sends taps on to
 * the promoted app or its store page. Reconcile loads the index on first use, changes it in memory
 * and returns what has to be fetched. ISDownloader then marks the entries whose URL arrived and
 * calls SaveData after each batch, since Reconcile does not store its own changes. Entries are
 * keyed by package name, while completions are matched by URL.
 */
#include "src/crosspromo/ISCrossPromo.h"

#include <set>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/os/AppLauncher.h"
#include "platform/os/UrlOpener.h"
#include "src/crosspromo/CrossPromoContainer.h"
#include "src/crosspromo/ISDownloader.h"
#include "src/crosspromo/ServerCommunication.h"
#include "src/services/AnalyticController.h"
#include "src/services/ISCONST.h"
#include "src/shell/MainController.h"
#include "src/shell/ShellServices.h"
#include "src/shell/ShellSettings.h"
#include "src/util/GameContext.h"

namespace game {

void ISCrossPromo::Init() {
  fc::KeyValueStore* store = Context().host.store;
  SavePromoData = CrossPromoSaveData();
  if (store && store->Has(PLAYER_PREF_SAVE_PROMO)) {
    const std::string text = store->GetString(PLAYER_PREF_SAVE_PROMO);
    const nlohmann::json doc = fc::ParseJson(text);
    if (doc.is_discarded() || !doc.is_object()) {
      // The index only describes the cache, so it is rebuilt from the next list; the damaged
      // text is kept aside as the player's records are, never silently dropped.
      const std::string base =
          std::string(PLAYER_PREF_SAVE_PROMO) + ".corrupt." + fc::Clock::UtcNow().ToIsoString();
      std::string backup = base;
      // Finds a free key, so an earlier backup with the same time is not overwritten: first the
      // plain name, then the name with ".2", ".3" and so on. This has to happen before the
      // SaveData below replaces the damaged text.
      for (int n = 2; store->Has(backup); ++n) backup = base + "." + std::to_string(n);
      store->Set(backup, text);
      fc::Log::Error("ISCrossPromo: stored \"" + std::string(PLAYER_PREF_SAVE_PROMO) +
                     "\" is damaged; keeping it as \"" + backup + "\" and starting empty");
    } else {
      FromJson(doc, SavePromoData);
    }
  }
  // Set even without a store; otherwise each Reconcile would run Init again and reset the index
  // held in memory.
  _loaded = true;
  SaveData();
}

void ISCrossPromo::SaveData(const CrossPromoSaveData& data) {
  SavePromoData = data;
  SaveData();
}

void ISCrossPromo::SaveData() {
  fc::KeyValueStore* store = Context().host.store;
  if (!store) return;
  store->Set(PLAYER_PREF_SAVE_PROMO, ToJson(SavePromoData).dump());
}

std::vector<CrossPromoData> ISCrossPromo::Reconcile(const std::vector<CrossPromoData>& serverList) {
  if (!_loaded) Init();
  auto& downloader = Context().Part<ISDownloader>();
  auto& index = SavePromoData.DicCrossPromo;
  fc::Log::Info("Save Data Cross Promo: " + fc::ShortPrefix(ToJson(SavePromoData).dump(), 1024));
  std::vector<CrossPromoData> toDownload;
  std::set<std::string> listed;
  for (const CrossPromoData& item : serverList) {
    fc::Log::Info("Data app_id: " + fc::Printable(item.package_name));
    // Noted before the early exits below, so that packages which are kept or still being fetched
    // also survive the removal loop at the end.
    listed.insert(item.package_name);
    auto it = index.find(item.package_name);
    // The flag alone is not enough, as the file may have gone since; then it is fetched again.
    // With version 3 stored and its file present, a listed 3 or 2 is kept, while a listed 4 falls
    // through to a new download.
    if (it != index.end() && it->second.v >= item.v && it->second.download_success &&
        ISDownloader::Cached(it->second.unique_hash)) {
      continue;
    }
    // The same asset already on its way (a second strip, or a showing again, before the batch
    // ends): fetching it again would delete and refetch a file that is about to arrive, and
    // the completion marks the entry downloaded by its URL.
    if (it != index.end() && it->second.v >= item.v && it->second.url_asset == item.url_asset &&
        it->second.type == item.type && downloader.Fetching(item.url_asset)) {
      continue;
    }
    CrossPromoData fresh = item;
    // The hash and the success flag are set here, replacing whatever the server's item carried in
    // those two fields.
    fresh.unique_hash = ISDownloader::UniqueHash(item.url_asset, item.type);
    fresh.download_success = false;
    // A package the list names twice is downloaded once.
    const bool queued = std::any_of(toDownload.begin(), toDownload.end(), [&](const auto& d) {
      return d.package_name == item.package_name;
    });
    if (it != index.end()) {
      // The old file goes while the entry still holds its old hash, which is overwritten just
      // below. An unchanged URL gives the same file name, so without this the earlier version's
      // file would still sit under it.
      if (!queued) downloader.DeleteFile(it->second.unique_hash);
      CrossPromoData& stored = it->second;
      stored.unique_hash = fresh.unique_hash;
      stored.v = item.v;
      stored.type = item.type;
      stored.url_asset = item.url_asset;
      stored.download_success = false;
    } else {
      index[item.package_name] = fresh;
    }
    if (!queued) toDownload.push_back(fresh);
  }
  // Removes packages the list did not name. erase returns the next element, so the iterator
  // advances only in the branch that keeps the entry. An empty server list therefore empties the
  // whole index.
  for (auto it = index.begin(); it != index.end();) {
    if (listed.count(it->first)) {
      ++it;
      continue;
    }
    downloader.DeleteFile(it->second.unique_hash);
    it = index.erase(it);
  }
  return toDownload;
}

void ISCrossPromo::AddStrip(CrossPromoContainer* strip) {
  // Drops references that have become null before adding, so the list does not pile them up;
  // between calls strips() can still contain some.
  std::erase_if(_strips, [](const auto& s) { return !s; });
  _strips.emplace_back(strip);
}

namespace {
void Attribute(const char* event, const std::string& appId) {
  // Without a main controller or its analytics part the event is dropped, not queued.
  MainController* main = BaseController::MainController();
  if (main && main->AnalyticController)
    main->AnalyticController->LogAppsFlyerEvent(
        event, {{"app_id", appId}, {"campaign", ISCrossPromo::kCampaign}});
}
}  // namespace

void ISCrossPromo::RecordImpression(const std::string& appId) {
  Attribute(kImpressionEvent, appId);
}

void ISCrossPromo::AttributeClick(const std::string& appId) { Attribute(kClickEvent, appId); }

void ISCrossPromo::OpenOtherApp(const std::string& appId) {
  if (appId.empty()) return;
  // A successful launch returns before AttributeClick, so a click is reported only when the app
  // could not be started. It is reported even if there turns out to be no URL opener.
  if (launcher && launcher->Launch(appId)) return;
  AttributeClick(appId);
  fc::platform::UrlOpener* opener = ShellServices::Get().urlOpener;
  if (!opener) return;
  if (auto it = storeUrls.find(appId); it != storeUrls.end()) {
    opener->Open(it->second);
    return;
  }
  // Escaped because the id becomes part of a URL; a configured page from storeUrls is opened
  // unchanged.
  const std::string id = ServerCommunication::EscapeQuery(appId);
  const std::string format = ISCONST::Get().General.CrossPromoStoreUrlFormat;
  opener->Open(format.empty() ? ShellSettings::Current().StoreDetailsUrl + "?id=" + id
                              : ServerCommunication::ApiUrl(format, id));
}

}  // namespace game
