// A task's field that can live on the tree's blackboard: bound to a variable name it reads and
// writes that variable (so the tasks naming it share the value); unbound it is a plain value of
// the task. Declared with its task, which it reaches the blackboard through:
//   SharedVariable<Ref<GameObject>> target{this};
#pragma once

#include <string>
#include <utility>

#include "engine/bt/Blackboard.h"

namespace fc {

class Task;

class SharedVariableBase {
 public:
  SharedVariableBase(const SharedVariableBase&) = delete;
  SharedVariableBase& operator=(const SharedVariableBase&) = delete;
  virtual ~SharedVariableBase() = default;

  // Binds to the blackboard variable `name`; an empty name unbinds (back to the local value).
  void Bind(std::string name) {
    name_ = std::move(name);
    slotBoard_ = nullptr;
  }
  const std::string& name() const { return name_; }
  bool isShared() const { return !name_.empty(); }

  virtual VariableType type() const = 0;
  // Sets the local value from its text (see ValueText.h); false when the text is not a value.
  virtual bool SetLiteral(const std::string& text) = 0;

 protected:
  explicit SharedVariableBase(Task* owner) : owner_(owner) {}
  // The blackboard of the tree the owning task runs in, or null before the task joins one.
  Blackboard* board() const;
  // The value found last time, while its board holds it: a task joins one tree for its life, so
  // once found the board is the same, and the lookup of the board itself is skipped.
  BlackboardValue* KnownSlot() const {
    return slotBoard_ && slotGeneration_ == slotBoard_->generation() ? slot_ : nullptr;
  }
  // The bound variable's value on `b`, looked up by name once and kept while the board holds
  // it; null while the board has no such variable.
  BlackboardValue* Slot(Blackboard* b) const {
    if (slotBoard_ != b || slotGeneration_ != b->generation()) [[unlikely]] {
      slot_ = b->Find(name_);
      slotBoard_ = slot_ ? b : nullptr;
      slotGeneration_ = b->generation();
    }
    return slot_;
  }

 private:
  Task* owner_;
  std::string name_;
  mutable BlackboardValue* slot_ = nullptr;
  mutable const Blackboard* slotBoard_ = nullptr;
  mutable uint64_t slotGeneration_ = 0;
};

template <class T>
class SharedVariable : public SharedVariableBase {
  static_assert(kIsBlackboardType<T>, "a shared variable holds a blackboard type");

 public:
  explicit SharedVariable(Task* owner, T initial = T{})
      : SharedVariableBase(owner), local_(std::move(initial)) {}

  // The value where it is kept, for a read without a copy; null when a bound variable is missing
  // from the blackboard or holds another type (Get then reads T{}). Valid until the next write.
  const T* Peek() const {
    if (const BlackboardValue* v = KnownSlot()) return std::get_if<T>(v);
    if (isShared()) {
      Blackboard* b = board();
      if (!b) return &local_;
      const BlackboardValue* v = Slot(b);
      return v ? std::get_if<T>(v) : nullptr;
    }
    return &local_;
  }
  // A bound variable missing from the blackboard reads as T{}; writing creates it.
  T Get() const {
    if (const BlackboardValue* v = KnownSlot())
      if (const T* t = std::get_if<T>(v)) return *t;
    if (isShared())
      if (Blackboard* b = board()) {
        if (const BlackboardValue* v = Slot(b))
          if (const T* t = std::get_if<T>(v)) return *t;
        return b->Get<T>(name());  // missing, or of another type (reported there)
      }
    return local_;
  }
  void Set(T value) {
    if (BlackboardValue* v = KnownSlot())
      if (T* t = std::get_if<T>(v)) {
        *t = std::move(value);
        return;
      }
    if (isShared())
      if (Blackboard* b = board()) {
        if (BlackboardValue* v = Slot(b))
          if (T* t = std::get_if<T>(v)) {
            *t = std::move(value);
            return;
          }
        b->Set(name(), BlackboardValue(std::move(value)));
        return;
      }
    local_ = std::move(value);
  }
  SharedVariable& operator=(T value) {
    Set(std::move(value));
    return *this;
  }

  VariableType type() const override { return VariableTypeOf<T>(); }
  bool SetLiteral(const std::string& text) override;

 private:
  T local_;
};

}  // namespace fc

#include "engine/bt/ValueText.h"

namespace fc {

template <class T>
bool SharedVariable<T>::SetLiteral(const std::string& text) {
  if constexpr (std::is_same_v<T, Ref<GameObject>> || std::is_same_v<T, GameObjectList>) {
    (void)text;
    return false;
  } else {
    T v{};
    if (!ParseText(text, v)) return false;
    local_ = std::move(v);
    return true;
  }
}

}  // namespace fc
