/*
 * Lets the player pick a race and puts one free unit of it on the board. Show refuses or resets
 * the choice, Select records the race and unlocks Claim, and OnClaim asks GameController for the
 * unit. The popup closes whether or not the unit was placed; a failure is followed by an alert.
 */
#include "src/rewards/PopupFreeUnit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "src/battle/FieldBase.h"
#include "src/battle/GameController.h"
#include "src/battle/UIGameController.h"
#include "src/player/DataManager.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupAlert.h"
#include "src/shell/PopupController.h"

namespace game {

void PopupFreeUnit::Start() {
  PopupBase::Start();
  fc::Ref<PopupFreeUnit> self(this);
  if (meleeUnit)
    meleeUnit->onClick.AddListener([self] {
      if (self) self->Select(Race::Melee);
    });
  if (rangerUnit)
    rangerUnit->onClick.AddListener([self] {
      if (self) self->Select(Race::Ranger);
    });
  if (claimButton)
    claimButton->onClick.AddListener([self] {
      if (self) self->OnClaim();
    });
}

void PopupFreeUnit::Show() {
  auto* main = MainController();
  GameController* game = main ? main->Game.Get() : nullptr;
  fc::Log::Info(std::string("=== Game Controller Is Playing? ") +
                (game && game->IsPlaying() ? "True" : "False"));
  // Both refusals return before PopupBase::Show and before the reset below, so a refused call
  // changes nothing in the popup.
  if (!game || game->IsPlaying()) return;
  if (FieldBase* board = game->board(); !board || board->IsFull()) return;
  PopupBase::Show();
  // Only a starting value: Claim stays non-interactable until Select runs, so this race is not
  // claimed without a choice.
  _selected = Race::Melee;
  if (meleeSelectedFrame) meleeSelectedFrame->SetActive(false);
  if (rangerSelectedFrame) rangerSelectedFrame->SetActive(false);
  if (claimButton) claimButton->interactable = false;
}

void PopupFreeUnit::Select(Race race) {
  _selected = race;
  if (meleeSelectedFrame) meleeSelectedFrame->SetActive(race == Race::Melee);
  if (rangerSelectedFrame) rangerSelectedFrame->SetActive(race == Race::Ranger);
  if (claimButton) claimButton->interactable = true;
}

void PopupFreeUnit::OnClaim() {
  auto* main = MainController();
  if (main && main->UIGame) main->UIGame->ShowInterAds("FreeUnit");
  GameController* game = main ? main->Game.Get() : nullptr;
  bool claimed = false;
  if (game) {
    // The unit and the taken gift are one action: a kill leaves the store with both or neither.
    DataManager& data = DataManager::Instance();
    DataManager::Action claim(data);
    claimed = game->TryBuyUnit(GameController::kShopLevel, _selected);
    // The level is recorded only for a unit that was really placed, so a failed claim does not
    // count as a gift taken.
    if (claimed) data.SaveGameData->lastFreeUnitLevel = data.UserData->CurrentLevel();
  }
  if (claimed) {
    Hide();
    return;
  }
  // This popup is hidden first, so the alert opens after it has been told to close.
  Hide();
  if (main && main->Popup && main->Popup->PopupAlert)
    main->Popup->PopupAlert->Show(PopupAlert::kCantReceiveFreeUnit);
}

}  // namespace game
