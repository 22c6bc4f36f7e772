/*
 * Runs the gacha as a small state machine held in _view: Track accepts a spin, Spinning waits for
 * the wheel, Result accepts a claim. Show shuffles the configured rewards, turns them into
 * weighted prizes and hands them to the wheel. Both spin buttons end in StartSpin; the wheel then
 * calls OnSpinFinished, which stores the prize, and ShowResult displays it after a delay. Nothing
 * is credited until OnClaim, which places the unit or adds the gems.
 */
#include "src/rewards/PopupGacha.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/DelayedCall.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ads/AdController.h"
#include "src/ads/ButtonAd.h"
#include "src/audio/AudioController.h"
#include "src/battle/FlowAnalytics.h"
#include "src/battle/GameController.h"
#include "src/battle/UIGameController.h"
#include "src/battle/UnitManager.h"
#include "src/battle/hud/GemBox.h"
#include "src/data/GameConfig.h"
#include "src/data/GemManager.h"
#include "src/player/DataManager.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupAlert.h"
#include "src/shell/PopupController.h"
#include "src/tutorial/Tutorial.h"
#include "src/util/MyFunc.h"

namespace game {

namespace {

// Null references are skipped here and in the button overload, so callers can toggle elements that
// a scene leaves unset.
void SetShown(const fc::Ref<fc::GameObject>& g, bool shown) {
  if (g) g->SetActive(shown);
}

void SetShown(const fc::Ref<fc::Button>& b, bool shown) {
  if (b) b->gameObject()->SetActive(shown);
}

void PlaySound(const char* name) {
  if (auto* audio = AudioController::Instance()) audio->PlayOneShot(name, 1.f);
}

}  // namespace

void PopupGacha::Start() {
  PopupBase::Start();
  fc::Ref<PopupGacha> self(this);
  if (btnSpin)
    btnSpin->onClick.AddListener([self] {
      if (self) self->OnSpin();
    });
  if (btnSpinAd)
    btnSpinAd->onClick.AddListener([self] {
      if (self) self->OnSpinAd();
    });
  if (btnClaim)
    btnClaim->onClick.AddListener([self] {
      if (self) self->OnClaim();
    });
}

// The first matching unit seeds both ends of the range and later ones widen it: levels 3, 1, 5
// give 3-3, then 1-3, then 1-5. Without the seeding, min would stay at its default 0. With no
// match, any stays false and both levels are 0.
RaceLevels PopupGacha::SavedLevels(Race race) {
  RaceLevels out;
  for (const auto& [cell, unit] : DataManager::Instance().SaveGameData->Units) {
    if (unit.race != race) continue;
    if (!out.any) {
      out = {true, unit.level, unit.level};
    } else {
      out.min = std::min(out.min, unit.level);
      out.max = std::max(out.max, unit.level);
    }
  }
  return out;
}

// Adds one prize per reward entry and carries its weight along, so cell order and odds follow the
// list passed in.
WheelPrizes PopupGacha::BuildPrizes(const std::vector<GachaRewardWeight>& rewards,
                                    const RaceLevels& melee, const RaceLevels& ranger) {
  WheelPrizes prizes;
  const GemManager& gems = GemManager::Instance();
  // A race without a unit on the board has no lowest or highest level: its prizes are the
  // level-0 unit, the one the shop sells, so a unit prize is always one the player can use.
  auto unit = [](Race race, const RaceLevels& levels, bool highest) {
    const int64_t level = !levels.any ? 0 : highest ? levels.max : levels.min;
    return WheelItemConfig(ItemWheelType::Unit, level, race);
  };
  for (const GachaRewardWeight& entry : rewards) {
    WheelItemConfig prize;
    switch (entry.reward) {
      case GachaReward::Coin:
        prize = WheelItemConfig(ItemWheelType::Coin, gems.GetGemWinForPreviousLevel(), false);
        break;
      case GachaReward::CoinX3:
        // Makes its own call for the amount instead of tripling the plain coin cell. If the two
        // calls return 200 and 150, the cells hold 200 and 450.
        prize = WheelItemConfig(ItemWheelType::Coin, 3 * gems.GetGemWinForPreviousLevel(), true);
        break;
      case GachaReward::MeleeMin: prize = unit(Race::Melee, melee, false); break;
      case GachaReward::MeleeMax: prize = unit(Race::Melee, melee, true); break;
      case GachaReward::RangerMin: prize = unit(Race::Ranger, ranger, false); break;
      case GachaReward::RangerMax: prize = unit(Race::Ranger, ranger, true); break;
      // An unlisted reward becomes a small coin prize of 0 and still keeps its cell and its
      // weight.
      default: prize = WheelItemConfig(ItemWheelType::Coin, 0, false); break;
    }
    prizes.Add(prize, entry.weight);
  }
  return prizes;
}

// Keeps a single endless pulse, on the button passed last. The old tween is killed before the
// checks, so a missing or non-interactable button leaves nothing pulsing.
void PopupGacha::Pulse(const fc::Ref<fc::Button>& button) {
  if (_pulse) _pulse->Kill();
  _pulse.reset();
  if (!button || !button->interactable) return;
  fc::GameObject* g = button->gameObject();
  fc::KillTweensOf(g);
  // The new tween starts from the current scale. A button stopped at 1.03 would otherwise swing
  // between 1.03 and 1.05 instead of 1 and 1.05.
  g->transform().SetLocalScale(fc::Vec3(1.f));
  _pulse = fc::Scale(g, fc::Vec3(kPulseScale, kPulseScale, 1.f), kPulseTime);
  // Yoyo plays each loop back the other way: 0.5 s up and 0.5 s down, one full pulse per second
  // until it is killed.
  _pulse->SetLoops(-1, fc::LoopType::Yoyo);
}

void PopupGacha::Show() {
  auto* main = MainController();
  GameController* game = main ? main->Game.Get() : nullptr;
  // Only a notice: the spin stays available with a full board, and a unit prize then meets the
  // failed placement in OnClaim. It is also shown when there is no game to ask for slots.
  SetShown(fullSlotText, !game || game->AvailableSlot() < 1);
  SaveGameData& save = *DataManager::Instance().SaveGameData;
  // Shown first, so the buttons and the tutorial wake with the popup.
  PopupBase::Show();
  SetShown(BtnClose, true);
  // The flag is true once the free spin is spent, so exactly one of the two spin buttons is shown.
  SetShown(btnSpinAd, save.receiveFreeGacha);
  SetShown(btnSpin, !save.receiveFreeGacha);
  Pulse(save.receiveFreeGacha ? btnSpinAd : btnSpin);
  SetShown(wheelGroup, true);
  SetShown(bg, true);
  SetShown(claimGroup, false);
  _view = View::Track;

  // Bound by reference, so the shuffle reorders the config's own list. Each entry holds its reward
  // together with its weight, so moving it changes the cell but not the odds.
  auto& rewards = GameConfig::Instance().gachaRewards;
  MyFunc::Shuffle(rewards, 0);
  const RaceLevels melee = SavedLevels(Race::Melee);
  const RaceLevels ranger = SavedLevels(Race::Ranger);
  fc::Log::Info(fmt::format("Gacha: Melee {} - {}", melee.min, melee.max));
  fc::Log::Info(fmt::format("Gacha: Ranger {} - {}", ranger.min, ranger.max));
  _weightedList = BuildPrizes(rewards, melee, ranger);
  if (wheel) {
    fc::Ref<PopupGacha> self(this);
    // Assigned rather than added, so showing the popup again replaces the callback and one spin is
    // not reported twice.
    wheel->OnComplete = [self](const WheelItemConfig& prize) {
      if (self) self->OnSpinFinished(prize);
    };
    wheel->Init(_weightedList);
  }
  if (!save.receiveFreeGacha && tutorial) {
    tutorial->gameObject()->SetActive(true);
    tutorial->Run();
  }
}

// Also hides the close button, which stays away through the spin and the result until OnClaim
// brings it back. The scale is reset after the tweens are killed, so a button caught in mid-pulse
// does not reappear enlarged.
void PopupGacha::HideButtons() {
  if (_pulse) _pulse->Kill();
  _pulse.reset();
  for (const auto* b : {&BtnClose, &btnSpin, &btnSpinAd}) {
    if (!*b) continue;
    fc::GameObject* g = (*b)->gameObject();
    fc::KillTweensOf(g);
    g->transform().SetLocalScale(fc::Vec3(1.f));
    g->SetActive(false);
  }
}

void PopupGacha::StartSpin() {
  HideButtons();
  // Leaving Track before the wheel starts makes later OnSpin and OnSpinAd presses return at their
  // first check.
  _view = View::Spinning;
  if (wheel) wheel->Spin();
  // Loops until OnSpinFinished stops it under the same name.
  if (auto* audio = AudioController::Instance()) audio->PlayLoopSoundEffect(kLoopSound, 1.f);
}

void PopupGacha::OnSpin() {
  if (_view != View::Track) return;
  // The free spin is spent as it starts, committed before the light runs: a player who quits
  // before the light stops does not get a second free spin.
  {
    DataManager& data = DataManager::Instance();
    DataManager::Action spin(data);
    data.SaveGameData->receiveFreeGacha = true;
    data.SaveGame();
  }
  // The block above closes the action first, so the spin itself runs outside it.
  StartSpin();
}

void PopupGacha::OnSpinAd() {
  if (_view != View::Track) return;
  FlowAnalytics::SetAdVideoPositionName("Gacha");
  auto* main = MainController();
  // The pressed button's ButtonAd is registered before the ad is requested.
  if (main && main->UIGame)
    main->UIGame->buttonAdsTrigger =
        btnSpinAd ? btnSpinAd->gameObject()->GetComponent<ButtonAd>() : nullptr;
  if (!main || !main->AdController) return;
  fc::Ref<PopupGacha> self(this);
  main->AdController->ShowRewardAds([self] {
    // The reward arrives some time after the press, so the view is checked again. If two ads were
    // requested, the first reward moves the view to Spinning and the second starts nothing.
    if (self && self->_view == View::Track) self->StartSpin();
  });
}

void PopupGacha::OnSpinFinished(const WheelItemConfig& prize) {
  if (auto* audio = AudioController::Instance()) audio->StopLoopSoundEffect(kLoopSound);
  PlaySound("Audios/LuckyReward");
  // The prize is copied into the popup because ShowResult and OnClaim read it after this call has
  // returned.
  _result = prize;
  fc::Ref<PopupGacha> self(this);
  fc::DelayedCall(kResultDelay, [self] {
    if (self) self->ShowResult();
  })->SetTarget(this);
}

void PopupGacha::ShowResult() {
  SetShown(wheelGroup, false);
  SetShown(bg, false);
  SetShown(claimGroup, true);
  // From here on OnClaim accepts a press; during the result delay the view is still Spinning and a
  // press is ignored.
  _view = View::Result;
  const bool unit = _result.type == ItemWheelType::Unit;
  SetShown(claimUnitGroup, unit);
  SetShown(claimCoinGroup, !unit);
  if (unit) {
    UnitManager* roster = UnitManager::Instance();
    // If the roster or the unit is missing, name and sprite are cleared, so those of an earlier
    // prize do not stay on screen.
    auto tpl = roster ? roster->GetUnit(static_cast<int>(_result.value), _result.race) : nullptr;
    if (unitName) unitName->text = tpl ? tpl->unitName : std::string();
    if (unitSprite) unitSprite->sprite = tpl ? tpl->avatar : std::string();
  } else {
    SetShown(claimCoinLargeImage, _result.isLargeCoin);
    SetShown(claimCoinSmallImage, !_result.isLargeCoin);
    if (coinAmount) coinAmount->text = MyFunc::FormatMoney(_result.value);
  }
  if (claimGroup) {
    fc::GameObject* g = claimGroup.Get();
    fc::KillTweensOf(g);
    // Back to 1 after killing any running punch, so the new one swings around the normal size.
    g->transform().SetLocalScale(fc::Vec3(1.f));
    fc::PunchScale(g, fc::Vec3(0.1f, 0.1f, 1.f), 0.2f, 5, 1.f)->SetEase(fc::Ease::OutBounce);
  }
}

void PopupGacha::OnClaim() {
  // Both branches below set the view to Hidden before calling Hide, so a second press cannot
  // collect the prize again.
  if (_view != View::Result) return;
  SetShown(BtnClose, true);
  auto* main = MainController();
  if (_result.type == ItemWheelType::Unit) {
    GameController* game = main ? main->Game.Get() : nullptr;
    // A unit the board takes plays its purchase sound as it lands; one that finds no free cell
    // still gets the sound with the alert, so the press is heard either way.
    const bool made = game && game->TryBuyUnit(static_cast<int>(_result.value), _result.race);
    if (!made) {
      PlaySound(_result.race == Race::Melee ? "Audios/PurchaseDino" : "Audios/PurchaseHuman");
      if (main && main->Popup && main->Popup->PopupAlert)
        main->Popup->PopupAlert->Show(std::string(kFullBoardAlert));
    }
    _view = View::Hidden;
    Hide();
    return;
  }
  const int64_t amount = _result.value;
  FlowAnalytics::LogEconomyEarn("Gacha", "Gem", amount);
  FlowAnalytics::LogWatchVideoAd("Gem", gameObject()->name());
  PlaySound("Audios/CoinCollect");
  UIGameController* hud = main ? main->UIGame.Get() : nullptr;
  if (hud && hud->GemBox && btnClaim)
    if (auto* rt = fc::RectTransform::Of(btnClaim->gameObject()))
      hud->GemBox->EffCoinFlying(kFlyingCoins, rt->worldPivot(), false);
  // The gems are the player's from the press on (the balance is written at once, so a quit
  // while the coins fly keeps them); the counter and the buy buttons show them as the coins
  // land, a second later.
  if (main) main->AddGemSilent(amount);
  _view = View::Hidden;
  Hide();
  // Captures nothing and finds the controller again when it fires, so the refresh does not depend
  // on this popup or on the level objects of the press.
  fc::DelayedCall(kGemDelay, [] {
    auto* m = BaseController::MainController();
    if (!m) return;
    if (m->UIGame) m->UIGame->UpdateGemBox();
    if (m->Game) m->Game->UpdateButtonStatus();
  });
}

namespace {

// The optional key depends on the type: a unit carries "race", a gem prize carries "large", as in
// {"type": "gem", "value": 600, "large": true}.
nlohmann::json PrizeJson(const WheelItemConfig& prize) {
  const bool unit = prize.type == ItemWheelType::Unit;
  nlohmann::json out{{"type", unit ? "unit" : "gem"}, {"value", prize.value}};
  if (unit)
    out["race"] = prize.race == Race::Melee ? "Melee" : "Ranger";
  else
    out["large"] = prize.isLargeCoin;
  return out;
}

}  // namespace

const char* PopupGacha::ViewName(View v) {
  switch (v) {
    case View::Track: return "track";
    case View::Spinning: return "spinning";
    case View::Result: return "result";
    default: return "hidden";
  }
}

nlohmann::json PopupGacha::StateJson() const {
  nlohmann::json out;
  out["receiveFreeGacha"] = DataManager::Instance().SaveGameData->receiveFreeGacha;
  out["view"] = ViewName(view());
  nlohmann::json prizes = nlohmann::json::array();
  if (wheel)
    for (const auto& item : wheel->items)
      if (item) prizes.push_back(PrizeJson(item->data));
  out["prizes"] = prizes;
  out["lit"] = wheel ? wheel->litCell() : -1;
  // Null outside the result view, even though _result still holds the previous prize.
  out["result"] = view() == View::Result ? PrizeJson(_result) : nlohmann::json(nullptr);
  return out;
}

// The shown state outranks _view: a popup closed from the track keeps _view at Track but is
// reported as hidden. The button actions test _view directly.
PopupGacha::View PopupGacha::view() const {
  if (!IsShown()) return View::Hidden;
  return _view;
}

}  // namespace game
