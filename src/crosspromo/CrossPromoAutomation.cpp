/*
 * Answers an automation command with a JSON snapshot of cross-promotion: stored entries, download
 * queue and visible strips. Everything is gathered afresh from the context's parts on each
 * command. Strips and slots that are hidden, and slots without data, are left out.
 */
#include "src/crosspromo/CrossPromoAutomation.h"

#include "engine/automation/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/video/VideoPlayer.h"
#include "src/crosspromo/CrossPromoContainer.h"
#include "src/crosspromo/ISCrossPromo.h"
#include "src/crosspromo/ISDownloader.h"
#include "src/util/GameContext.h"

namespace game {

namespace {
using Json = fc::AutomationDriver::Json;

// The index entries, the downloads queued and running, and per visible strip what its slots
// show.
Json CrossPromoState() {
  ISCrossPromo& promo = Context().Part<ISCrossPromo>();
  ISDownloader& downloader = Context().Part<ISDownloader>();
  Json index = Json::array();
  for (const auto& [name, entry] : promo.SavePromoData.DicCrossPromo) {
    Json e = ToJson(entry);
    // Asked of the downloader now, by hash, and reported beside the stored entry's own fields.
    e["cached"] = ISDownloader::Cached(entry.unique_hash);
    index.push_back(e);
  }
  Json queued = Json::array();
  for (const auto& item : downloader.urlsToDownload) queued.push_back(item.package_name);
  Json strips = Json::array();
  for (const auto& strip : promo.strips()) {
    if (!strip || !strip->gameObject()->activeInHierarchy()) continue;
    Json slots = Json::array();
    for (const auto& slot : strip->slots()) {
      if (!slot || !slot->gameObject()->activeSelf() || !slot->data()) continue;
      Json s = {{"package", slot->data()->package_name}, {"media", slot->MediaState()}};
      // The type is tested too because a slot that once played a clip keeps its player when it is
      // reused for an image.
      if (const fc::VideoPlayer* player = slot->videoPlayer(); player && slot->data()->type == 1) {
        s["video"] = {{"prepared", player->isPrepared()}, {"playing", player->isPlaying()},
                      {"failed", player->failed()},       {"framesShown", player->framesShown()},
                      {"width", player->width()},         {"height", player->height()},
                      {"frameRate", player->frameRate()}};
      }
      slots.push_back(s);
    }
    // Named after the popup that holds it.
    const fc::GameObject* owner = strip->gameObject();
    // The walk starts at the strip itself and matches names that begin with "Popup". A strip under
    // Panel under PopupWin is reported as PopupWin; with no match it keeps its own name.
    for (const fc::GameObject* g = owner; g; g = g->parent())
      if (g->name().rfind("Popup", 0) == 0) {
        // The nearest one: the popups all sit under the popup controller.
        owner = g;
        break;
      }
    // A strip can be filled and still list no slots, when no app had its media ready.
    strips.push_back({{"object", owner->name()}, {"filled", strip->filled()}, {"slots", slots}});
  }
  return {{"ok", true},
          {"index", index},
          {"queued", queued},
          {"running", downloader.running()},
          {"strips", strips}};
}
}  // namespace

void RegisterCrossPromoAutomation(fc::AutomationDriver& driver) {
  driver.Register("crossPromo", [](const Json&) { return CrossPromoState(); });
}

}  // namespace game
