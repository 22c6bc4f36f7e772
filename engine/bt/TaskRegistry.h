// Task types by name, so trees can be written as data: the game registers each of its task types
// once (`TaskRegistry::Register<FindTarget>("FindTarget")`), with the fields a tree file may set.
//
// A task type lists its fields in a static Describe:
//   static void Describe(TaskFields<FindTarget>& f) {
//     f.Field("range", &FindTarget::range).Field("target", &FindTarget::target);
//   }
// Plain fields (bool, int, float, std::string, Vec3, AbortType, and any type with a
// `bool ParseText(std::string_view, T&)` found by lookup) take the attribute's text as a value.
// SharedVariable fields take either a value, or "{Name}" to bind to the tree variable Name
// (which must be declared, with the field's type). A base class can share its fields with a
// template Describe that derived types call: `template <class T> static void
// Describe(TaskFields<T>&)`.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/bt/Blackboard.h"
#include "engine/bt/SharedVariable.h"
#include "engine/bt/Task.h"
#include "engine/bt/ValueText.h"

namespace fc {

bool ParseText(std::string_view text, AbortType& out);  // None, Self, LowerPriority, Both

// What a field setter knows of the tree being read: its declared variables.
struct FieldContext {
  const std::map<std::string, VariableType, std::less<>>* variables = nullptr;
};

// Sets a field of a task from its text; false with `error` set when the text does not fit.
using FieldSetter =
    std::function<bool(Task&, const std::string& text, const FieldContext&, std::string& error)>;

struct TaskType {
  std::string name;
  std::function<std::unique_ptr<Task>()> make;
  std::map<std::string, FieldSetter, std::less<>> fields;
};

// Binds or sets a shared field from its attribute text.
bool ApplySharedField(SharedVariableBase& field, const std::string& text, const FieldContext& ctx,
                      std::string& error);

template <class T>
class TaskFields {
 public:
  explicit TaskFields(TaskType& type) : type_(type) {}

  template <class M, class C>
  TaskFields& Field(const std::string& name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the field belongs to another task type");
    if constexpr (std::is_base_of_v<SharedVariableBase, M>) {
      type_.fields[name] = [member](Task& t, const std::string& text, const FieldContext& ctx,
                                    std::string& error) {
        return ApplySharedField(static_cast<T&>(t).*member, text, ctx, error);
      };
    } else {
      static_assert(
          requires(M & m) { ParseText(std::string_view(), m); },
          "no ParseText for this field type; use the Field overload taking a setter");
      type_.fields[name] = [member, name](Task& t, const std::string& text, const FieldContext&,
                                          std::string& error) {
        M value{};
        if (!ParseText(text, value)) {
          error = "\"" + text + "\" is not a valid value for " + name;
          return false;
        }
        static_cast<T&>(t).*member = std::move(value);
        return true;
      };
    }
    return *this;
  }

  // A field with its own parser: `set` returns false when the text does not fit.
  TaskFields& Field(const std::string& name, std::function<bool(T&, const std::string&)> set) {
    type_.fields[name] = [set, name](Task& t, const std::string& text, const FieldContext&,
                                     std::string& error) {
      if (set(static_cast<T&>(t), text)) return true;
      error = "\"" + text + "\" is not a valid value for " + name;
      return false;
    };
    return *this;
  }

  // The raw setter, for fields that need the tree's variables.
  TaskFields& Field(const std::string& name, FieldSetter setter) {
    type_.fields[name] = std::move(setter);
    return *this;
  }

 private:
  TaskType& type_;
};

class TaskRegistry {
 public:
  // Registers (or replaces) the task type T under `name`. The built-in nodes (Sequence, Selector,
  // Parallel, ParallelSelector, Repeater, Inverter, ReturnSuccess, ReturnFailure, UntilSuccess,
  // UntilFailure, HasReceivedEvent, Wait) are always there.
  template <class T>
  static void Register(const std::string& name) {
    static_assert(std::is_base_of_v<Task, T>, "a task type derives from Task");
    static_assert(std::is_default_constructible_v<T>, "a task type is default-constructible");
    auto type = std::make_shared<TaskType>();
    type->name = name;
    type->make = [] { return std::unique_ptr<Task>(Task::New<T>()); };
    if constexpr (requires(TaskFields<T> & f) { T::Describe(f); }) {
      TaskFields<T> fields(*type);
      T::Describe(fields);
    }
    Add(std::move(type));
  }

  static std::shared_ptr<const TaskType> Find(std::string_view name);
  static bool Has(std::string_view name) { return Find(name) != nullptr; }
  // A new task of that type with its default fields, or null (logged) for an unknown name.
  static std::unique_ptr<Task> Create(std::string_view name);
  static std::vector<std::string> Names();  // sorted

 private:
  static void Add(std::shared_ptr<TaskType> type);
};

}  // namespace fc
