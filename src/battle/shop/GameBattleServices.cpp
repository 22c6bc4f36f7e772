/*
 * Forwards the battle's requests to the popups, HUD, ads, analytics and tutorial of the running
 * game. The class keeps no state: the helpers below walk from the main controller to the one
 * needed, and other managers come from the run's context, looked up on each call. A controller may
 * therefore appear or go between two calls without leaving a stale pointer here. Offers take two
 * steps: GetOffer describes one together with a factory for its icon, and ShowOffer later finds
 * the same offer again by level and race.
 */
#include "src/battle/shop/GameBattleServices.h"

#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "src/ads/AdController.h"
#include "src/ads/ButtonAd.h"
#include "src/battle/FlowAnalytics.h"
#include "src/battle/UIGameController.h"
#include "src/battle/UnitManager.h"
#include "src/battle/hud/DamageNumbers.h"
#include "src/battle/hud/FloatGem.h"
#include "src/combat/Unit.h"
#include "src/player/DataManager.h"
#include "src/rewards/OfferManager.h"
#include "src/rewards/PopupDefeat.h"
#include "src/rewards/PopupOffer.h"
#include "src/rewards/PopupUnlockUnit.h"
#include "src/rewards/PopupVictory.h"
#include "src/rewards/RewardController.h"
#include "src/services/AnalyticController.h"
#include "src/services/ISCONST.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupAlert.h"
#include "src/shell/PopupBoss.h"
#include "src/shell/PopupController.h"
#include "src/tutorial/Tutorial.h"
#include "src/util/GameContext.h"

namespace game {

namespace {

MainController* Main() { return BaseController::MainController(); }

// Null when either the main controller or its popup registry is missing, so callers need one test
// for both. The individual popup is a separate reference and still has to be checked before use.
PopupController* Popups() {
  auto* main = Main();
  return main ? main->Popup.Get() : nullptr;
}

UIGameController* Hud() {
  auto* main = Main();
  return main ? main->UIGame.Get() : nullptr;
}

AnalyticController* Analytics() {
  auto* main = Main();
  return main ? main->AnalyticController.Get() : nullptr;
}

}  // namespace

void GameBattleServices::ShowUnlockUnit(const UnitTemplate& unit, const UnitStat& stat) {
  auto* popups = Popups();
  if (popups && popups->PopupUnlockUnit) popups->PopupUnlockUnit->Show(unit, stat);
}

void GameBattleServices::ShowAlert(const std::string& message) {
  auto* popups = Popups();
  if (popups && popups->PopupAlert) popups->PopupAlert->Show(message);
}

void GameBattleServices::ShowBoss() {
  auto* popups = Popups();
  if (popups && popups->PopupBoss) popups->PopupBoss->Show();
}

void GameBattleServices::ShowVictory(bool isBossMode) {
  auto* popups = Popups();
  if (popups && popups->PopupVictory) popups->PopupVictory->Show(isBossMode);
}

void GameBattleServices::ShowDefeat(bool isBossMode) {
  auto* popups = Popups();
  if (popups && popups->PopupDefeat) popups->PopupDefeat->Show(isBossMode);
}

// BattleOffer carries the level and race but not the UnitOffer itself, so the offer is looked up
// again here. If the manager no longer returns one for that pair, no popup opens.
void GameBattleServices::ShowOffer(const BattleOffer& offer) {
  auto* popups = Popups();
  const OfferManager* offers = Context().OfferManager.Get();
  const UnitOffer* unitOffer = offers ? offers->GetOffer(offer.level, offer.race) : nullptr;
  if (popups && popups->PopupOffer && unitOffer) popups->PopupOffer->Show(*unitOffer);
}

// Returns a default BattleOffer when there is nothing to offer. Otherwise the result holds a named
// button whose factory builds the icon under whatever parent the caller passes.
BattleOffer GameBattleServices::GetOffer(int32_t level, Race race) {
  const OfferManager* offers = Context().OfferManager.Get();
  UnitOffer* unitOffer = offers ? offers->GetOffer(level, race) : nullptr;
  // An offer of a level the roster does not have would place nothing: no icon for it.
  const UnitManager* roster = UnitManager::Instance();
  // Without a UnitManager the roster test is skipped and the offer stands; only a roster that is
  // present and lacks the unit rejects it.
  if (!unitOffer || (roster && !roster->GetUnit(level, race))) return {};
  BattleOffer out;
  out.race = race;
  out.level = level;
  // The factory runs after this function has returned, so it captures a Ref rather than the raw
  // pointer, and checks both the offer and the manager again before making the icon.
  fc::Ref<UnitOffer> source(unitOffer);
  out.button = {"UnitOffer", [source](fc::GameObject* parent) -> fc::GameObject* {
                  const OfferManager* manager = Context().OfferManager.Get();
                  if (!source || !manager) return nullptr;
                  UnitOffer* icon = manager->MakeIcon(*source, parent);
                  // MakeIcon gives the icon's UnitOffer component, while the button needs the
                  // object that holds it.
                  return icon ? icon->gameObject() : nullptr;
                }};
  return out;
}

void GameBattleServices::ClearOfferAdsCount() {
  if (OfferManager* offers = Context().OfferManager.Get()) offers->ClearOfferAdsCount();
}

void GameBattleServices::SetUIOnFight() {
  if (auto* hud = Hud()) hud->SetUIOnFight();
}

void GameBattleServices::SetUIOnWin() {
  if (auto* hud = Hud()) hud->SetUIOnWin();
}

// Passing null clears the HUD's trigger. The HUD stores the ButtonAd component, so the object
// given here should carry one.
void GameBattleServices::SetButtonAdsTrigger(fc::GameObject* button) {
  auto* hud = Hud();
  if (!hud) return;
  hud->buttonAdsTrigger = button ? button->GetComponent<ButtonAd>() : nullptr;
}

// Spawns a pooled FloatGem at the position and lets it show the value. This is also the fallback
// of ShowHitNumber.
void GameBattleServices::ShowFloatingNumber(fc::Vec3 position, int64_t value) {
  // Checked before touching the pool, so a scene that never registered the prefab just shows no
  // number.
  if (!fc::Prefab::Find(FloatGem::kPrefabName)) return;
  fc::GameObject* g =
      fc::ObjectPool::Instance().Spawn(FloatGem::kPrefabName, position, fc::QuatIdentity());
  if (!g) return;
  if (auto* floating = g->GetComponent<FloatGem>()) floating->Show(value);
}

// DamageNumbers is given the two units and not the position; the position matters only for the
// fallback, which in turn ignores who hit whom.
void GameBattleServices::ShowHitNumber(Unit* target, Unit* from, fc::Vec3 position, int64_t value) {
  if (DamageNumbers* numbers = Context().DamageNumbers.Get())
    numbers->Show(target, from, value);
  else
    ShowFloatingNumber(position, value);
}

void GameBattleServices::CheckAndShowReward() {
  auto* main = Main();
  if (main && main->RewardController) main->RewardController->CheckAndShowReward();
}

void GameBattleServices::StopReward() {
  auto* main = Main();
  if (main && main->RewardController) main->RewardController->Stop();
}

// Without an ad controller the callback is dropped uncalled, so no reward is given. Callers must
// not rely on onReward to continue their flow.
void GameBattleServices::ShowRewardAds(std::function<void()> onReward) {
  auto* main = Main();
  if (main && main->AdController) main->AdController->ShowRewardAds(std::move(onReward));
}

void GameBattleServices::SetAdVideoPositionName(const std::string& name) {
  FlowAnalytics::SetAdVideoPositionName(name);
}

void GameBattleServices::LogEconomySpend(const std::string& posName, const std::string& type,
                                         int64_t val) {
  if (auto* a = Analytics()) a->LogEconomySpend(posName, type, val);
}

void GameBattleServices::LogWatchVideoAd(const std::string& rewardType,
                                         const std::string& positionName) {
  FlowAnalytics::LogWatchVideoAd(rewardType, positionName);
}

void GameBattleServices::LogShowOffer(const std::string& offerName, int32_t level,
                                      const std::string& offerType) {
  FlowAnalytics::LogShowOffer(offerName, level, offerType);
}

void GameBattleServices::LogLevelEnd(int32_t level, int32_t defeatTimes) {
  if (auto* a = Analytics()) a->LogLevelEnd(level, defeatTimes);
}

void GameBattleServices::LogLevelWin(int32_t level, int64_t seconds) {
  // The battle counts seconds in 64 bits and the analytics call takes an int, hence the explicit
  // narrowing; LogLevelLose does the same.
  if (auto* a = Analytics()) a->LogLevelWin(level, static_cast<int>(seconds));
}

void GameBattleServices::LogLevelLose(int32_t level, int64_t seconds) {
  if (auto* a = Analytics()) a->LogLevelLose(level, static_cast<int>(seconds));
}

// Lets the battle ask whether a tutorial manager exists before relying on CheckTutorial, which
// silently does nothing without one.
bool GameBattleServices::HasTutorialManager() const {
  return static_cast<bool>(Context().TutorialManager);
}

void GameBattleServices::CheckTutorial(int32_t levelIndex) {
  if (auto* manager = Context().TutorialManager.Get()) manager->CheckTutorial(levelIndex);
}

// Read from the remote configuration at each call and not cached, so a value that changes during
// the run is picked up.
int32_t GameBattleServices::LevelForTutorial() const {
  return ISCONST::Get().RemoteConfig.LevelForTutorial;
}

}  // namespace game
