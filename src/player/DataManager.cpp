#include "src/player/DataManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/storage/MemoryStore.h"
#include "src/data/CONST.h"
#include "src/util/GameContext.h"

namespace game {

namespace {

struct Globals {
  fc::KeyValueStore* store = nullptr;
  std::unique_ptr<fc::MemoryStore> fallback;
  std::unique_ptr<DataManager> instance;
};

// One per run: a part of the run's context.
Globals& G() { return Context().Part<Globals>(); }

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

void DataManager::Init(fc::KeyValueStore* store) {
  Globals& g = G();
  // The manager is never replaced during a run; a later store would silently split the records.
  if (g.instance && store != &g.instance->store())
    fc::Log::Warning("DataManager: the records are already loaded; the new store is not used");
  g.store = store;
}

DataManager& DataManager::Instance() {
  Globals& g = G();
  if (!g.instance) {
    fc::KeyValueStore* store = g.store;
    if (!store) {
      fc::Log::Warning(
          "DataManager: no store was given; the player's records live in memory for this run");
      g.fallback = std::make_unique<fc::MemoryStore>();
      store = g.fallback.get();
    }
    g.instance = std::make_unique<DataManager>(*store);
  }
  return *g.instance;
}

void DataManager::ResetForTests() {
  Globals& g = G();
  g.instance.reset();
  g.fallback.reset();
  g.store = nullptr;
}

DataManager::DataManager(fc::KeyValueStore& store) : _store(store) {
  InitUserData();
  InitSettingData();
  InitSaveGameData();
}

void DataManager::InitUserData() {
  UserData = std::make_unique<game::UserData>(
      Load<game::UserData>(CONST::PLAYER_PREF_USER_DATA, "User Data: "));
  UserData->OnValueChanged = [this] { SaveUserData(); };
  SaveUserData();
}

void DataManager::InitSettingData() {
  SettingData = std::make_unique<game::SettingData>(
      Load<game::SettingData>(CONST::PLAYER_PREF_SETTING_DATA, "Setting Data: "));
  SettingData->OnValueChanged = [this] { SaveSetting(); };
  SaveSetting();
}

void DataManager::InitSaveGameData() {
  SaveGameData = std::make_unique<game::SaveGameData>(
      Load<game::SaveGameData>(CONST::PLAYER_PREF_SAVE_GAME_DATA, nullptr));
  SaveGame(nullptr);
}

void DataManager::SaveUserData() {
  if (!UserData) return;
  _store.Set(CONST::PLAYER_PREF_USER_DATA, UserData->ToJson());
  CallAll(OnUserChangeCallback);
}

void DataManager::SaveSetting() {
  fc::Log::Info("Save Setting");
  if (!SettingData) return;
  _store.Set(CONST::PLAYER_PREF_SETTING_DATA, SettingData->ToJson());
  CallAll(OnSettingChangeCallback);
}

void DataManager::SaveGame(const game::SaveGameData* savegameData) {
  if (savegameData) SaveGameData = std::make_unique<game::SaveGameData>(*savegameData);
  if (!SaveGameData) SaveGameData = std::make_unique<game::SaveGameData>();
  _store.Set(CONST::PLAYER_PREF_SAVE_GAME_DATA, SaveGameData->ToJson());
}

void DataManager::CallAll(CallbackList& list) {
  // By index, re-reading the length before each call: a listener added during the pass is
  // called in the same pass.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]) list[i]();
}

template <class R>
R DataManager::Load(const std::string& key, const char* logPrefix) {
  if (!_store.Has(key)) return R();
  std::optional<std::string> text = _store.Get(key);
  if (!text) {
    // The store has logged why; nothing was read, so there is nothing to keep aside.
    fc::Log::Error("DataManager: could not read \"" + key + "\"; starting a fresh record");
    return R();
  }
  // An ordinary record fits whole in a log line; a huge one shows only its beginning.
  if (logPrefix) fc::Log::Info(logPrefix + fc::ShortPrefix(*text, 1024));

  // Decision: a stored value that is not a JSON object (not JSON at all, JSON null, or another
  // kind of value) cannot be this record. The game must start with its records, and the
  // player's data must not vanish: the text is kept aside, the record starts fresh.
  const nlohmann::json doc = fc::ParseJson(*text);
  if (doc.is_discarded() || !doc.is_object()) {
    KeepAside(key, *text,
              doc.is_discarded() ? "not valid JSON"
              : doc.is_null()    ? "JSON null"
                                 : "not an object");
    return R();
  }
  // Decision: a member whose value does not fit (wrong type, out of range, not a date) keeps its
  // fresh value and the rest of the record is read. The record is written back at once, which
  // would lose the unfit value, so the original text is kept aside first.
  RecordReader reader(doc);
  R record = R::FromJson(reader);
  if (!reader.misfits().empty())
    KeepAside(key, *text, "members that do not fit: " + Join(reader.misfits()));
  return record;
}

void DataManager::KeepAside(const std::string& key, const std::string& text,
                            const std::string& why) {
  const std::string base = key + ".corrupt." + fc::Clock::UtcNow().ToIsoString();
  std::string backup = base;
  for (int n = 2; _store.Has(backup); ++n) backup = base + "." + std::to_string(n);
  if (_store.Set(backup, text)) {
    fc::Log::Error("DataManager: stored \"" + key + "\" is damaged (" + why + "); kept it as \"" +
                   backup + "\" and repaired the record");
  } else {
    fc::Log::Error("DataManager: stored \"" + key + "\" is damaged (" + why +
                   ") and could not be kept aside; repaired the record");
  }
}

}  // namespace game
