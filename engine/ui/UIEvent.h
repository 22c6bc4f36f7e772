// A list of listeners called in the order they were added (click, value-changed, page-changed).
// Listeners may add or remove listeners, or destroy the widget, while it is being invoked: the
// call goes to the listeners present when it started.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fc {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener. An empty function is not added (returns 0).
  int AddListener(Listener fn) {
    if (!fn) return 0;
    int id = next_++;
    listeners_.push_back({id, std::make_shared<Listener>(std::move(fn))});
    return id;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    std::vector<std::shared_ptr<Listener>> now;
    now.reserve(listeners_.size());
    for (auto& e : listeners_) now.push_back(e.fn);
    for (auto& fn : now) (*fn)(args...);
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Listener> fn;  // shared: a running listener outlives its removal
  };
  std::vector<Entry> listeners_;
  int next_ = 1;
};

}  // namespace fc
