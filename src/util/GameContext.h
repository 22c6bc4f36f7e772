// The game's composition root: one per run. It is a service of the engine the game runs in, so
// every component finds it through its engine, and a second engine (a second test world) has a
// context of its own that shares nothing with the first. The app builds it in game::Install
// from the Host the platform hands over; tests get a fresh one with every engine they make.
//
// What it holds:
// - the host: the store, the web client, the reachability reading and the data folder;
// - the controllers, each a Ref that the controller sets at its creation and that reads empty
//   once it is gone (the level scene runs without the persistent shell, so "absent" is normal);
// - the parts behind an interface with a do-nothing default (BattleServices): callers call
//   them without checking, and what is not installed simply does nothing;
// - per-run parts (tables, records, settings, services): plain objects made on first use with
//   Part<T>() and dropped with the run.
//
// Adding a controller is one member and one registration:
//   1. here, a forward declaration and a member  `fc::Ref<game::FooController> FooController;`
//   2. in FooController's constructor (or Awake),  `Context().FooController = this;`
// Callers then read `Context().FooController` (empty while the controller is absent).
// Adding a per-run table or service needs no edit here: the type is default-constructible, and
// `Context().Part<Foo>()` makes it on first use; its state lives and dies with the run.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "src/player/StoreStart.h"

namespace fc {
class KeyValueStore;
class HttpClient;
class Reachability;
}  // namespace fc

namespace game {

class MainController;
class BattleServices;
class AudioController;
class UnitManager;
class EnvironmentManager;
class BossManager;
class CameraShake;
class DamageNumbers;
class OfflineProgress;
class TutorialManager;
class OfferManager;
namespace art {
class ArtCache;
}

// What the platform hands the game: none of it is owned, and any of it may be absent.
struct Host {
  fc::KeyValueStore* store = nullptr;
  // Whether the store replaced a damaged database, and what it carried over.
  StoreStart storeStart;
  fc::HttpClient* http = nullptr;
  fc::Reachability* reachability = nullptr;
  std::string dataDir;
  bool headless = true;
  // Started with --debug: the debug aids are on for this run whatever the shipped settings say.
  bool debug = false;
};

class GameContext : public fc::EngineService {
 public:
  explicit GameContext(fc::Engine& engine);
  ~GameContext() override;
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  // The context of `engine` (made on first use).
  static GameContext& Of(fc::Engine& engine) { return engine.Get<GameContext>(); }
  // The context of the engine the game runs in. Outside any engine (the table validator, plain
  // unit tests of a table) a context of its own serves, so nothing ever answers null.
  static GameContext& Current();

  // The engine this context belongs to; null for the one outside any engine.
  fc::Engine* engine() const { return _engine; }

  Host host;

  // --- controllers: set by the controller itself, empty while it is absent ---
  fc::Ref<game::MainController> MainController;
  fc::Ref<game::AudioController> AudioController;
  fc::Ref<game::OfflineProgress> OfflineProgress;
  // The unit offers' table and ad counters; lives with the HUD across level scenes.
  fc::Ref<game::OfferManager> OfferManager;
  // The level scene's parts.
  fc::Ref<game::UnitManager> UnitManager;
  fc::Ref<game::EnvironmentManager> EnvironmentManager;
  fc::Ref<game::BossManager> BossManager;
  fc::Ref<game::CameraShake> CameraShake;
  fc::Ref<game::DamageNumbers> DamageNumbers;
  fc::Ref<game::TutorialManager> TutorialManager;  // the level tutorials of the loaded level

  // Generated art kept on disk in the data folder between runs (windowed runs with a data folder;
  // null otherwise: the art is then made in memory every run).
  std::shared_ptr<art::ArtCache> artCache;

  // --- parts behind an interface with a do-nothing default ---
  // The battle's services: the installed ones, or the default that does nothing.
  BattleServices& Battle() const;
  // Installs services owned by the context for the rest of the run.
  void OwnBattleServices(std::unique_ptr<BattleServices> services);
  // Installs services owned by the caller (null: back to the default).
  void UseBattleServices(BattleServices* services);

  // --- per-run parts: made on first use, dropped with the run ---
  template <class T>
  T& Part() {
    auto it = _parts.find(typeid(T));
    if (it != _parts.end()) return *static_cast<T*>(it->second.get());
    // Made before it is stored: a part's constructor may ask for the parts it builds on.
    std::unique_ptr<void, void (*)(void*)> made(new T(),
                                                [](void* p) { delete static_cast<T*>(p); });
    T* raw = static_cast<T*>(made.get());
    _parts.emplace(typeid(T), std::move(made));
    _partOrder.push_back(typeid(T));
    return *raw;
  }
  template <class T>
  T* FindPart() {
    auto it = _parts.find(typeid(T));
    return it == _parts.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // Drops a part, so the next Part<T>() makes it afresh (a table reloaded after its source
  // changed, the records reloaded after a restart of the store).
  template <class T>
  void DropPart() {
    std::type_index key = typeid(T);
    if (_parts.erase(key) == 0) return;
    std::erase(_partOrder, key);
  }

 private:
  GameContext();
  friend GameContext& DetachedContext();

  fc::Engine* _engine = nullptr;
  std::unique_ptr<BattleServices> _defaultBattle;
  std::unique_ptr<BattleServices> _ownedBattle;
  BattleServices* _battle = nullptr;
  std::unordered_map<std::type_index, std::unique_ptr<void, void (*)(void*)>> _parts;
  std::vector<std::type_index> _partOrder;
};

// The running game's context (GameContext::Current()).
inline GameContext& Context() { return GameContext::Current(); }

}  // namespace game
