// Finding a table row by its level number (the column Lv), exactly or with the nearest row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace game {

// The first row, in sheet order, whose Lv equals `level`; null when none.
template <class Row>
std::shared_ptr<const Row> RowByLevel(const std::vector<std::shared_ptr<Row>>& rows,
                                      int32_t level) {
  for (const auto& r : rows)
    if (r->Lv == level) return r;
  return nullptr;
}

// The row of `level`, or, when the table has none, the nearest row that does exist: the highest
// Lv below `level`, else the lowest Lv above it (the first of equal ones in sheet order). A table
// that stops early thus keeps its last prices and payouts, and a level before the first row
// (level number 0, asked for the level before the first) takes the first one. The stand-in is
// warned about; only an empty table gives null (an error).
template <class Row>
std::shared_ptr<const Row> RowForLevel(const std::vector<std::shared_ptr<Row>>& rows, int32_t level,
                                       const std::string& owner, const char* table) {
  if (auto exact = RowByLevel(rows, level)) return exact;
  if (rows.empty()) {
    fc::Log::Error(owner + ": the " + table + " table is empty; nothing for level " +
                   std::to_string(level));
    return nullptr;
  }
  std::shared_ptr<const Row> below, above;
  for (const auto& r : rows) {
    if (r->Lv < level) {
      if (!below || r->Lv > below->Lv) below = r;
    } else if (!above || r->Lv < above->Lv) {
      above = r;
    }
  }
  auto use = below ? below : above;
  fc::Log::Warning(owner + ": no " + table + " row for level " + std::to_string(level) +
                   "; using the row of level " + std::to_string(use->Lv));
  return use;
}

}  // namespace game
