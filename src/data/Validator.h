// The designer's check of the game tables (`fusecraft validate`): every case the tables leave
// undefined or the game cannot play, in the shipped assets or in custom table texts, one finding
// per problem naming file, sheet, row and column.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "src/data/GameConfig.h"

namespace game {

enum class FindingSeverity { Error, Warning, Note };

struct ValidationFinding {
  FindingSeverity severity = FindingSeverity::Error;
  std::string file;   // the asset name ("LevelRSD") or the path of a custom text as given
  std::string sheet;  // empty when the finding is about the whole file
  int row = -1;       // position in the sheet, from 0 (the row id); -1 when not about a row
  std::optional<int32_t> lv;
  std::string column;
  std::string message;

  // `LevelRSD: sheet Level row 12 (Lv 13) column R2_3: "M1x" is not a unit`
  std::string ToString() const;
};

struct ValidationOptions {
  // Prize cells of the gacha track in the game scene; every cell needs a prize.
  int gachaCells = GameConfig::kGachaTrackCells;
  // Findings kept in full; the rest are only counted. A broken table of millions of rows has
  // millions of findings, and no one reads past the first screens of them: a thousand keep the
  // report readable and its memory small, and the counts still say how much is wrong.
  size_t maxFindings = 1000;
};

struct ValidationReport {
  std::vector<ValidationFinding> findings;  // the first maxFindings, in the order found
  int64_t errors = 0;                       // every finding counts, kept or not
  int64_t warnings = 0;
  int64_t notes = 0;
  int64_t omitted = 0;  // findings past maxFindings
};

// Checks the tables the game would use: the shipped assets under `assetsDir` ("<dir>/data/*.json",
// configuration from "<dir>/config/GameConfig.json"), each replaced by the custom table text of
// its kind among `files` (a file's kind is recognised by its sheets; a whole asset file works too).
ValidationReport Validate(const std::string& assetsDir, const std::vector<std::string>& files,
                          const ValidationOptions& options = {});
// The kept findings of Validate.
std::vector<ValidationFinding> ValidateTables(const std::string& assetsDir,
                                              const std::vector<std::string>& files,
                                              const ValidationOptions& options = {});

// Writes the findings (one line each, the count of those not listed and a summary, or with
// `json` one JSON document) and returns 0 when there is no error (warnings allowed), 1 otherwise.
int RunValidate(const std::string& assetsDir, const std::vector<std::string>& files, bool json,
                std::ostream& out, const ValidationOptions& options = {});

}  // namespace game
