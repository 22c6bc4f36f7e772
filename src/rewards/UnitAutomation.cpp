/*
 * Turns live game state into JSON for automation: one function walks the loaded scenes for offer
 * icons, the other copies the unlocked levels from the save. Both key their answer by race name.
 */
#include "src/rewards/UnitAutomation.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "src/battle/UnitManager.h"
#include "src/player/DataManager.h"
#include "src/rewards/OfferManager.h"

namespace game {

nlohmann::json OffersState() {
  // Both keys exist from the start, so a race without an icon answers null.
  nlohmann::json out = {{"Melee", nullptr}, {"Ranger", nullptr}};
  auto* engine = fc::Engine::Current();
  if (!engine) return out;
  const OfferManager* offers = Context().OfferManager.Get();
  for (fc::Scene* scene : engine->scenes().loadedScenes())
    for (const auto& root : scene->roots())
      for (UnitOffer* icon : root->GetComponentsInChildren<UnitOffer>(true)) {
        // The templates of the table carry no button; the icons do.
        if (!icon->button) continue;
        nlohmann::json& slot = out[RaceName(icon->race)];
        const bool shown = icon->gameObject()->activeInHierarchy();
        // A shown icon replaces a hidden one, and the first shown one stays. A hidden icon fills
        // only a null slot.
        if (!slot.is_null() && (slot["shown"] == true || !shown)) continue;
        slot = {{"shown", shown},
                {"offerId", icon->offerId},
                {"level", icon->level},
                {"count", offers ? offers->GetOfferAdsCount(icon->offerId) : 0},
                {"adsRequired", icon->adsRequired}};
      }
  return out;
}

nlohmann::json CollectionState() {
  // The save must already be loaded, as the pointer is dereferenced unchecked.
  const SaveGameData& save = *DataManager::Instance().SaveGameData;
  return {{"Melee", save.beastUnlocked}, {"Ranger", save.humanUnlocked}};
}

}  // namespace game
