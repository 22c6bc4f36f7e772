/*
 * Stores named values that each hold one type at a time, and turns text into such values. The
 * variant's index serves as the type tag: Declare and Set compare it, and the messages print its
 * name. ParseValue picks a ParseText overload by type and wraps the result in the variant. The
 * text parsers write their output only on success, and a write of another type through Set leaves
 * the stored value as it was.
 */
#include "engine/bt/Blackboard.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/bt/ValueText.h"
#include "engine/core/Log.h"

namespace fc {

namespace {
// Indexed by VariableType, so the order must match the enum and the variant's alternatives; a
// swapped pair would make each of the two names parse as the other type.
constexpr const char* kTypeNames[] = {"bool", "int",        "float",         "string",
                                      "Vec3", "GameObject", "GameObjectList"};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
}  // namespace

const char* VariableTypeName(VariableType type) { return kTypeNames[static_cast<int>(type)]; }

std::optional<VariableType> ParseVariableType(std::string_view name) {
  for (size_t i = 0; i < std::size(kTypeNames); ++i)
    if (name == kTypeNames[i]) return static_cast<VariableType>(i);
  return std::nullopt;
}

// Each case must return exactly the alternative its type names, because the variant takes its
// index from the returned expression: 0.f gives Float, where 0 would give Int.
BlackboardValue DefaultValue(VariableType type) {
  switch (type) {
    case VariableType::Bool: return false;
    case VariableType::Int: return 0;
    case VariableType::Float: return 0.f;
    case VariableType::String: return std::string();
    case VariableType::Vec3: return Vec3(0.f);
    case VariableType::GameObject: return Ref<GameObject>();
    case VariableType::GameObjectList: return GameObjectList();
  }
  return false;
}

// ---- Blackboard ----

uint64_t Blackboard::NextGeneration() {
  // Unique across boards too: a board made where another was freed is not taken for it.
  static std::atomic<uint64_t> next{1};
  // The increment is atomic, so boards made on different threads still get different numbers.
  return next++;
}

void Blackboard::Declare(const std::string& name, BlackboardValue initial) {
  auto it = values_.find(name);
  if (it == values_.end()) {
    values_.emplace(name, std::move(initial));
    return;
  }
  if (it->second.index() == initial.index()) return;
  Log::Warningf("Blackboard: variable \"{}\" held a {} and is now declared {}; its value is reset",
                name, VariableTypeName(fc::TypeOf(it->second)),
                VariableTypeName(fc::TypeOf(initial)));
  // Assigned in place: the map node stays, so a pointer from Find remains usable but now sees a
  // value of another type.
  it->second = std::move(initial);
}

const BlackboardValue* Blackboard::Find(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

std::optional<VariableType> Blackboard::TypeOf(std::string_view name) const {
  if (const BlackboardValue* v = Find(name)) return fc::TypeOf(*v);
  return std::nullopt;
}

bool Blackboard::Set(const std::string& name, BlackboardValue value) {
  auto it = values_.find(name);
  if (it == values_.end()) {
    values_.emplace(name, std::move(value));
    return true;
  }
  // Numbers are not converted: an int 4 sent to a float variable is refused, so the caller must
  // pass 4.f.
  if (it->second.index() != value.index()) {
    Log::Errorf("Blackboard: variable \"{}\" is a {}; a {} cannot be stored in it", name,
                VariableTypeName(fc::TypeOf(it->second)), VariableTypeName(fc::TypeOf(value)));
    return false;
  }
  it->second = std::move(value);
  return true;
}

std::vector<std::string> Blackboard::Names() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (auto& [k, v] : values_) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

void Blackboard::ReportMismatch(std::string_view name, VariableType wanted,
                                VariableType held) const {
  Log::Errorf("Blackboard: variable \"{}\" is a {}, read as a {}", name, VariableTypeName(held),
              VariableTypeName(wanted));
}

// ---- values as text ----

bool ParseText(std::string_view text, bool& out) {
  text = Trim(text);
  if (text == "true" || text == "True" || text == "1") {
    out = true;
    return true;
  }
  if (text == "false" || text == "False" || text == "0") {
    out = false;
    return true;
  }
  return false;
}

bool ParseText(std::string_view text, int& out) {
  text = Trim(text);
  // from_chars takes a minus sign but no plus, so a leading plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must use up the whole text: "12.5" stops at the point and "7x" at the x, so both
  // are refused. A number too large for int is reported through ec.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  out = v;
  return true;
}

bool ParseText(std::string_view text, float& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also reads "inf" and "nan"; the finite check turns them down.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(v))
    return false;
  out = v;
  return true;
}

bool ParseText(std::string_view text, std::string& out) {
  out = std::string(text);
  return true;
}

bool ParseText(std::string_view text, Vec3& out) {
  Vec3 v(0.f);
  for (int i = 0; i < 3; ++i) {
    size_t comma = text.find(',');
    // A comma must follow the first two parts and not the third. "1, 2, 3" passes, its spaces
    // trimmed by the float parser; "1, 2" fails at i = 1 and "1, 2, 3, 4" at i = 2.
    if ((comma == std::string_view::npos) != (i == 2)) return false;
    if (!ParseText(text.substr(0, comma), v[i])) return false;
    if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
  }
  out = v;
  return true;
}

std::optional<BlackboardValue> ParseValue(VariableType type, std::string_view text,
                                          std::string& error) {
  // The argument's type selects the ParseText overload; its value is only a buffer to be
  // overwritten.
  auto parse = [&](auto value) -> std::optional<BlackboardValue> {
    if (ParseText(text, value)) return BlackboardValue(std::move(value));
    error = fmt::format("\"{}\" is not a {}", text, VariableTypeName(type));
    return std::nullopt;
  };
  switch (type) {
    case VariableType::Bool: return parse(false);
    case VariableType::Int: return parse(0);
    case VariableType::Float: return parse(0.f);
    case VariableType::String: return parse(std::string());
    case VariableType::Vec3: return parse(Vec3(0.f));
    case VariableType::GameObject:
    case VariableType::GameObjectList: break;
  }
  error = fmt::format("a {} cannot be written in a tree; the game sets it at run time",
                      VariableTypeName(type));
  return std::nullopt;
}

}  // namespace fc
