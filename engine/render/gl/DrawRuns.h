// The vertices of one pass of a frame gathered in one array and split into runs, each drawn with
// one state (texture, blending, depth test, clip rectangle …). A new run starts only where the
// state changes, so drawing the runs in order draws every vertex in the order it was added:
// batching never reorders, which keeps blending, overlaps and clipping as the pass laid them out.
// Holds no GL objects, so the batching can be checked without a context.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace fc::gl {

template <class State>
class DrawRuns {
 public:
  struct Run {
    State state;
    size_t first = 0;  // in vertices
    size_t count = 0;
  };

  explicit DrawRuns(size_t floatsPerVertex) : stride_(floatsPerVertex ? floatsPerVertex : 1) {}

  void Clear() {
    floats_.clear();
    runs_.clear();
  }
  // The state of the vertices added from now on.
  void SetState(const State& state) { state_ = state; }
  const State& state() const { return state_; }

  // Room for `vertices` more vertices in the current state: the caller writes their floats at
  // the pointer returned (valid until the next Add).
  float* Add(size_t vertices) {
    size_t first = floats_.size() / stride_;
    if (runs_.empty() || !(runs_.back().state == state_)) runs_.push_back({state_, first, 0});
    runs_.back().count += vertices;
    floats_.resize(floats_.size() + vertices * stride_);
    return floats_.data() + first * stride_;
  }

  bool empty() const { return runs_.empty(); }
  size_t stride() const { return stride_; }
  const std::vector<float>& floats() const { return floats_; }
  const std::vector<Run>& runs() const { return runs_; }

 private:
  size_t stride_;
  State state_{};
  std::vector<float> floats_;
  std::vector<Run> runs_;
};

// The order to draw items in where their order does not show (opaque meshes under the depth
// test): those with equal keys together, so each key is one draw; the groups in the order their
// first item came, the items of a group in their own order. Returns indices into `keys`.
template <class Key>
std::vector<size_t> GroupedOrder(const std::vector<Key>& keys) {
  std::vector<Key> firsts;  // few distinct keys: a linear search beats hashing them
  std::vector<size_t> groupOf(keys.size()), order(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    auto it = std::find(firsts.begin(), firsts.end(), keys[i]);
    groupOf[i] = size_t(it - firsts.begin());
    if (it == firsts.end()) firsts.push_back(keys[i]);
    order[i] = i;
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return groupOf[a] < groupOf[b]; });
  return order;
}

}  // namespace fc::gl
