// The level battle controller's shop: buying level-0 units for gems or by a rewarded ad, the buy
// buttons and their prices, the boss offer and the unit offers of the level start.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/battle/BattleServices.h"
#include "src/battle/Field.h"
#include "src/battle/GameController.h"
#include "src/battle/LevelBase.h"
#include "src/battle/UnitManager.h"
#include "src/data/BossRsd.h"
#include "src/data/GameConfig.h"
#include "src/data/GemManager.h"
#include "src/player/DataManager.h"
#include "src/shell/MainController.h"
#include "src/util/MyFunc.h"

namespace game {

namespace {

void SetShown(fc::GameObject* g, bool shown) {
  if (g) g->SetActive(shown);
}
void SetShown(const fc::Ref<fc::Button>& b, bool shown) {
  if (b) b->gameObject()->SetActive(shown);
}

// The remainder of c by k with the sign of c; c itself for k 0, and 0 for k -1 (so the
// automatic offer opens only after the first defeat, or never).
int32_t OfferRemainder(int32_t c, int32_t k) {
  if (k == 0) return c;
  if (k == -1) return 0;
  return c % k;
}

}  // namespace

void GameController::UpdateButtonStatus() {
  const GemManager& gems = GemManager::Instance();
  const int64_t priceMelee = gems.GetPriceOfUnit(Race::Melee);
  const int64_t priceRanger = gems.GetPriceOfUnit(Race::Ranger);
  if (buyBeastPriceText) buyBeastPriceText->text = MyFunc::FormatMoney(priceMelee);
  if (buyHumanPriceText) buyHumanPriceText->text = MyFunc::FormatMoney(priceRanger);

  LevelBase* lb = _levelBase.Get();
  fc::Ref<fc::Button> meleeAd = lb ? lb->buyMeleeAd : fc::Ref<fc::Button>();
  fc::Ref<fc::Button> rangerAd = lb ? lb->buyRangerAd : fc::Ref<fc::Button>();
  auto showOffers = [lb](bool shown) {
    if (!lb) return;
    SetShown(lb->meleeOffer.Get(), shown);
    SetShown(lb->rangerOffer.Get(), shown);
  };

  if (field && field->IsFull()) {
    SetShown(buyBeastGemButton, false);
    SetShown(buyHumanGemButton, false);
    SetShown(meleeAd, false);
    SetShown(rangerAd, false);
    showOffers(false);
    return;
  }
  if (!_isHasMainController) {
    // A scene run on its own buys for free and has no ad service: the gem buttons stay usable
    // whatever the balance, and the ad buttons, which could do nothing, are hidden.
    SetShown(buyBeastGemButton, true);
    SetShown(buyHumanGemButton, true);
    SetShown(meleeAd, false);
    SetShown(rangerAd, false);
    showOffers(true);
    return;
  }
  const int64_t g = DataManager::Instance().UserData->Gem();
  const int32_t levelForTutorial = Context().Battle().LevelForTutorial();
  if (DataManager::Instance().UserData->CurrentLevel() < levelForTutorial) {
    // During the tutorial levels a button hidden for lack of gems stays hidden in this scene.
    if (g < priceMelee) SetShown(buyBeastGemButton, false);
    if (g < priceRanger) SetShown(buyHumanGemButton, false);
  } else {
    SetShown(buyBeastGemButton, g >= priceMelee);
    SetShown(meleeAd, g < priceMelee);
    SetShown(buyHumanGemButton, g >= priceRanger);
    SetShown(rangerAd, g < priceRanger);
  }
  showOffers(true);
}

void GameController::BuyByGem(Race race, const std::string& positionName) {
  if (_isPlaying) return;
  if (!_isHasMainController) {
    TryBuyUnit(kShopLevel, race);
    return;
  }
  BattleServices& services = Context().Battle();
  const int64_t price = GemManager::Instance().GetPriceOfUnit(race);
  DataManager& data = DataManager::Instance();
  if (data.UserData->Gem() < price) {
    services.ShowAlert("Not enough money");
    return;
  }
  if (!field || !field->GetPlaceableBox(-1)) {
    services.ShowAlert("No more space left");
    return;
  }
  // The spend and the unit are one action: the unit is placed only when the gems were spent,
  // and a kill leaves the store with both or neither.
  bool bought = false;
  {
    DataManager::Action purchase(data);
    // The main controller is the one way gems are spent; the services route there.
    if (!services.SpendGem(price)) {
      services.ShowAlert("Not enough money");
      return;
    }
    bought = PlaceBoughtUnit(kShopLevel, race);
    // The unit could not be made after all: the gems go back within the same action, so the
    // store never sees them spent.
    if (!bought) {
      if (game::MainController* main = Context().MainController.Get())
        main->AddGem(price);
      else
        data.AddGem(price);
    }
  }
  if (!bought) {
    services.ShowAlert("No more space left");
    UpdateButtonStatus();
    return;
  }
  services.LogEconomySpend(positionName, "Gem", price);
  AfterPurchase(race);
}

void GameController::BuyBeastByAd() {
  LevelBase* lb = _levelBase.Get();
  BuyByAd(Race::Melee, "BuyMelee", lb && lb->buyMeleeAd ? lb->buyMeleeAd->gameObject() : nullptr);
}

void GameController::BuyHumanByAd() {
  LevelBase* lb = _levelBase.Get();
  BuyByAd(Race::Ranger, "BuyRanger",
          lb && lb->buyRangerAd ? lb->buyRangerAd->gameObject() : nullptr);
}

void GameController::BuyByAd(Race race, const std::string& positionName, fc::GameObject* button) {
  if (_isPlaying) return;
  // Without the main controller there is no ad service to call: the button does nothing.
  if (!_isHasMainController) return;
  BattleServices& services = Context().Battle();
  services.SetAdVideoPositionName(positionName);
  services.SetButtonAdsTrigger(button);
  fc::Ref<GameController> self(this);
  services.ShowRewardAds([self, race, positionName] {
    if (!self) return;
    Context().Battle().LogWatchVideoAd("Unit", positionName);
    self->TryBuyUnit(kShopLevel, race);
  });
}

bool GameController::BossOfferDue(int levelNumber) {
  const SaveGameData& save = *DataManager::Instance().SaveGameData;
  if (!GameConfig::Instance().enableBoss || !BossRsd::Instance().CheckBoss(levelNumber))
    return false;
  return std::find(save.bossPopupClosed.begin(), save.bossPopupClosed.end(), levelNumber) ==
         save.bossPopupClosed.end();
}

void GameController::ShowBossOffer() {
  if (isBossMode || !BossOfferDue(DataManager::Instance().UserData->CurrentLevel() + 1)) return;
  Context().Battle().ShowBoss();
}

void GameController::PlaceOffers(std::pair<int, int> levels) {
  const GameConfig& config = GameConfig::Instance();
  const int32_t currentLevel = DataManager::Instance().UserData->CurrentLevel();
  BattleServices& services = Context().Battle();
  if (!config.enableOffer || currentLevel < config.levelsForShowOffer) return;
  const auto [x, y] = levels;
  fc::Log::Info("Max melee level: " + std::to_string(x));
  fc::Log::Info("Max ranger level: " + std::to_string(y));
  BattleOffer melee = services.GetOffer(x, Race::Melee);
  BattleOffer ranger = services.GetOffer(y, Race::Ranger);
  LevelBase* lb = _levelBase.Get();
  if (melee && lb && lb->meleeOffer) melee.button.Instantiate(lb->meleeOffer.Get());
  if (ranger && lb && lb->rangerOffer) ranger.button.Instantiate(lb->rangerOffer.Get());

  const SaveGameData& save = *DataManager::Instance().SaveGameData;
  if (field && field->IsFull()) return;
  if (!save.justDefeated || OfferRemainder(save.defeatTimes, config.defeatedTimesForShowOffer) != 1)
    return;
  const BattleOffer& offer = x < y ? ranger : melee;
  if (!offer) return;
  services.ShowOffer(offer);
  services.LogShowOffer(RaceName(offer.race) + " " + std::to_string(offer.level), currentLevel + 1,
                        "auto_show");
}

}  // namespace game
