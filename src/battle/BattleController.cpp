/*
 * Builds the armies of a level, runs the fight and ends it. Markers and board merges become units
 * through SpawnUnit; Fight then gathers the active units, hands each the list of its opponents and
 * hooks its hit and death callbacks back to this controller. Deaths shrink the two shared team
 * lists, and the list that empties decides the outcome, after which timed routines clear the pool,
 * fade the level and open the popup. _isPlaying guards both endings so that one fight ends once,
 * while _fightStarted stays set afterwards and blocks a second start.
 */
#include "src/battle/BattleController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "src/audio/AudioController.h"
#include "src/battle/BattleServices.h"
#include "src/battle/FieldBase.h"
#include "src/battle/LevelBase.h"
#include "src/battle/PlaceBox.h"
#include "src/battle/UnitManager.h"
#include "src/battle/WinConfettiEffect.h"
#include "src/combat/BattleLayers.h"
#include "src/combat/HealthBar.h"
#include "src/combat/PlaceHolders.h"
#include "src/player/DataManager.h"
#include "src/shell/MainController.h"
#include "src/util/MyFunc.h"

namespace game {

namespace {

// The first T in the scene of `g`, inactive objects included.
template <class T>
T* FindInScene(const fc::GameObject* g) {
  fc::Scene* scene = g ? g->scene() : nullptr;
  if (!scene) return nullptr;
  for (const auto& root : scene->roots())
    if (T* t = root->GetComponentInChildren<T>(true)) return t;
  return nullptr;
}

SaveGameData& SaveData() { return *DataManager::Instance().SaveGameData; }
// The stored level counts from zero, so index 0 is reported as level 1.
int LevelNumber() { return DataManager::Instance().UserData->CurrentLevel() + 1; }

}  // namespace

void PlayBattleSound(const std::string& path) {
  if (AudioController* audio = AudioController::Instance()) audio->PlayOneShot(path, 1.f);
}

// Both lists exist from construction on, which is why the rest of the code dereferences them
// without a null check.
BattleControllerBase::BattleControllerBase()
    : _playerTeam(std::make_shared<UnitList>()), _enemyTeam(std::make_shared<UnitList>()) {}

void BattleControllerBase::Awake() {
  MainController = BaseController::MainController();
  _levelBase = FindInScene<LevelBase>(gameObject());
  // Sampled once: later branches test this flag, not the reference.
  _isHasMainController = static_cast<bool>(MainController);
  BattleLayers::IgnoreQuietContacts();
  fc::Log::Info(std::string("Is Has Main Controller: ") +
                (_isHasMainController ? "True" : "False"));
  // board() is virtual, so a derived scene must be able to answer it by the time Awake runs.
  if (FieldBase* f = board()) f->controller = this;
}

Unit* BattleControllerBase::CreateMergedUnit(int level, Race race, fc::Vec3 position) {
  return SpawnUnit(level, race, position, Team::Player, true, unitsSound());
}

void BattleControllerBase::Restart() {
  fc::Scene* scene = gameObject()->scene();
  fc::Engine* engine = fc::Engine::Current();
  if (scene && engine) engine->scenes().LoadScene(scene->name());
}

Unit* BattleControllerBase::GetUnit(int placeBoxId) const {
  FieldBase* f = board();
  PlaceBox* box = f ? f->CellAt(placeBoxId) : nullptr;
  return box ? box->currentUnit.Get() : nullptr;
}

Unit* BattleControllerBase::GetFirstUnit(Race race) const {
  // Before a fight the player list is empty anyway, because SpawnUnit does not add player units to
  // it; StartUnits fills it.
  if (!_fightStarted) return nullptr;
  for (const auto& ref : *_playerTeam)
    if (Unit* u = ref.Get(); u && u->race == race) return u;
  return nullptr;
}

std::vector<Unit*> BattleControllerBase::GatherUnits() const {
  std::vector<Unit*> out;
  fc::GameObject* root = unitsRoot.Get();
  if (!root) return out;
  // A unit queued for destruction can still hang under the root; counting it would put a vanishing
  // unit into the fight.
  for (Unit* u : root->GetComponentsInChildren<Unit>())
    if (!u->gameObject()->destroyQueued()) out.push_back(u);
  return out;
}

// ---- creation ----

Unit* BattleControllerBase::SpawnUnit(int level, Race race, fc::Vec3 position, Team team,
                                      bool isMerge, bool withSounds) {
  UnitManager* roster = UnitManager::Instance();
  UnitTemplatePtr unitTemplate = roster ? roster->GetUnit(level, race) : nullptr;
  if (!unitTemplate) {
    fc::Log::Warning(fmt::format("No {} unit of level {} in the roster: that place stays empty",
                                 RaceName(race), level));
    return nullptr;
  }
  if (!unitsRoot)
    fc::Log::Warning("GameController: no unitsRoot; the unit is made at the scene's root");
  Unit* unit = unitTemplate->Instantiate(unitsRoot.Get(), position);
  if (!unit) return nullptr;

  fc::GameObject* g = unit->gameObject();
  g->SetTag(TeamName(team));
  g->SetLayer(BattleLayers::Unit());
  g->transform().SetPosition(position);
  // Each level adds 5% to the template's own scale: level 4 gives a factor of 1.2, level 10 a
  // factor of 1.5.
  g->transform().SetLocalScale(g->transform().localScale() *
                               (1.f + 0.05f * static_cast<float>(level)));
  unit->level = level;
  unit->team = team;
  // roster cannot be null here, since the template came from it. Without a stat entry the unit
  // keeps the stat it was instantiated with.
  if (UnitStatPtr stat = roster->GetUnitStat(level, race)) unit->stat = stat;

  if (team == Team::Enemy) {
    unit->RequestAHealthbar(EnemyHealthBarManager.Get());
    g->transform().SetRotation(g->transform().rotation() * fc::Euler(0.f, 180.f, 0.f));
    // Enemies join their list on creation. Player units do not, because merges change the board
    // until the fight begins.
    _enemyTeam->emplace_back(unit);
  } else {
    unit->RequestAHealthbar(PlayerHealthBarManager.Get());
    if (_isHasMainController) {
      SaveGameData& save = SaveData();
      // A reference into the save data, so the push_back below edits the record itself. Any race
      // other than Ranger uses the beast list.
      std::vector<int32_t>& unlocked =
          race == Race::Ranger ? save.humanUnlocked : save.beastUnlocked;
      if (std::find(unlocked.begin(), unlocked.end(), level) == unlocked.end()) {
        unlocked.push_back(level);
        // The level is recorded even when no stat is available to show in the popup. For a
        // first-time level the unlock sound replaces the merge sound, even if a merge made the
        // unit.
        if (unit->stat) Context().Battle().ShowUnlockUnit(*unitTemplate, *unit->stat);
        if (withSounds) PlayBattleSound("Audios/HeroUnlock");
      } else if (isMerge && withSounds) {
        PlayBattleSound("Audios/Merge");
      }
    }
  }
  if (LevelBase* lb = _levelBase.Get())
    if (lb->createUnitEffect)
      fc::ObjectPool::Instance().Spawn(lb->createUnitEffect, g->transform().position(),
                                       fc::QuatIdentity());
  return unit;
}

void BattleControllerBase::BuildFromMarkers(bool bosses) {
  // A new list rather than a cleared one: whoever still holds the previous pointer keeps that list
  // unchanged.
  _enemyTeam = std::make_shared<UnitList>();
  fc::GameObject* root = unitsRoot.Get();
  if (!root) return;
  // Collected first: creating units adds children under the same root.
  if (bosses) {
    for (BossPlaceHolder* m : root->GetComponentsInChildren<BossPlaceHolder>())
      CreateMarkedBoss(m->boss, m->health, m->dmg, m->transform().position());
  } else {
    for (EnemyPlaceHolder* m : root->GetComponentsInChildren<EnemyPlaceHolder>())
      SpawnUnit(m->entity.level, m->entity.race, m->transform().position(), Team::Enemy, false,
                false);
  }
  _playerTeam = std::make_shared<UnitList>();
  FieldBase* f = board();
  for (PlayerPlaceHolder* m : root->GetComponentsInChildren<PlayerPlaceHolder>()) {
    Unit* unit = SpawnUnit(m->entity.level, m->entity.race, m->transform().position(), Team::Player,
                           false, false);
    // SpawnUnit may return null for a marker the roster cannot serve; that marker is skipped and
    // the rest are still built.
    if (unit && f) f->PlaceUnit(unit);
  }
}

// The base makes no boss; a scene that calls BuildFromMarkers(true) has to override this to get
// any.
Unit* BattleControllerBase::CreateMarkedBoss(int, int32_t, int32_t, fc::Vec3) { return nullptr; }

// ---- the fight ----

void BattleControllerBase::Fight() {
  std::vector<Unit*> units;
  // Checked before anything changes, so a refused fight leaves the HUD, the button and the board
  // as they were.
  if (!CanFight(units)) return;
  if (_isHasMainController) Context().Battle().OnFightStarted();
  SetUIFight();
  OnFightStart();
  // The vector was filled by CanFight, so a unit created by the hooks above would get no AI or
  // callbacks from this call.
  StartUnits(units, unitsWalk());
  // Must follow StartUnits, which sets _isPlaying; without that flag the check returns at once.
  EndIfNoEnemy();
}

void BattleControllerBase::SetUIFight() {
  if (fightButton) fightButton->gameObject()->SetActive(false);
  if (FieldBase* f = board()) f->Hide();
}

bool BattleControllerBase::CanFight(std::vector<Unit*>& units) const {
  if (_fightStarted) {
    fc::Log::Warning("Fight refused: this scene's fight has already started");
    return false;
  }
  units = GatherUnits();
  // Only the player's side is required. A board without enemies passes and is won by EndIfNoEnemy.
  bool anyPlayer = std::any_of(units.begin(), units.end(),
                               [](Unit* u) { return u->team == Team::Player && !u->isDead(); });
  if (!anyPlayer) {
    // Nothing of the player's could ever die, so such a fight would never end.
    fc::Log::Warning("Fight refused: there is no unit on the board");
    return false;
  }
  return true;
}

void BattleControllerBase::StartUnits(const std::vector<Unit*>& units, bool enableAgents) {
  _playerTeam = std::make_shared<UnitList>();
  // Two passes: the first completes the player list and enables the agents, so no unit's AI starts
  // against a half-filled list.
  for (Unit* u : units) {
    if (enableAgents)
      if (auto* agent = u->gameObject()->GetComponent<fc::NavMeshAgent>()) agent->SetEnabled(true);
    if (u->team == Team::Player) _playerTeam->emplace_back(u);
  }
  _isPlaying = true;
  _fightStarted = true;
  if (FieldBase* f = board()) f->SetEnabled(false);

  // The callbacks live in the units, so they hold this reference and test it instead of relying on
  // a raw pointer to the controller.
  fc::Ref<BattleControllerBase> self(this);
  for (Unit* u : units) {
    // Opponents share the list itself, not a copy: an erase in OnUnitDieHandle reaches all of
    // them. Replacing a list during a fight would cut that link.
    u->_enemies = u->team == Team::Enemy ? _playerTeam : _enemyTeam;
    u->EnableAI();
    u->OnHit = [self](Unit* hit, Unit* from) {
      if (self) self->OnUnitHitHandle(hit, from);
    };
    u->OnDie = [self](Unit* dead) {
      if (self) self->OnUnitDieHandle(dead);
    };
  }
}

void BattleControllerBase::EndIfNoEnemy() {
  if (!_isPlaying) return;
  // Expired references go first, as they would keep the list from counting as empty.
  _enemyTeam->EraseIf([](const fc::Ref<Unit>& r) { return !r; });
  if (_enemyTeam->empty()) {
    fc::Log::Info("--- All enemy die");
    HandleVictory();
  }
}

void BattleControllerBase::OnUnitHitHandle(Unit* unit, Unit* fromUnit) {
  if (!_isHasMainController) return;
  // A floating number is decoration: nothing it does may stop the fight.
  try {
    if (!unit || !fromUnit || !fromUnit->stat) return;
    fc::Vec3 at = MyFunc::GetRandomPosition(unit->transform().position(), 0.4f, 0.f, 0.4f);
    // The number shown is the hitter's stat damage, not the health the target actually lost.
    Context().Battle().ShowHitNumber(unit, fromUnit, at, fromUnit->stat->damage);
  } catch (...) {
  }
}

void BattleControllerBase::OnUnitDieHandle(Unit* unit) {
  if (!_isPlaying || !unit) return;
  if (unit->team == Team::Enemy) {
    // The dying unit leaves the list before HandleVictory runs, so Clear does not reset the OnDie
    // callback that is executing at this moment. With two enemies, the first death leaves one
    // entry and the second ends the fight.
    _enemyTeam->EraseIf([unit](const fc::Ref<Unit>& r) { return !r || r.Get() == unit; });
    if (_enemyTeam->empty()) {
      fc::Log::Info("--- All enemy die");
      HandleVictory();
    }
  } else {
    _playerTeam->EraseIf([unit](const fc::Ref<Unit>& r) { return !r || r.Get() == unit; });
    if (_playerTeam->empty()) {
      fc::Log::Info("--- All unit of player die");
      HandleGameOver();
    }
  }
}

// ---- the end ----

void BattleControllerBase::HandleVictory() {
  if (!_isPlaying) return;
  Clear();
  _isPlaying = false;
  _outcome = BattleOutcome::Victory;
  // The outcome's record changes are one action, committed before its popup and sounds show.
  DataManager::Action won(DataManager::Instance());
  SaveGameData& save = SaveData();
  save.justDefeated = false;
  fc::Log::Info("WIN");
  if (LevelBase* lb = _levelBase.Get())
    if (lb->WinConfettiEffect) lb->WinConfettiEffect->Show(false);
  // The waits run side by side from this moment, in game time: pool at 0.25 s, fade at 2 s, popup
  // at 2.5 s. At time scale 2 the popup comes after 1.25 real seconds.
  StartRoutine(FadeOutRoutine());
  StartRoutine(PopupRoutine(kPopupDelay, true));
  if (_isHasMainController) {
    PlayBattleSound("Audios/Win");
    // Called before defeatTimes is zeroed, so an override can still read how many defeats preceded
    // this win.
    OnVictoryWithMain(LevelNumber());
    save.defeatTimes = 0;
    BattleServices& services = Context().Battle();
    services.SetUIOnWin();
    services.ClearOfferAdsCount();
  }
}

void BattleControllerBase::HandleGameOver() {
  if (!_isPlaying) return;
  Clear();
  _isPlaying = false;
  _outcome = BattleOutcome::Defeat;
  DataManager::Action lost(DataManager::Instance());
  SaveGameData& save = SaveData();
  save.justDefeated = true;
  fc::Log::Info("LOSE");
  StartRoutine(FadeOutRoutine());
  StartRoutine(PopupRoutine(kPopupDelay, false));
  if (_isHasMainController) {
    PlayBattleSound("Audios/Lose");
    OnDefeatWithMain(LevelNumber());
  }
  // Raised after OnDefeatWithMain, so an override sees the earlier defeats only: 0 on the first
  // loss after a win.
  save.defeatTimes += 1;
}

void BattleControllerBase::OnVictoryWithMain(int) {}
void BattleControllerBase::OnDefeatWithMain(int) {}

void BattleControllerBase::Clear() {
  // Detaches the units still listed, so later hits and deaths no longer reach this controller.
  for (const UnitListPtr& team : {_enemyTeam, _playerTeam})
    for (const auto& ref : *team)
      if (Unit* u = ref.Get()) {
        u->OnDie = nullptr;
        u->OnHit = nullptr;
      }
  StartRoutine(PoolRoutine());
}

fc::Routine BattleControllerBase::FadeOutRoutine() {
  co_await fc::Seconds(kFadeOutDelay);
  // The level is looked up again after the wait, since it may be gone by then.
  if (LevelBase* lb = _levelBase.Get()) lb->FadeOut();
}

fc::Routine BattleControllerBase::PopupRoutine(float delay, bool victory) {
  co_await fc::Seconds(delay);
  // The level controller puts the clock back to normal speed here even when no popup opens (a
  // scene run on its own), so a sped-up fight never leaves the next preparation sped up.
  if (resetsTimeScale()) {
    fc::Time::SetTimeScale(1.f);
    OnTimeScaleReset();
  }
  if (!_isHasMainController) co_return;
  if (victory)
    Context().Battle().ShowVictory(isBossScene());
  else
    Context().Battle().ShowDefeat(isBossScene());
}

fc::Routine BattleControllerBase::PoolRoutine() {
  co_await fc::Seconds(kPoolClearDelay);
  // Empties the whole pool, not just this fight's effects, so nothing pooled should be expected to
  // survive the end of a fight.
  fc::ObjectPool::Instance().DespawnAll();
}

}  // namespace game
