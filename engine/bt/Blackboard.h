// The shared variables of one behaviour tree: typed values by name. Tasks of a tree that name the
// same variable see the same value; the game reads and writes them through the Behavior.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace fc {

using GameObjectList = std::vector<Ref<GameObject>>;

// The order of the alternatives is the order of VariableType.
using BlackboardValue =
    std::variant<bool, int, float, std::string, Vec3, Ref<GameObject>, GameObjectList>;

enum class VariableType { Bool, Int, Float, String, Vec3, GameObject, GameObjectList };

// The names used in tree files: "bool", "int", "float", "string", "Vec3", "GameObject",
// "GameObjectList".
const char* VariableTypeName(VariableType type);
std::optional<VariableType> ParseVariableType(std::string_view name);
inline VariableType TypeOf(const BlackboardValue& v) {
  return static_cast<VariableType>(v.index());
}
BlackboardValue DefaultValue(VariableType type);

// A value from what the game has at hand: objects by pointer, texts as C strings.
inline BlackboardValue ToBlackboardValue(GameObject* object) { return Ref<GameObject>(object); }
inline BlackboardValue ToBlackboardValue(const char* text) { return std::string(text); }
template <class T>
BlackboardValue ToBlackboardValue(T&& value) {
  return BlackboardValue(std::forward<T>(value));
}

template <class T>
constexpr bool kIsBlackboardType =
    std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, Vec3> ||
    std::is_same_v<T, Ref<GameObject>> || std::is_same_v<T, GameObjectList>;

namespace detail {
template <class T, class V>
struct AlternativeIndex;
template <class T, class... Ts>
struct AlternativeIndex<T, std::variant<Ts...>> {
  static constexpr size_t value = [] {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    for (size_t i = 0; i < sizeof...(Ts); ++i)
      if (same[i]) return i;
    return sizeof...(Ts);
  }();
};
}  // namespace detail

template <class T>
constexpr VariableType VariableTypeOf() {
  static_assert(kIsBlackboardType<T>, "not a blackboard type");
  return static_cast<VariableType>(detail::AlternativeIndex<T, BlackboardValue>::value);
}

class Blackboard {
 public:
  // Adds a variable with its type and first value. Declaring a name again with the same type
  // keeps its current value (the game may have set it before the tree was built); with another
  // type the old value is replaced and a warning logged.
  void Declare(const std::string& name, BlackboardValue initial);

  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  const BlackboardValue* Find(std::string_view name) const;
  BlackboardValue* Find(std::string_view name) {
    return const_cast<BlackboardValue*>(std::as_const(*this).Find(name));
  }
  // Changes whenever a value found before may be gone (the board was cleared). Values found
  // otherwise stay where they are, so readers may keep a pointer to them meanwhile.
  uint64_t generation() const { return generation_; }
  std::optional<VariableType> TypeOf(std::string_view name) const;

  // The value as T, or T{} when the variable is missing or holds another type (logged: a tree
  // checks its types when it loads, so a mismatch here is a programming error).
  template <class T>
  T Get(std::string_view name) const {
    const BlackboardValue* v = Find(name);
    if (!v) return T{};
    if (const T* t = std::get_if<T>(v)) return *t;
    ReportMismatch(name, VariableTypeOf<T>(), fc::TypeOf(*v));
    return T{};
  }

  // Writes a value. A missing variable is created with the value's type; a variable of another
  // type is left as it is, and the refusal is logged and returned as false.
  bool Set(const std::string& name, BlackboardValue value);
  bool Set(const std::string& name, GameObject* object) {
    return Set(name, Ref<GameObject>(object));
  }
  bool Set(const std::string& name, const char* text) { return Set(name, std::string(text)); }

  std::vector<std::string> Names() const;  // sorted
  size_t size() const { return values_.size(); }
  void Clear() {
    values_.clear();
    generation_ = NextGeneration();
  }

 private:
  void ReportMismatch(std::string_view name, VariableType wanted, VariableType held) const;

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  static uint64_t NextGeneration();
  // Nodes of an unordered_map keep their address while others are added.
  std::unordered_map<std::string, BlackboardValue, Hash, std::equal_to<>> values_;
  uint64_t generation_ = NextGeneration();
};

}  // namespace fc
