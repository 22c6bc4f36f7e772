// The parser of sheet data: a JSON text of sheet name -> array of row objects becomes, per sheet,
// the typed row records keyed by row id, in row order.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "src/data/rsd/RSDConverter.h"
#include "src/data/rsd/RSDObject.h"

namespace game {

struct SheetSerializeDesc {
  std::string SheetName;
  const RSDRowType* TargetType = nullptr;
};

// One sheet's rows by id, listed in the order they were added.
class RSDRowMap {
 public:
  using Entry = std::pair<std::string, std::shared_ptr<RSDObject>>;
  // False (and nothing added) when the id is already taken.
  bool Add(std::string id, std::shared_ptr<RSDObject> record);
  std::shared_ptr<RSDObject> Find(const std::string& id) const;
  const std::vector<Entry>& Rows() const { return rows_; }
  size_t size() const { return rows_.size(); }

 private:
  std::vector<Entry> rows_;
  std::unordered_map<std::string, size_t> byId_;
};

using RSDSheetMap = std::map<std::string, RSDRowMap>;

// The text form of a cell as the parser reads it: a string unchanged, a number in decimal, null
// as empty text; empty for arrays and objects, which are not cells.
std::optional<std::string> RSDCellText(const nlohmann::json& cell);

// A cell's text as a message quotes it: in double quotes, and a text longer than
// kRSDQuoteBytes cut to its first bytes (never inside a UTF-8 character) with "…" and its full
// size: "M1x" or "MMMM…" (52428800 bytes). The table loaders and the validator quote alike, so a
// log line and a finding show the same text and one huge cell cannot make either huge.
inline constexpr size_t kRSDQuoteBytes = 40;
std::string RSDQuoteCell(std::string_view text);
// The length of the prefix a quote keeps of `text`: all of it up to kRSDQuoteBytes, else
// kRSDQuoteBytes or a little less, so no UTF-8 character is cut.
size_t RSDQuotePrefix(std::string_view text);

class IRSDSerializer {
 public:
  virtual ~IRSDSerializer() = default;
  // Empty when the text is not of the sheet shape (the reason is logged): a rejected text never
  // yields a partial table.
  virtual std::optional<RSDSheetMap> Deserialize(const std::vector<SheetSerializeDesc>& sheetDesc,
                                                 const std::string& szData) = 0;
};

class RSDSerializerDefaultLit : public IRSDSerializer {
 public:
  // Without a converter the default one is created (and said so in the log).
  explicit RSDSerializerDefaultLit(std::shared_ptr<IRSDConverter> converter = nullptr);

  std::optional<RSDSheetMap> Deserialize(const std::vector<SheetSerializeDesc>& sheetDesc,
                                         const std::string& szData) override;

  // Checks only the shape (an object whose members are arrays of objects) for the given sheet
  // names and returns the first reason the text does not fit, or an empty string.
  static std::string CheckShape(const std::string& szData, const std::vector<std::string>& sheets);
  // The same on a parsed text (an object of sheets).
  static std::string CheckShape(const nlohmann::json& root, const std::vector<std::string>& sheets);

 private:
  std::shared_ptr<IRSDConverter> _converter;
};

}  // namespace game
