// A key-value store held in memory only: the store of tests and of runs that must leave no trace.
#pragma once

#include <map>

#include "engine/storage/KeyValueStore.h"

namespace fc {

class MemoryStore : public KeyValueStore {
 public:
  bool Has(const std::string& key) override;
  std::optional<std::string> Get(const std::string& key) override;
  bool Set(const std::string& key, const std::string& value) override;
  // Checks every key first, then stores each entry through Set, so nothing is written when one
  // key is refused.
  bool SetMany(const Batch& entries) override;
  bool Remove(const std::string& key) override;
  std::vector<std::string> Keys() override;

 private:
  // std::map orders by std::string comparison, which is byte order, the same as SQLite's.
  std::map<std::string, std::string> _values;
};

}  // namespace fc
