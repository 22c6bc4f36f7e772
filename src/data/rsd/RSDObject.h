// Row records of sheet data and their column declarations. A row type derives from RSDObject,
// names itself (kRSDName) and declares its columns once, in declaration order, properties before
// fields; the parser and the converter work from that declaration alone.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "src/data/rsd/RSDValue.h"

namespace game {

// The marker every row record carries.
class RSDObject {
 public:
  virtual ~RSDObject() = default;
};

enum class RSDMember { Property, Field };

struct RSDColumn {
  std::string name;  // the column header, matched exactly
  RSDMember member = RSDMember::Property;
  RSDType type;
  std::function<void(RSDObject&, const RSDValue&)> assign;
};

// A row type resolved by name: how to make a record and which columns it has.
struct RSDRowType {
  std::string name;
  std::function<std::shared_ptr<RSDObject>()> create;
  std::vector<RSDColumn> columns;  // declaration order

  // The columns in the order the parser visits them: every property, then every field.
  std::vector<const RSDColumn*> VisitOrder() const;
};

namespace rsd_detail {

template <class M>
struct ColumnTraits;
template <>
struct ColumnTraits<int32_t> {
  static RSDType Type() { return RSDType::Int32(); }
};
template <>
struct ColumnTraits<int64_t> {
  static RSDType Type() { return RSDType::Int64(); }
};
template <>
struct ColumnTraits<float> {
  static RSDType Type() { return RSDType::Float(); }
};
template <>
struct ColumnTraits<double> {
  static RSDType Type() { return RSDType::Double(); }
};
template <>
struct ColumnTraits<bool> {
  static RSDType Type() { return RSDType::Bool(); }
};
template <>
struct ColumnTraits<std::string> {
  static RSDType Type() { return RSDType::String(); }
};
template <class E>
struct ColumnTraits<std::vector<E>> {
  static RSDType Type() { return RSDType::List(ColumnTraits<E>::Type()); }
};

template <class M>
constexpr bool kScalar =
    std::is_same_v<M, int32_t> || std::is_same_v<M, int64_t> || std::is_same_v<M, float> ||
    std::is_same_v<M, double> || std::is_same_v<M, bool> || std::is_same_v<M, std::string>;
template <class M>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

// Stores a converted value into a member of type M; a value of another alternative (which the
// converter never produces for that column) or a member of a type without a conversion leaves
// the member as it is.
template <class M>
void Store(M& target, const RSDValue& value) {
  if constexpr (std::is_enum_v<M>) {
    if (auto p = std::get_if<int64_t>(&value.v)) target = static_cast<M>(*p);
  } else if constexpr (IsVector<M>::value) {
    using E = typename M::value_type;
    if (auto list = std::get_if<std::vector<RSDValue>>(&value.v)) {
      M out;
      for (const auto& item : *list) {
        E e{};
        Store(e, item);
        out.push_back(std::move(e));
      }
      target = std::move(out);
    }
  } else if constexpr (kScalar<M>) {
    if (auto p = std::get_if<M>(&value.v)) target = *p;
  }
}

}  // namespace rsd_detail

// Builds a row type's column table: `Property("Lv", &LevelDOB::Lv)`.
template <class T>
class RSDColumns {
 public:
  explicit RSDColumns(std::vector<RSDColumn>& out) : out_(out) {}

  template <class M>
  RSDColumns& Property(std::string name, M T::*member) {
    return Add(std::move(name), RSDMember::Property, rsd_detail::ColumnTraits<M>::Type(), member);
  }
  template <class M>
  RSDColumns& Field(std::string name, M T::*member) {
    return Add(std::move(name), RSDMember::Field, rsd_detail::ColumnTraits<M>::Type(), member);
  }
  // An enumeration column, read from its member names.
  template <class E>
  RSDColumns& Enum(std::string name, E T::*member, std::string typeName,
                   std::vector<std::pair<std::string, int64_t>> members,
                   RSDMember kind = RSDMember::Property) {
    return Add(std::move(name), kind, RSDType::Enum(std::move(typeName), std::move(members)),
               member);
  }
  // A column of a type the converter cannot read (kept for completeness of a row type).
  template <class M>
  RSDColumns& Custom(std::string name, M T::*member, RSDType type,
                     RSDMember kind = RSDMember::Property) {
    return Add(std::move(name), kind, std::move(type), member);
  }

 private:
  template <class M>
  RSDColumns& Add(std::string name, RSDMember kind, RSDType type, M T::*member) {
    RSDColumn c;
    c.name = std::move(name);
    c.member = kind;
    c.type = std::move(type);
    c.assign = [member](RSDObject& record, const RSDValue& value) {
      rsd_detail::Store(static_cast<T&>(record).*member, value);
    };
    out_.push_back(std::move(c));
    return *this;
  }

  std::vector<RSDColumn>& out_;
};

// Row types by name, as the sheet descriptors' target classes name them.
class RSDTypes {
 public:
  template <class T>
  static const RSDRowType& Register() {
    static_assert(std::is_base_of_v<RSDObject, T>, "a row type derives from RSDObject");
    static_assert(std::is_default_constructible_v<T>,
                  "a row type has a constructor without arguments");
    std::lock_guard lock(Mutex());
    auto& m = Map();
    auto it = m.find(T::kRSDName);
    if (it != m.end()) return *it->second;
    auto type = std::make_shared<RSDRowType>();
    type->name = T::kRSDName;
    type->create = [] { return std::make_shared<T>(); };
    RSDColumns<T> builder(type->columns);
    T::DescribeColumns(builder);
    m.emplace(type->name, type);
    return *type;
  }
  // Null when no row type of that name was registered.
  static const RSDRowType* Find(const std::string& name);

 private:
  static std::map<std::string, std::shared_ptr<RSDRowType>>& Map();
  static std::mutex& Mutex();
};

}  // namespace game
