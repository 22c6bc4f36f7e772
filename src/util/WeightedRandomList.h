// A list of items with integer weights: a pick returns an item with probability weight / total
// weight, and the items stay readable in the order they were added.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace game {

template <class T>
class WeightedRandomList {
 public:
  // A weight below 1 counts as 1: every added item can be drawn.
  void Add(T item, int32_t weight) {
    _entries.push_back({std::move(item), std::max<int32_t>(weight, 1)});
  }
  void Clear() { _entries.clear(); }
  int Count() const { return static_cast<int>(_entries.size()); }
  bool Empty() const { return _entries.empty(); }
  // The item added `index`-th (0-based); the caller keeps the index below Count().
  const T& At(int index) const { return _entries[static_cast<size_t>(index)].item; }
  int32_t WeightAt(int index) const { return _entries[static_cast<size_t>(index)].weight; }
  int64_t TotalWeight() const {
    int64_t total = 0;
    for (const auto& e : _entries) total += e.weight;
    return total;
  }

  // The index of the item a roll of `r` in [0, TotalWeight()) lands on: items take consecutive
  // ranges of the roll in insertion order, each as wide as its weight.
  int IndexForRoll(int64_t r) const {
    for (size_t i = 0; i < _entries.size(); ++i) {
      if (r < _entries[i].weight) return static_cast<int>(i);
      r -= _entries[i].weight;
    }
    return Count() - 1;
  }
  // A weighted draw from the run's random source; -1 when the list is empty.
  int PickIndex() const {
    if (_entries.empty()) return -1;
    const int64_t total = TotalWeight();
    // Totals fit an int (weights are 32-bit and the lists are a few prizes long), so the draw
    // uses the engine's integer range.
    const int r = fc::Random::Range(0, static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    return IndexForRoll(r);
  }
  // The caller keeps the list non-empty.
  const T& Pick() const { return At(PickIndex()); }

 private:
  struct Entry {
    T item;
    int32_t weight;
  };
  std::vector<Entry> _entries;
};

}  // namespace game
