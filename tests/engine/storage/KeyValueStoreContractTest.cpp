// The behaviour every key-value store shares, run against the in-memory and the SQLite store.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/MemoryStore.h"
#include "engine/storage/sqlite/SqliteStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace fc {
namespace {

using storagetest::LogCapture;
using storagetest::TempDir;

// Runs the same typed tests against each backend. A backend's static Make opens a store in the
// fixture's folder, and the tests then see it only as a KeyValueStore. The fixture is built anew
// for each test, and tests that need content write it themselves, often from the shared table in
// Entries. That table also supplies the expected values and, through SortedKeys, the expected key
// list, so ascending key order is part of the contract.
struct MemoryBackend {
  static std::unique_ptr<KeyValueStore> Make(const TempDir&) {
    return std::make_unique<MemoryStore>();
  }
};

struct SqliteBackend {
  static std::unique_ptr<KeyValueStore> Make(const TempDir& dir) {
    // A failed Open gives null, which SetUp turns into a failure before the test body runs.
    return SqliteStore::Open(dir.File("store.db"));
  }
};

// Key and value are std::string so that their length is kept even with NUL bytes inside; name only
// labels failures.
struct Entry {
  const char* name;
  std::string key;
  std::string value;
};

std::string LargeValue() {
  std::string value;
  value.reserve(1 << 20);
  // The bytes run through all the values 0 to 250 before repeating. As 251 does not divide 4096, a
  // block moved by 4096 bytes is out of step by 80 places and fails the comparison.
  for (size_t i = 0; value.size() < (1u << 20); ++i) value += static_cast<char>(i * 31 % 251);
  return value;
}

const std::vector<Entry>& Entries() {
  // Keys must differ from one another: a store holds a repeated key once, while SortedKeys would
  // list it twice.
  static const std::vector<Entry> entries = {
      {"json record", "UserData", R"({"CurrentLevel":3,"Gem":120,"IsFirstOpen":false})"},
      {"empty value", "Empty", ""},
      {"binary value", "Binary", std::string{'\0', '\x01', '\xff', '\xfe', '"', '\'', '\n', '\0'}},
      {"unicode value", "Unicode", "Gems \xF0\x9F\x92\x8E \xE5\xAE\x9D\xE7\x9F\xB3 \xC3\x9C"},
      {"unicode key", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87/\xE5\xAE\x9D", "{}"},
      {"quotes in key", "it's \"quoted\"", "quoted"},
      {"sql in key", "x'); DROP TABLE kv; --", "still here"},
      {"sql in value", "Value", "'); DELETE FROM kv; --"},
      {"wildcards in key", "%_*?", "wild"},
      {"empty key", "", "value of the empty key"},
      {"large value", "Large", LargeValue()},
  };
  return entries;
}

std::vector<std::string> SortedKeys() {
  std::vector<std::string> keys;
  for (const auto& e : Entries()) keys.push_back(e.key);
  // std::string compares bytes as unsigned, so the empty key comes first and the key starting with
  // \xD0 last.
  std::sort(keys.begin(), keys.end());
  return keys;
}

template <class Backend>
class KeyValueStoreContract : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_dir.ok());
    _store = Backend::Make(_dir);
    ASSERT_NE(_store, nullptr);
  }

  void SetAll() {
    // A failed ASSERT leaves SetAll but not the test that called it.
    for (const auto& e : Entries()) ASSERT_TRUE(_store->Set(e.key, e.value)) << e.name;
  }

  // Declared before _store and so destroyed after it: the store closes while its folder object
  // still lives.
  TempDir _dir;
  std::unique_ptr<KeyValueStore> _store;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
class BackendNames {
 public:
  template <class T>
  static std::string GetName(int) {
    // Whatever is not MemoryBackend is called Sqlite, so a third backend needs a branch of its
    // own.
    return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
  }
};
TYPED_TEST_SUITE(KeyValueStoreContract, Backends, BackendNames);

TYPED_TEST(KeyValueStoreContract, FreshStoreIsEmpty) {
  // The fixture is a template base here, so its members are found only through this->.
  auto& store = *this->_store;
  EXPECT_TRUE(store.Keys().empty());
  EXPECT_FALSE(store.Has("UserData"));
  // Get tells a missing key from an empty value; GetString gives the fallback, or an empty string
  // without one.
  EXPECT_EQ(store.Get("UserData"), std::nullopt);
  EXPECT_EQ(store.GetString("UserData"), "");
  EXPECT_EQ(store.GetString("UserData", "{}"), "{}");
}

TYPED_TEST(KeyValueStoreContract, ReadsBackEveryValueExactly) {
  this->SetAll();
  auto& store = *this->_store;
  for (const auto& e : Entries()) {
    SCOPED_TRACE(e.name);
    EXPECT_TRUE(store.Has(e.key));
    auto value = store.Get(e.key);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->size(), e.value.size());
    EXPECT_EQ(*value, e.value);
    // For the entry with the empty value this must give "", not the fallback: stored empty is not
    // missing.
    EXPECT_EQ(store.GetString(e.key, "fallback"), e.value);
  }
  EXPECT_EQ(store.Keys(), SortedKeys());
}

TYPED_TEST(KeyValueStoreContract, OverwriteReplacesTheValue) {
  this->SetAll();
  auto& store = *this->_store;
  // Each value becomes the next entry's, so empty turns non-empty and back.
  const auto& entries = Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    ASSERT_TRUE(store.Set(entries[i].key, entries[(i + 1) % entries.size()].value));
  // Read back only after all the writes, so a write that also hit another entry's key shows up.
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    EXPECT_EQ(store.Get(entries[i].key), entries[(i + 1) % entries.size()].value);
  }
  EXPECT_EQ(store.Keys(), SortedKeys());
}

TYPED_TEST(KeyValueStoreContract, RemoveTakesOnlyThatKey) {
  this->SetAll();
  auto& store = *this->_store;
  const auto& entries = Entries();
  std::vector<std::string> kept;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Even places go, among them the wildcard key and the one holding SQL; treated as a pattern or
    // as a statement, either could take other entries along.
    if (i % 2 == 0)
      ASSERT_TRUE(store.Remove(entries[i].key)) << entries[i].name;
    else
      kept.push_back(entries[i].key);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    if (i % 2 == 0) {
      EXPECT_FALSE(store.Has(entries[i].key));
      EXPECT_EQ(store.Get(entries[i].key), std::nullopt);
    } else {
      EXPECT_EQ(store.Get(entries[i].key), entries[i].value);
    }
  }
  // Collected in table order, while Keys answers sorted.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(store.Keys(), kept);

  // Removing what is not there is not a failure, and a removed key can be set again.
  EXPECT_TRUE(store.Remove(entries[0].key));
  EXPECT_TRUE(store.Remove("never stored"));
  ASSERT_TRUE(store.Set(entries[0].key, "again"));
  EXPECT_EQ(store.Get(entries[0].key), "again");
}

TYPED_TEST(KeyValueStoreContract, KeyHoldingNulIsRefusedAndChangesNothing) {
  auto& store = *this->_store;
  ASSERT_TRUE(store.Set("User", "kept"));
  // The length is given because a plain literal would end at the NUL and become "User", the very
  // key stored above. 4 + 1 + 4 = 9 bytes.
  const std::string bad("User\0Data", 9);
  LogCapture log;
  EXPECT_FALSE(store.Set(bad, "lost"));
  EXPECT_TRUE(log.HasError("NUL"));
  EXPECT_FALSE(store.Has(bad));
  EXPECT_EQ(store.Get(bad), std::nullopt);
  // Unlike a key that is merely absent, a refused key makes Remove report failure.
  EXPECT_FALSE(store.Remove(bad));
  EXPECT_EQ(store.Get("User"), "kept");
  EXPECT_EQ(store.Keys(), std::vector<std::string>{"User"});
}

TYPED_TEST(KeyValueStoreContract, SetManyWritesAllOrNothing) {
  auto& store = *this->_store;
  ASSERT_TRUE(store.Set("User", "old user"));
  ASSERT_TRUE(store.Set("Save", "old save"));
  // An empty batch counts as success.
  EXPECT_TRUE(store.SetMany({}));

  // One entry refused: none of the batch is written, not even the entries before it.
  LogCapture log;
  EXPECT_FALSE(store.SetMany(
      {{"User", "new user"}, {std::string("Bad\0Key", 7), "x"}, {"Save", "new save"}}));
  EXPECT_TRUE(log.HasError("NUL"));
  EXPECT_EQ(store.Get("User"), "old user");
  EXPECT_EQ(store.Get("Save"), "old save");

  ASSERT_TRUE(store.SetMany({{"User", "new user"}, {"Save", "new save"}, {"Extra", ""}}));
  EXPECT_EQ(store.Get("User"), "new user");
  EXPECT_EQ(store.Get("Save"), "new save");
  // A missing key would compare unequal to "", so this also proves that the empty value was
  // stored.
  EXPECT_EQ(store.Get("Extra"), "");
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"Extra", "Save", "User"}));
}

}  // namespace
}  // namespace fc
