/*
 * Gives converted values their text form, orders a row type's columns for the parser, and holds
 * the process-wide registry of row types. Register and Find share one map under one mutex.
 */
#include "src/data/rsd/RSDObject.h"

#include <fmt/format.h>

namespace game {

std::string RSDValue::ToText() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(int32_t x) const { return std::to_string(x); }
    std::string operator()(int64_t x) const { return std::to_string(x); }
    std::string operator()(float x) const { return fmt::format("{}", x); }
    std::string operator()(double x) const { return fmt::format("{}", x); }
    std::string operator()(bool x) const { return x ? "true" : "false"; }
    std::string operator()(const std::string& x) const { return x; }
    std::string operator()(const std::vector<RSDValue>& x) const {
      std::string out;
      for (size_t i = 0; i < x.size(); ++i) {
        if (i) out += ',';
        out += x[i].ToText();
      }
      return out;
    }
  };
  return std::visit(Visitor{}, v);
}

// The pointers refer into columns, so they are valid only while that vector is neither changed nor
// destroyed.
std::vector<const RSDColumn*> RSDRowType::VisitOrder() const {
  std::vector<const RSDColumn*> order;
  order.reserve(columns.size());
  for (const auto& c : columns)
    if (c.member == RSDMember::Property) order.push_back(&c);
  for (const auto& c : columns)
    if (c.member == RSDMember::Field) order.push_back(&c);
  return order;
}

// The returned pointer outlives the lock because the map owns the row type and no entry is
// removed.
const RSDRowType* RSDTypes::Find(const std::string& name) {
  std::lock_guard lock(Mutex());
  auto it = Map().find(name);
  return it == Map().end() ? nullptr : it->second.get();
}

std::map<std::string, std::shared_ptr<RSDRowType>>& RSDTypes::Map() {
  static std::map<std::string, std::shared_ptr<RSDRowType>> m;
  return m;
}

// Not recursive, and Register holds it while DescribeColumns runs, so a row type's DescribeColumns
// must not call Find or Register.
std::mutex& RSDTypes::Mutex() {
  static std::mutex m;
  return m;
}

}  // namespace game
