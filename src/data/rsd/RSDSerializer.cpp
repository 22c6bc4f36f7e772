/*
 * Parses sheet JSON into typed records in two passes: the first checks the shape of every
 * described sheet, the second builds rows. In the second, each cell goes through RSDCellText to
 * plain text, through the converter to a typed value, and through the column's assign into the
 * record. The record then enters the sheet's RSDRowMap under its id. Shape faults reject the whole
 * text, while a bad cell or a repeated id costs only that cell or row.
 */
#include "src/data/rsd/RSDSerializer.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace game {

namespace {

constexpr const char* kPrefix = "[RSDSerializerDefaultLit] ";

bool EqualsIgnoreCase(const std::string& a, const char* b) {
  size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// A floating-point number that holds an integer (12.0) is written as that integer, so that an
// integer column reads it the same as 12.
std::optional<std::string> RSDCellText(const nlohmann::json& cell) {
  using T = nlohmann::json::value_t;
  switch (cell.type()) {
    case T::string: return cell.get_ref<const std::string&>();
    case T::number_integer: return std::to_string(cell.get<int64_t>());
    // Kept apart from the signed case, since values above the int64_t maximum would come out
    // negative there.
    case T::number_unsigned: return std::to_string(cell.get<uint64_t>());
    case T::number_float: {
      double d = cell.get<double>();
      // Below 1e15 a double holds integers exactly, so "{:.0f}" prints the true digits: 1e3
      // becomes "1000". A value like 0.5 keeps its fraction, which an integer column then fails to
      // parse.
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return fmt::format("{:.0f}", d);
      return fmt::format("{}", d);
    }
    case T::boolean: return cell.get<bool>() ? std::string("true") : std::string("false");
    // Null is a present cell with empty text, so the default converter yields the type's default;
    // an absent cell leaves the member untouched.
    case T::null: return std::string();
    default: return std::nullopt;
  }
}

size_t RSDQuotePrefix(std::string_view text) { return fc::Utf8PrefixLength(text, kRSDQuoteBytes); }

std::string RSDQuoteCell(std::string_view text) {
  const size_t keep = RSDQuotePrefix(text);
  if (keep == text.size()) return fmt::format("\"{}\"", text);
  return fmt::format("\"{}…\" ({} bytes)", text.substr(0, keep), text.size());
}

namespace {

// Writes reason only on failure, so callers read it only when the result is empty.
std::optional<nlohmann::json> ParseText(const std::string& szData, std::string* reason) {
  nlohmann::json root = fc::ParseJson(szData);
  if (root.is_discarded()) {
    *reason = "the text is not JSON";
    return std::nullopt;
  }
  if (!root.is_object()) {
    *reason = "the text is not an object of sheets";
    return std::nullopt;
  }
  return root;
}

// An empty string means the sheet fits. An empty array fits too and gives a sheet without rows.
std::string CheckSheet(const std::string& name, const nlohmann::json& rows) {
  if (!rows.is_array()) return fmt::format("sheet '{}' is not an array of rows", name);
  for (size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].is_object()) return fmt::format("sheet '{}' row {} is not an object", name, i);
  return {};
}

}  // namespace

bool RSDRowMap::Add(std::string id, std::shared_ptr<RSDObject> record) {
  if (byId_.count(id)) return false;
  // Runs before the append, while rows_.size() is still the index the new row will get and id has
  // not been moved from. Indexes stay valid when rows_ reallocates.
  byId_.emplace(id, rows_.size());
  rows_.emplace_back(std::move(id), std::move(record));
  return true;
}

std::shared_ptr<RSDObject> RSDRowMap::Find(const std::string& id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : rows_[it->second].second;
}

RSDSerializerDefaultLit::RSDSerializerDefaultLit(std::shared_ptr<IRSDConverter> converter)
    : _converter(std::move(converter)) {
  if (!_converter) {
    fc::Log::Info("[RSDSerializerDefaultLit] Creating default converter 'RSDConverterDefault' ...");
    _converter = std::make_shared<RSDConverterDefault>();
  }
}

std::string RSDSerializerDefaultLit::CheckShape(const std::string& szData,
                                                const std::vector<std::string>& sheets) {
  std::string reason;
  auto root = ParseText(szData, &reason);
  if (!root) return reason;
  return CheckShape(*root, sheets);
}

std::string RSDSerializerDefaultLit::CheckShape(const nlohmann::json& root,
                                                const std::vector<std::string>& sheets) {
  if (!root.is_object()) return "the text is not an object of sheets";
  for (const auto& name : sheets) {
    auto it = root.find(name);
    // A sheet missing from the text is not a shape fault.
    if (it == root.end()) continue;
    if (auto r = CheckSheet(name, *it); !r.empty()) return r;
  }
  return {};
}

std::optional<RSDSheetMap> RSDSerializerDefaultLit::Deserialize(
    const std::vector<SheetSerializeDesc>& sheetDesc, const std::string& szData) {
  // A text of another shape has no meaning as a table. It is rejected as a whole, before any
  // row is made, so a caller keeps whatever table it had rather than half of a broken one.
  std::string reason;
  auto root = ParseText(szData, &reason);
  if (!root) {
    fc::Log::Error(std::string(kPrefix) + "Deserialize : " + reason);
    return std::nullopt;
  }
  // Finishes before any record exists. Sheets without a descriptor are passed over, so their shape
  // cannot cause a rejection.
  for (const auto& [name, rows] : root->items()) {
    bool described = false;
    for (const auto& d : sheetDesc) described = described || d.SheetName == name;
    if (!described) continue;
    if (auto r = CheckSheet(name, rows); !r.empty()) {
      fc::Log::Error(std::string(kPrefix) + "Deserialize : " + r);
      return std::nullopt;
    }
  }

  RSDSheetMap result;
  for (const auto& [name, rows] : root->items()) {
    const SheetSerializeDesc* desc = nullptr;
    // If two descriptors share a name, the first one decides the row type.
    for (const auto& d : sheetDesc)
      if (d.SheetName == name) {
        desc = &d;
        break;
      }
    if (!desc) continue;
    // Creates the entry even when the row type is unresolved, so the result then lists the sheet
    // with no rows, unlike a sheet absent from the text.
    RSDRowMap& sheet = result[name];
    if (!desc->TargetType) continue;  // unresolved row type: the asset said so when it resolved
    const RSDRowType& type = *desc->TargetType;
    // Worked out once per sheet, as it is the same for every row.
    const auto order = type.VisitOrder();

    for (size_t i = 0; i < rows.size(); ++i) {
      const nlohmann::json& row = rows[i];
      std::shared_ptr<RSDObject> record = type.create();
      std::string id;
      for (const RSDColumn* column : order) {
        auto cell = row.find(column->name);
        // An absent column keeps the value the record's constructor gave it.
        if (cell == row.end()) continue;
        auto text = RSDCellText(*cell);
        if (!text) {
          fc::Log::Warning(
              fmt::format("{}Deserialize : sheet '{}' row {} column '{}' is not a "
                          "string or number; the cell is ignored",
                          kPrefix, name, i, column->name));
          continue;
        }
        RSDValue value = _converter->Convert(*text, column->type);
        // With the default converter this overwrites the constructed value even when the text does
        // not parse: "abc" in an Int32 column stores 0.
        column->assign(*record, value);
        // The id comes from the converted value, not the raw text, so " 007 " in an Int32 column
        // gives the id "7". An empty cell there gives "0", not the row index. If several columns
        // match, such as "Id" and "ID", the last one visited wins.
        if (EqualsIgnoreCase(column->name, "id")) id = value.ToText();
      }
      // Falls back to the zero-based row index when no id column was read or its value has empty
      // text. The index can collide with a real id: a first row with id "1" and a second row
      // without one both claim "1", and the second is skipped.
      if (id.empty()) id = std::to_string(i);
      // Two rows with one id cannot both be found by it. The first keeps the id; the later one
      // is left out, with a warning, so every listed row is also reachable by its id.
      if (!sheet.Add(id, record))
        fc::Log::Warning(
            fmt::format("{}Deserialize : sheet '{}' row {} repeats the id '{}'; the "
                        "row is skipped",
                        kPrefix, name, i, id));
    }
  }
  return result;
}

}  // namespace game
