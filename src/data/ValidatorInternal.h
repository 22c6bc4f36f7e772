// Shared pieces of the table validator: the tables in use and the finding collector.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "src/data/Validator.h"

namespace game::validate {

using Json = nlohmann::json;

enum class TableKind { Level, Gem, Boss };

// One table as the game would load it.
struct Table {
  TableKind kind = TableKind::Level;
  std::string file;  // name used in findings
  Json sheets;       // object: sheet name -> array of row objects (shape already checked)
  bool custom = false;

  const Json* Sheet(const std::string& name) const {
    if (!sheets.is_object()) return nullptr;
    auto it = sheets.find(name);
    return it == sheets.end() ? nullptr : &*it;
  }
};

// Keeps the first findings of a report and counts every one.
class Findings {
 public:
  Findings(ValidationReport& out, size_t keep) : out_(out), keep_(keep) {}
  void Add(FindingSeverity s, const std::string& file, const std::string& sheet, int row,
           std::optional<int32_t> lv, const std::string& column, const std::string& message) {
    switch (s) {
      case FindingSeverity::Error: ++out_.errors; break;
      case FindingSeverity::Warning: ++out_.warnings; break;
      case FindingSeverity::Note: ++out_.notes; break;
    }
    if (out_.findings.size() < keep_)
      out_.findings.push_back({s, file, sheet, row, lv, column, message});
    else
      ++out_.omitted;
  }
  void FileError(const std::string& file, const std::string& message) {
    Add(FindingSeverity::Error, file, "", -1, std::nullopt, "", message);
  }

 private:
  ValidationReport& out_;
  size_t keep_;
};

// The sheets each table manager reads.
std::vector<std::string> SheetsOf(TableKind kind);

// Row checks of one table, and the checks across tables (levels played vs rows present).
void CheckLevelTable(const Table& t, Findings& f);
void CheckGemTable(const Table& t, Findings& f);
void CheckBossTable(const Table& t, Findings& f);
void CheckAcross(const Table& level, const Table& gem, const Table& boss, const Json* config,
                 Findings& f);
void CheckConfig(const Json& config, const ValidationOptions& options, Findings& f);

}  // namespace game::validate
