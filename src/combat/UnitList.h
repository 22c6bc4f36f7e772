// A list of units: a team's roster, a unit's enemies, the targets of an area blow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace game {

class Unit;

// Reads like a vector of unit references; every change gives the list a new version(), drawn
// from one count of the thread, so no two states of any lists share a version. A reader that
// noted a list's address and version knows, while both still match, that the list holds what it
// read, without comparing its contents. Elements are read through const access; writing one
// goes through the non-const operator[], which counts as a change when it is called.
class UnitList {
 public:
  using value_type = fc::Ref<Unit>;
  using const_iterator = std::vector<value_type>::const_iterator;
  using iterator = const_iterator;

  UnitList() : version_(NextVersion()) {}
  UnitList(std::initializer_list<value_type> units) : units_(units), version_(NextVersion()) {}
  UnitList(const UnitList& other) : units_(other.units_), version_(NextVersion()) {}
  UnitList(UnitList&& other) noexcept : units_(std::move(other.units_)), version_(NextVersion()) {
    other.Changed();
  }
  UnitList& operator=(const UnitList& other) {
    units_ = other.units_;
    Changed();
    return *this;
  }
  UnitList& operator=(UnitList&& other) noexcept {
    units_ = std::move(other.units_);
    Changed();
    other.Changed();
    return *this;
  }

  uint64_t version() const { return version_; }

  size_t size() const { return units_.size(); }
  bool empty() const { return units_.empty(); }
  const_iterator begin() const { return units_.begin(); }
  const_iterator end() const { return units_.end(); }
  const value_type& front() const { return units_.front(); }
  const value_type& back() const { return units_.back(); }
  const value_type& operator[](size_t i) const { return units_[i]; }
  value_type& operator[](size_t i) {
    Changed();
    return units_[i];
  }

  void reserve(size_t n) { units_.reserve(n); }
  void push_back(value_type unit) {
    units_.push_back(std::move(unit));
    Changed();
  }
  template <class... A>
  void emplace_back(A&&... args) {
    units_.emplace_back(std::forward<A>(args)...);
    Changed();
  }
  void clear() {
    if (units_.empty()) return;
    units_.clear();
    Changed();
  }
  // Removes the units `remove` picks, keeping the order of the rest; how many went.
  template <class Pred>
  size_t EraseIf(Pred remove) {
    const size_t removed = std::erase_if(units_, remove);
    if (removed) Changed();
    return removed;
  }

  bool operator==(const UnitList& other) const { return units_ == other.units_; }

 private:
  void Changed() { version_ = NextVersion(); }
  static uint64_t NextVersion() { return ++lastVersion_; }

  std::vector<value_type> units_;
  uint64_t version_;
  static inline thread_local uint64_t lastVersion_ = 0;
};

}  // namespace game
