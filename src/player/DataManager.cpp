#include "src/player/DataManager.h"

#include <algorithm>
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
  StoreStart start;
  std::unique_ptr<fc::MemoryStore> fallback;
  std::unique_ptr<DataManager> instance;
};

// One per run: a part of the run's context.
Globals& G() { return Context().Part<Globals>(); }

std::string Join(const std::vector<std::string>& names, const char* separator = ", ") {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : separator) + n;
  return out;
}

}  // namespace

void DataManager::Init(fc::KeyValueStore* store, StoreStart start) {
  Globals& g = G();
  // The manager is never replaced during a run; a later store would silently split the records.
  if (g.instance && store != &g.instance->store())
    fc::Log::Warning("DataManager: the records are already loaded; the new store is not used");
  g.store = store;
  g.start = std::move(start);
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
    g.instance = std::make_unique<DataManager>(*store, g.start);
  }
  return *g.instance;
}

DataManager* DataManager::Existing() { return G().instance.get(); }

void DataManager::ResetForTests() {
  Globals& g = G();
  g.instance.reset();
  g.fallback.reset();
  g.store = nullptr;
  g.start = StoreStart();
}

DataManager::Action::Action(DataManager& data) : _data(data) { ++_data._actionDepth; }

DataManager::Action::~Action() {
  if (--_data._actionDepth == 0) _data.Commit();
}

DataManager::DataManager(fc::KeyValueStore& store, StoreStart start)
    : _store(store), _start(std::move(start)) {
  if (!_start.unsaved.empty())
    fc::Log::Error("DataManager: the player's progress is kept in memory only: " + _start.unsaved);
  // The three first writes (and any damaged text kept aside) are one transaction.
  Action loading(*this);
  InitUserData();
  InitSettingData();
  InitSaveGameData();
}

void DataManager::InitUserData() {
  UserData = std::make_unique<game::UserData>(
      Load<game::UserData>(CONST::PLAYER_PREF_USER_DATA, "User Data: ", _userState));
  CheckLevelRange();
  UserData->OnValueChanged = [this] { SaveUserData(); };
  SaveUserData();
}

void DataManager::InitSettingData() {
  SettingData = std::make_unique<game::SettingData>(
      Load<game::SettingData>(CONST::PLAYER_PREF_SETTING_DATA, "Setting Data: ", _settingState));
  SettingData->OnValueChanged = [this] { SaveSetting(); };
  SaveSetting();
}

void DataManager::InitSaveGameData() {
  SaveGameData = std::make_unique<game::SaveGameData>(
      Load<game::SaveGameData>(CONST::PLAYER_PREF_SAVE_GAME_DATA, nullptr, _saveState));
  SaveGame(nullptr);
}

void DataManager::CheckLevelRange() {
  const int32_t level = UserData->CurrentLevel();
  // A level table that did not load (no levels) says nothing about the stored level: only the
  // lower bound is checked then, so a broken table never costs the player their level.
  const int32_t levels = _start.levelCount ? _start.levelCount() : 0;
  const int32_t top = levels > 0 ? levels : INT32_MAX;
  if (level >= 0 && level <= top) return;
  const int32_t nearest = std::clamp(level, 0, top);
  if (auto text = _store.Get(CONST::PLAYER_PREF_USER_DATA))
    KeepAside(CONST::PLAYER_PREF_USER_DATA, *text,
              "CurrentLevel " + std::to_string(level) + " is not a level; using " +
                  std::to_string(nearest));
  // Without notifying: the record is committed once, just after loading.
  auto notify = std::move(UserData->OnValueChanged);
  UserData->SetCurrentLevel(nearest);
  UserData->OnValueChanged = std::move(notify);
  if (_userState == RecordState::Intact) _userState = RecordState::Repaired;
}

void DataManager::SaveUserData() {
  if (!UserData) return;
  _pendingUser = true;
  Commit();
}

void DataManager::SaveSetting() {
  fc::Log::Info("Save Setting");
  if (!SettingData) return;
  _pendingSetting = true;
  Commit();
}

void DataManager::SaveGame(const game::SaveGameData* savegameData) {
  if (savegameData) SaveGameData = std::make_unique<game::SaveGameData>(*savegameData);
  if (!SaveGameData) SaveGameData = std::make_unique<game::SaveGameData>();
  _pendingSave = true;
  Commit();
}

bool DataManager::Commit() {
  if (_actionDepth > 0) return !_failing;
  const bool user = _pendingUser && UserData;
  const bool setting = _pendingSetting && SettingData;
  std::string saveText = SaveGameData ? SaveGameData->ToJson() : std::string();
  const bool save = SaveGameData && (_pendingSave || saveText != _committedSave);
  if (!user && !setting && !save && _asides.empty()) return true;

  // Copies of damaged texts go first, in the same transaction as the records that replace them.
  fc::KeyValueStore::Batch batch = _asides;
  if (user) batch.emplace_back(CONST::PLAYER_PREF_USER_DATA, UserData->ToJson());
  if (setting) batch.emplace_back(CONST::PLAYER_PREF_SETTING_DATA, SettingData->ToJson());
  if (save) batch.emplace_back(CONST::PLAYER_PREF_SAVE_GAME_DATA, saveText);

  // Decision: a refused write is tried again at once (a busy database or a passing I/O error
  // clears within a moment), then again every kRetrySeconds from Update. While it fails the
  // records stay as they are in memory, never rolled back to what the store holds: play goes on,
  // and no one-off gift already given is given again within the run.
  bool ok = false;
  for (int attempt = 0; attempt < (_failing ? 1 : kAttempts) && !ok; ++attempt)
    ok = _store.SetMany(batch);
  if (ok) {
    _pendingUser = _pendingSetting = _pendingSave = false;
    if (save) _committedSave = std::move(saveText);
    _asides.clear();
  } else {
    // The retry writes these again even if memory comes back to the stored text meanwhile: only
    // a write that succeeds says the store takes writes again.
    _pendingUser |= user;
    _pendingSetting |= setting;
    _pendingSave |= save;
  }
  SetFailing(!ok);
  // The listeners follow the records in memory, also while the store refuses them.
  if (user) CallAll(OnUserChangeCallback);
  if (setting) CallAll(OnSettingChangeCallback);
  return ok;
}

void DataManager::Update(double unscaledDeltaSeconds) {
  if (_actionDepth > 0) return;
  if (_failing) {
    _retryIn -= unscaledDeltaSeconds;
    if (_retryIn > 0) return;
  }
  Commit();
}

void DataManager::SetFailing(bool failing) {
  if (failing) _retryIn = kRetrySeconds;
  // A store in memory only never saves: there is no change of state to tell.
  if (!_start.unsaved.empty()) return;
  if (failing == _failing) return;
  _failing = failing;
  if (failing)
    fc::Log::Error(fmt::format(
        "DataManager: the player's progress cannot be written to the store (the store's error "
        "is logged above); it is kept in memory and the write is retried every {} s",
        kRetrySeconds));
  else
    fc::Log::Info("DataManager: the player's progress is written to the store again");
  for (size_t i = 0; i < OnSaveStateChanged.size(); ++i)
    if (OnSaveStateChanged[i]) OnSaveStateChanged[i](!failing);
}

void DataManager::CallAll(CallbackList& list) {
  // By index, re-reading the length before each call: a listener added during the pass is
  // called in the same pass.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]) list[i]();
}

namespace {

// Gem sums saturate instead of wrapping: a signed overflow would be undefined, and a wrapped
// balance would turn a rich player poor (or the reverse).
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t r = 0;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

int64_t SaturatingSub(int64_t a, int64_t b) {
  int64_t r = 0;
  if (!__builtin_sub_overflow(a, b, &r)) return r;
  return b < 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace

void DataManager::AddGem(int64_t val) { UserData->SetGem(SaturatingAdd(UserData->Gem(), val)); }

bool DataManager::SpendGem(int64_t val) {
  if (UserData->Gem() < val) {
    fc::Log::Info("You not enough Gem!");
    return false;
  }
  UserData->SetGem(SaturatingSub(UserData->Gem(), val));
  return true;
}

void DataManager::DiffGem(int64_t val) {
  UserData->SetGem(std::max<int64_t>(0, SaturatingSub(UserData->Gem(), val)));
}

bool DataManager::PayFirstOpenGem(int64_t gift) {
  if (UserData->ReceiveFirstOpenGem()) return false;
  Action gift_paid(*this);
  UserData->SetGem(gift);
  UserData->SetReceiveFirstOpenGem(true);
  return true;
}

std::string DataManager::TakeDamageNotice() {
  if (_noticeTaken) return {};
  std::vector<std::string> kept, partly, lost;
  const std::pair<RecordState, const char*> records[] = {
      {_userState, "your level and gems"},
      {_settingState, "your settings"},
      {_saveState, "your board and progress"},
  };
  for (const auto& [state, what] : records) {
    if (state == RecordState::Intact) kept.push_back(what);
    if (state == RecordState::Repaired) partly.push_back(what);
    if (state == RecordState::Lost) lost.push_back(what);
  }
  // A replaced database is told even when every record could be carried over.
  if (partly.empty() && lost.empty() && !_start.replaced) return {};
  _noticeTaken = true;
  std::string notice = "Your saved game was damaged.";
  if (!kept.empty()) notice += " Kept: " + Join(kept) + ".";
  if (!partly.empty()) notice += " Partly kept: " + Join(partly) + ".";
  if (!lost.empty()) notice += " Could not be recovered: " + Join(lost) + ".";
  return notice;
}

template <class R>
R DataManager::Load(const std::string& key, const char* logPrefix, RecordState& state) {
  state = RecordState::Intact;
  if (!_store.Has(key)) {
    // After a damaged database was replaced, a record that could not be carried over is lost,
    // not new.
    if (_start.replaced &&
        std::find(_start.salvaged.begin(), _start.salvaged.end(), key) == _start.salvaged.end())
      state = RecordState::Lost;
    return R();
  }
  std::optional<std::string> text = _store.Get(key);
  if (!text) {
    // The store has logged why; nothing was read, so there is nothing to keep aside.
    fc::Log::Error("DataManager: could not read \"" + key + "\"; starting a fresh record");
    state = RecordState::Lost;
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
    state = RecordState::Lost;
    return R();
  }
  // Decision: a member whose value does not fit (wrong type, out of range, not a date) keeps its
  // fresh value and the rest of the record is read. The record is written back at once, which
  // would lose the unfit value, so the original text is kept aside first.
  RecordReader reader(doc);
  R record = R::FromJson(reader);
  if (!reader.misfits().empty()) {
    KeepAside(key, *text, "members that do not fit: " + Join(reader.misfits()));
    state = RecordState::Repaired;
  }
  return record;
}

void DataManager::KeepStoredAside(const std::string& key, const std::string& why) {
  if (auto text = _store.Get(key)) KeepAside(key, *text, why);
}

void DataManager::KeepAside(const std::string& key, const std::string& text,
                            const std::string& why) {
  const std::string base = key + ".corrupt." + fc::Clock::UtcNow().ToIsoString();
  auto taken = [&](const std::string& name) {
    return _store.Has(name) || std::any_of(_asides.begin(), _asides.end(),
                                           [&](const auto& e) { return e.first == name; });
  };
  std::string backup = base;
  for (int n = 2; taken(backup); ++n) backup = base + "." + std::to_string(n);
  _asides.emplace_back(backup, text);
  fc::Log::Error("DataManager: stored \"" + key + "\" is damaged (" + why + "); keeping it as \"" +
                 backup + "\" and repairing the record");
}

}  // namespace game
