// Owns the player's three records for the whole run: loads them from the key-value store on first
// use, hands them out, and writes them back (UserData and SettingData on every assignment,
// SaveGameData when asked, at start, pause and quit).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "src/player/SaveGameData.h"
#include "src/player/SettingData.h"
#include "src/player/UserData.h"

namespace game {

class DataManager {
 public:
  // A deque, so a listener that adds another listener while the list is being called does not
  // move the one that is running.
  using CallbackList = std::deque<std::function<void()>>;

  // The store the records live in, set once at start before the first Instance(); not owned.
  static void Init(fc::KeyValueStore* store);
  // The one manager, created (and the records loaded) on first use. Without a store from Init
  // the records live in memory for this run only, and that is logged.
  static DataManager& Instance();
  // Drops the manager and the store so the next Instance() loads afresh: a restart, in tests.
  static void ResetForTests();

  // Loads the three records from `store` and writes each back once, so every key exists from the
  // first start on.
  explicit DataManager(fc::KeyValueStore& store);
  DataManager(const DataManager&) = delete;
  DataManager& operator=(const DataManager&) = delete;

  std::unique_ptr<game::SaveGameData> SaveGameData;  // never null after creation
  std::unique_ptr<game::UserData> UserData;
  std::unique_ptr<game::SettingData> SettingData;
  CallbackList OnUserChangeCallback;     // after every write of UserData, in order
  CallbackList OnSettingChangeCallback;  // after every write of SettingData, in order

  void InitUserData();
  void InitSettingData();
  void InitSaveGameData();

  // Writes UserData under "UserData", then calls every OnUserChangeCallback entry.
  void SaveUserData();
  // Logs "Save Setting", writes SettingData under "SettingData", then calls the listeners.
  void SaveSetting();
  // Replaces the held progress by a copy of `savegameData` when given, then writes it under
  // "SaveGameData".
  void SaveGame(const game::SaveGameData* savegameData = nullptr);

  fc::KeyValueStore& store() { return _store; }

 private:
  // The stored text of `key` read into a record of type R: fresh when the key is missing or
  // cannot be read; fresh, with the text kept aside, when it is not a JSON object of the record.
  template <class R>
  R Load(const std::string& key, const char* logPrefix);
  // Copies a stored text that is about to be replaced under "<key>.corrupt.<UTC time>", never
  // over an earlier copy.
  void KeepAside(const std::string& key, const std::string& text, const std::string& why);
  static void CallAll(CallbackList& list);

  fc::KeyValueStore& _store;
};

}  // namespace game
