// Owns the player's three records for the whole run: loads them from the key-value store on first
// use, hands them out, and commits them back. Every change is committed in one store transaction
// with the other changes of the same player action, before the action's effects are shown: an
// action is a DataManager::Action scope; an assignment outside any action is an action of its own.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "src/player/SaveGameData.h"
#include "src/player/SettingData.h"
#include "src/player/StoreStart.h"
#include "src/player/UserData.h"

namespace game {

// What became of each record while the records were loaded.
enum class RecordState {
  Intact,    // read as stored (or absent: a first start)
  Repaired,  // read, with members that did not fit reset; the stored text was kept aside
  Lost,      // unreadable; started fresh, the stored text kept aside where there was one
};

class DataManager {
 public:
  // A deque, so a listener that adds another listener while the list is being called does not
  // move the one that is running.
  using CallbackList = std::deque<std::function<void()>>;

  // One player action: the records' changes made while one is open are committed together, in
  // one store transaction, when the outermost open action closes. Nest freely.
  class Action {
   public:
    explicit Action(DataManager& data);
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

   private:
    DataManager& _data;
  };

  // The store the records live in, set once at start before the first Instance(); not owned.
  static void Init(fc::KeyValueStore* store, StoreStart start = {});
  // The one manager, created (and the records loaded) on first use. Without a store from Init
  // the records live in memory for this run only, and that is logged.
  static DataManager& Instance();
  // The manager when it has been created, else null (nothing is loaded by asking).
  static DataManager* Existing();
  // Drops the manager and the store so the next Instance() loads afresh: a restart, in tests.
  static void ResetForTests();

  // Loads the three records from `store` and commits them back at once, so every key exists from
  // the first start on.
  explicit DataManager(fc::KeyValueStore& store, StoreStart start = {});
  DataManager(const DataManager&) = delete;
  DataManager& operator=(const DataManager&) = delete;

  std::unique_ptr<game::SaveGameData> SaveGameData;  // never null after creation
  std::unique_ptr<game::UserData> UserData;
  std::unique_ptr<game::SettingData> SettingData;
  CallbackList OnUserChangeCallback;     // after every commit of UserData, in order
  CallbackList OnSettingChangeCallback;  // after every commit of SettingData, in order
  // Called with false when progress stops reaching the store, and with true when it does again.
  std::deque<std::function<void(bool)>> OnSaveStateChanged;

  void InitUserData();
  void InitSettingData();
  void InitSaveGameData();

  // Commits UserData (with the open action, if one is open), then calls the OnUserChangeCallback
  // listeners.
  void SaveUserData();
  // Logs "Save Setting", commits SettingData, then calls the listeners.
  void SaveSetting();
  // Replaces the held progress by a copy of `savegameData` when given, then commits it.
  void SaveGame(const game::SaveGameData* savegameData = nullptr);

  // Writes, in one store transaction, every record changed since the last commit (a record
  // assigned, saved, or whose stored text differs from the last one committed). True when
  // nothing is left waiting. Inside an open action this waits for the action's end.
  bool Commit();
  // Once a frame: commits what changed outside any action (so nothing waits past the frame), and
  // retries a failed commit every kRetrySeconds of real time.
  void Update(double unscaledDeltaSeconds);
  static constexpr double kRetrySeconds = 2.0;
  // Attempts of one commit before it counts as failed.
  static constexpr int kAttempts = 3;
  // True while changes wait because the store refused them, and for the whole run when the
  // records live in memory only (StoreStart::unsaved).
  bool SavingFails() const { return _failing || !_start.unsaved.empty(); }

  // The gem balance changes here only (the main controller's gem operations and the first-open
  // gift call these). Adding saturates at the 64-bit bounds. SpendGem takes `val` only when the
  // balance holds it (logging "You not enough Gem!" otherwise) and says whether it did. DiffGem
  // subtracts, clamping at 0.
  void AddGem(int64_t val);
  bool SpendGem(int64_t val);
  void DiffGem(int64_t val);
  // The first-open gift: the balance becomes `gift` (an assignment) and the gift is marked paid,
  // in one action. Does nothing once paid.
  bool PayFirstOpenGem(int64_t gift);

  // What became of each record at loading.
  RecordState UserState() const { return _userState; }
  RecordState SettingState() const { return _settingState; }
  RecordState SaveState() const { return _saveState; }
  // True when the loaded UserData is not the player's own (lost to damage) while their
  // SaveGameData is: first-run gifts must then not treat the player as new.
  bool UserRecordLost() const { return _userState == RecordState::Lost; }
  // One plain sentence for the player about damage found at loading and what was kept, once;
  // empty when nothing was damaged or it was already taken.
  std::string TakeDamageNotice();

  // Keeps the stored text of `key` aside (as on damage) before a caller drops part of it.
  void KeepStoredAside(const std::string& key, const std::string& why);

  fc::KeyValueStore& store() { return _store; }

 private:
  // The stored text of `key` read into a record of type R: fresh when the key is missing or
  // cannot be read; fresh, with the text kept aside, when it is not a JSON object of the record.
  template <class R>
  R Load(const std::string& key, const char* logPrefix, RecordState& state);
  // Copies a stored text that is about to be replaced under "<key>.corrupt.<UTC time>", never
  // over an earlier copy; the copy is written with the next commit, before the record.
  void KeepAside(const std::string& key, const std::string& text, const std::string& why);
  // A stored CurrentLevel below 0 or past the levels is kept aside and replaced by the nearest
  // valid level.
  void CheckLevelRange();
  void SetFailing(bool failing);
  static void CallAll(CallbackList& list);

  fc::KeyValueStore& _store;
  StoreStart _start;
  int _actionDepth = 0;
  bool _pendingUser = false;
  bool _pendingSetting = false;
  bool _pendingSave = false;
  std::string _committedSave;        // the SaveGameData text last committed
  fc::KeyValueStore::Batch _asides;  // copies of damaged texts, written with the next commit
  bool _failing = false;
  double _retryIn = 0;
  RecordState _userState = RecordState::Intact;
  RecordState _settingState = RecordState::Intact;
  RecordState _saveState = RecordState::Intact;
  bool _noticeTaken = false;
};

}  // namespace game
