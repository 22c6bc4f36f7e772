// The types a sheet column can hold and the values the converter produces for them: the small
// type system that stands in for run-time type information when cells become row members.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace game {

enum class RSDKind { Int32, Int64, Float, Double, Bool, String, Enum, List, Other };

// A column's type. Lists hold scalars (a cell "1,2,3" becomes three elements); enumerations carry
// their member names; `Other` names a type the default converter has no conversion for.
struct RSDType {
  RSDKind kind = RSDKind::String;
  std::string name;                        // as shown in messages ("Int32", "List<Int32>")
  std::shared_ptr<const RSDType> element;  // List only
  std::vector<std::pair<std::string, int64_t>> members;  // Enum only, in declaration order

  static RSDType Int32() { return {RSDKind::Int32, "Int32", nullptr, {}}; }
  static RSDType Int64() { return {RSDKind::Int64, "Int64", nullptr, {}}; }
  static RSDType Float() { return {RSDKind::Float, "Single", nullptr, {}}; }
  static RSDType Double() { return {RSDKind::Double, "Double", nullptr, {}}; }
  static RSDType Bool() { return {RSDKind::Bool, "Boolean", nullptr, {}}; }
  static RSDType String() { return {RSDKind::String, "String", nullptr, {}}; }
  static RSDType List(const RSDType& element) {
    return {RSDKind::List, "List<" + element.name + ">", std::make_shared<RSDType>(element), {}};
  }
  static RSDType Enum(std::string name, std::vector<std::pair<std::string, int64_t>> members) {
    return {RSDKind::Enum, std::move(name), nullptr, std::move(members)};
  }
  static RSDType Other(std::string name) { return {RSDKind::Other, std::move(name), nullptr, {}}; }
};

// A converted cell. Enumerations arrive as their integer value; a value of a type without a
// converter is empty (monostate), which leaves the member as constructed.
struct RSDValue {
  std::variant<std::monostate, int32_t, int64_t, float, double, bool, std::string,
               std::vector<RSDValue>>
      v;

  RSDValue() = default;
  template <class T>
  requires(!std::is_same_v<std::decay_t<T>, RSDValue>) RSDValue(T value) : v(std::move(value)) {}

  friend bool operator==(const RSDValue&, const RSDValue&) = default;

  bool Empty() const { return std::holds_alternative<std::monostate>(v); }
  // The text of the value, used for row ids: integers in decimal, booleans as "true"/"false",
  // lists joined with ",".
  std::string ToText() const;
};

}  // namespace game
