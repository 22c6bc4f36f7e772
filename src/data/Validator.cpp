/*
 * Checks the game's tables and configuration and reports what it finds, as text or as JSON.
 * Validate reads the custom texts first, then the shipped asset for each kind that no usable
 * custom text replaced, then the configuration. LoadTable turns each text into a Table of parsed
 * sheets, whose rows are checked at once; the checks across tables come last because they need all
 * three. Problems are collected in one Findings object that writes into the report, and a broken
 * file does not stop the others from being checked.
 */
#include "src/data/Validator.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "engine/core/JsonText.h"
#include "src/data/DATA_RESOURCES.h"
#include "src/data/ValidatorInternal.h"
#include "src/data/rsd/RSDAsset.h"
#include "src/data/rsd/RSDSerializer.h"

namespace game {

using validate::Findings;
using validate::Json;
using validate::Table;
using validate::TableKind;

namespace {

// Both output forms of RunValidate use these words.
const char* SeverityName(FindingSeverity s) {
  switch (s) {
    case FindingSeverity::Error: return "error";
    case FindingSeverity::Warning: return "warning";
    case FindingSeverity::Note: return "note";
  }
  return "error";
}

// The name serves twice: as the file name of the shipped asset, with ".json" added, and as the
// table's name in findings.
const char* AssetOf(TableKind k) {
  switch (k) {
    case TableKind::Level: return DATA_RESOURCES::LEVEL_RSD_ASSET;
    case TableKind::Gem: return DATA_RESOURCES::GEM_RSD_ASSET;
    case TableKind::Boss: return DATA_RESOURCES::BOSS_RSD_ASSET;
  }
  return "";
}

// The row type an asset has to declare for a sheet. The texts must equal the kRSDName of the row
// classes, since LoadTable compares them with the descriptor's target class. The caller passes
// names from SheetsOf(k), so the last return of the Gem case stands for the one sheet left,
// Reward. Both the economy and the boss table use EarnDOB for their Earn sheet.
const char* RowTypeOf(TableKind k, const std::string& sheet) {
  switch (k) {
    case TableKind::Level: return "LevelDOB";
    case TableKind::Gem:
      if (sheet == "Cost") return "CostDOB";
      if (sheet == "Earn") return "EarnDOB";
      if (sheet == "Offline") return "OfflineDOB";
      return "RewardDOB";
    case TableKind::Boss: return sheet == "Boss" ? "BossDOB" : "EarnDOB";
  }
  return "";
}

// Gives nothing when the path is not a regular file (a folder, for example) or cannot be opened.
// An empty file is not a failure: it gives an empty text, which the JSON check reports later.
std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(p, ec);
  if (ec) return std::nullopt;
  // Binary mode keeps line ends untranslated, so the bytes read match the size taken above.
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  // Read straight into a buffer of the file's size: a table of a hundred megabytes is held once.
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Cuts the buffer to what was really read, in case the file became shorter after its size was
  // taken.
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// The table kind a text of sheets belongs to, from its sheet names.
std::optional<TableKind> KindOf(const Json& sheets, std::string* why) {
  // Earn is left out of the count because the economy and the boss table both have a sheet of that
  // name. Cost with Earn is therefore Gem and Boss with Earn is Boss, while Level with Cost counts
  // 2 kinds and is refused.
  bool level = sheets.contains("Level"), boss = sheets.contains("Boss");
  bool gem = sheets.contains("Cost") || sheets.contains("Offline") || sheets.contains("Reward");
  int kinds = int(level) + int(boss) + int(gem);
  if (kinds > 1) {
    *why = "it holds sheets of more than one table (Level, Boss, Cost/Offline/Reward)";
    return std::nullopt;
  }
  if (level) return TableKind::Level;
  if (boss) return TableKind::Boss;
  if (gem) return TableKind::Gem;
  *why = sheets.contains("Earn")
             ? "an Earn sheet alone belongs to the economy or the boss table; add the others"
             : "it holds no sheet of a game table (Level, Cost, Earn, Offline, Reward, Boss)";
  return std::nullopt;
}

// Checks that the parsed sheets have the shape the parser accepts and every sheet the manager
// reads, and finds their table's kind when it is not known. False after an error.
bool CheckSheets(const Json& sheets, TableKind* kind, bool kindKnown, const std::string& file,
                 Findings& f, bool custom) {
  const std::string rejected = custom ? "; the game rejects it and keeps the shipped table" : "";
  // A discarded value is what a failed parse leaves behind. It is not an object either, so it is
  // tested again inside to choose the right message.
  if (sheets.is_discarded() || !sheets.is_object()) {
    f.FileError(file, std::string(sheets.is_discarded() ? "the text is not JSON"
                                                        : "the text is not an object of sheets") +
                          rejected);
    return false;
  }
  if (!kindKnown) {
    std::string why;
    auto k = KindOf(sheets, &why);
    if (!k) {
      f.FileError(file, "cannot tell which table this is: " + why);
      return false;
    }
    *kind = *k;
  }
  // This has to follow the detection of the kind, which decides the sheets to check. An empty
  // result means the shape is accepted.
  if (auto bad = RSDSerializerDefaultLit::CheckShape(sheets, validate::SheetsOf(*kind));
      !bad.empty()) {
    f.FileError(file, bad + rejected);
    return false;
  }
  return true;
}

// A table from a file: a whole sheet-data asset, or a text of sheets as the remote configuration
// would hand it over. Each text is parsed once: the file, and for an asset the sheet data it
// carries. Returns false after an error that makes the game keep the shipped table.
bool LoadTable(const std::string& text, const std::string& file, bool custom,
               std::optional<TableKind> expected, Table& out, Findings& f) {
  Json doc = fc::ParseJson(text);
  // An asset carries the descriptors of its sheets in "_sheets" and their data in
  // "_cachedJsonData"; either member makes the file an asset.
  const bool asset =
      doc.is_object() && (doc.contains("_sheets") || doc.contains("_cachedJsonData"));
  // Level is only a placeholder while kindKnown is false; it is replaced before the kind is used.
  TableKind kind = expected.value_or(TableKind::Level);
  bool kindKnown = expected.has_value();
  bool usable = true;
  Json sheets;
  if (asset) {
    if (!doc.contains("_sheets")) {
      f.FileError(file,
                  "the asset has no _sheets (the list of its sheets); the game reads no sheet "
                  "from it");
      return false;
    }
    Json data;
    // The data is moved out and erased before the descriptors are read, so a large table is not
    // copied and FromJson sees only the rest of the asset.
    if (auto it = doc.find("_cachedJsonData"); it != doc.end()) {
      data = std::move(*it);
      doc.erase(it);
    }
    std::string error;
    auto a = RSDAsset::FromJson(doc, file, &error);
    if (a && !data.is_null() && !data.is_string() && !data.is_object())
      error = "_cachedJsonData is neither a text nor an object";
    if (!a || !error.empty()) {
      f.FileError(file, "not a sheet-data asset: " + error);
      return false;
    }
    // A null here means that the member was absent or was itself null; an empty text is treated
    // the same way.
    if (data.is_null() || (data.is_string() && data.get_ref<const std::string&>().empty())) {
      f.FileError(file, "the asset holds no sheet data (_cachedJsonData is empty)");
      return false;
    }
    if (!kindKnown) {
      // Builds an object with the described sheet names as keys and empty arrays as values, so
      // that KindOf can judge an asset by its descriptors before its data is parsed.
      Json names = Json::object();
      for (const auto& s : a->Sheets()) names[s.SheetName()] = Json::array();
      std::string why;
      auto k = KindOf(names, &why);
      if (!k) {
        f.FileError(file, "cannot tell which table this is: " + why);
        return false;
      }
      kind = *k;
      kindKnown = true;
    }
    // The asset's descriptors decide which sheets are read at all, and as which row type.
    for (const auto& name : validate::SheetsOf(kind)) {
      const RSDSheetDesc* d = nullptr;
      for (const auto& s : a->Sheets())
        if (s.SheetName() == name) {
          d = &s;
          break;
        }
      // A missing or wrong descriptor makes the table unusable but does not end the loop, so one
      // run reports the problems of all its sheets.
      if (!d) {
        f.Add(FindingSeverity::Error, file, name, -1, std::nullopt, "",
              "the asset does not describe this sheet");
        usable = false;
      } else if (d->TargetClass() != RowTypeOf(kind, name)) {
        f.Add(
            FindingSeverity::Error, file, name, -1, std::nullopt, "",
            fmt::format("the row type is '{}', not '{}'", d->TargetClass(), RowTypeOf(kind, name)));
        usable = false;
      }
    }
    // Frees the rest of the asset before the sheet data is parsed.
    doc = Json();
    // Sheet data stored as text needs a parse of its own; data stored as an object is already
    // parsed and is only moved.
    sheets = data.is_string() ? fc::ParseJson(data.get_ref<const std::string&>()) : std::move(data);
  } else {
    sheets = std::move(doc);
  }
  // Only a plain custom text gets the remark that the game rejects it, so an asset file passes
  // false here even when it was given as a custom file.
  if (!CheckSheets(sheets, &kind, kindKnown, file, f, custom && !asset)) return false;
  out.kind = kind;
  // Setting the file name also tells the caller that the kind is known and the sheets can be
  // checked. Every earlier return leaves it empty, and Validate skips such a table. A false result
  // with the name set means that the rows can still be checked but the table has errors.
  out.file = file;
  out.sheets = std::move(sheets);
  out.custom = custom;
  for (const auto& name : validate::SheetsOf(kind))
    if (!out.sheets.contains(name)) {
      f.Add(FindingSeverity::Error, file, name, -1, std::nullopt, "",
            custom ? "the sheet is missing; the game rejects this text and keeps the shipped table"
                   : "the sheet is missing; its table is empty");
      usable = false;
    }
  return usable;
}

void CheckRows(const Table& t, Findings& f) {
  switch (t.kind) {
    case TableKind::Level: validate::CheckLevelTable(t, f); break;
    case TableKind::Gem: validate::CheckGemTable(t, f); break;
    case TableKind::Boss: validate::CheckBossTable(t, f); break;
  }
}

}  // namespace

// Adds only the parts that are set. Without a row the level stands alone, as in "sheet Level Lv
// 7"; with one it goes in brackets after the row. A finding about the whole file has no place part
// and reads "file: message".
std::string ValidationFinding::ToString() const {
  std::string out = file;
  std::string where;
  if (!sheet.empty()) where += "sheet " + sheet;
  if (row >= 0) where += (where.empty() ? "" : " ") + fmt::format("row {}", row);
  if (lv)
    where += (where.empty() ? "" : " ") +
             (row >= 0 ? fmt::format("(Lv {})", *lv) : fmt::format("Lv {}", *lv));
  if (!column.empty()) where += (where.empty() ? "" : " ") + std::string("column ") + column;
  if (!where.empty()) out += ": " + where;
  return out + ": " + message;
}

ValidationReport Validate(const std::string& assetsDir, const std::vector<std::string>& files,
                          const ValidationOptions& options) {
  ValidationReport report;
  Findings f(report, options.maxFindings);
  namespace fs = std::filesystem;
  const fs::path root(assetsDir);

  // The three arrays are indexed by the numeric value of TableKind, so the order in kinds must
  // match the enum. CheckAcross below also relies on it when it takes tables 0, 1 and 2 as level,
  // gem and boss.
  Table tables[3];
  std::string customFile[3];  // the custom text in use for each kind, if any
  const TableKind kinds[3] = {TableKind::Level, TableKind::Gem, TableKind::Boss};

  // The custom texts first: a kind given as a file is the table the game would use.
  for (const auto& path : files) {
    auto text = ReadFile(path);
    if (!text) {
      f.FileError(path, "cannot read the file");
      continue;
    }
    Table t;
    bool usable = LoadTable(*text, path, true, std::nullopt, t, f);
    // The raw text is released before the row checks, since only the parsed sheets are needed from
    // here on.
    text.reset();
    if (t.file.empty()) continue;  // not even its kind is known
    // Runs even for an unusable table, so the designer sees the row problems together with the
    // reason for the refusal.
    CheckRows(t, f);
    const int k = static_cast<int>(t.kind);
    // Only a usable text is entered in customFile. If the first Level text is unusable and the
    // second is good, the second is taken and gets no note.
    if (!customFile[k].empty()) {
      // Each text is checked on its own; one table takes only one of them.
      f.Add(FindingSeverity::Note, path, "", -1, std::nullopt, "",
            fmt::format("a second text for the table {}; the checks across tables use {}",
                        AssetOf(t.kind), customFile[k]));
      continue;
    }
    if (!usable) continue;  // rejected by the game: the shipped table stays in use
    customFile[k] = path;
    tables[k] = std::move(t);
  }

  for (int k = 0; k < 3; ++k) {
    if (!customFile[k].empty()) continue;
    const std::string name = AssetOf(kinds[k]);
    auto text = ReadFile(root / "data" / (name + ".json"));
    // A stand-by table with the right name and no sheets. It stays in place when the asset cannot
    // be read or parsed, so CheckAcross still gets a valid object to look into.
    tables[k].kind = kinds[k];
    tables[k].file = name;
    tables[k].sheets = Json::object();
    if (!text) {
      f.FileError(name, "the shipped asset is missing (" +
                            (root / "data" / (name + ".json")).string() + ")");
      continue;
    }
    Table t;
    // The result is not needed: a shipped table has nothing to fall back on, so it is used with
    // whatever sheets it has once its kind and shape are accepted.
    LoadTable(*text, name, false, kinds[k], t, f);
    text.reset();
    if (t.file.empty()) continue;
    tables[k] = std::move(t);
    CheckRows(tables[k], f);
  }

  std::optional<Json> config;
  if (auto text = ReadFile(root / "config" / "GameConfig.json")) {
    Json c = fc::ParseJson(*text);
    if (c.is_object())
      config = std::move(c);
    else
      f.FileError("GameConfig",
                  "the configuration asset is not a JSON object; its checks are skipped");
  } else {
    f.FileError("GameConfig",
                "no configuration asset (config/GameConfig.json): the game has no gacha prizes "
                "and default settings; its checks are skipped");
  }

  // Without a configuration the null pointer makes CheckAcross use its built-in first gacha level.
  // The configuration's own checks are then skipped.
  validate::CheckAcross(tables[0], tables[1], tables[2], config ? &*config : nullptr, f);
  if (config) validate::CheckConfig(*config, options, f);
  return report;
}

std::vector<ValidationFinding> ValidateTables(const std::string& assetsDir,
                                              const std::vector<std::string>& files,
                                              const ValidationOptions& options) {
  return Validate(assetsDir, files, options).findings;
}

// Both forms come from the same report. The text form ends with the totals, which also count the
// findings that were not listed.
int RunValidate(const std::string& assetsDir, const std::vector<std::string>& files, bool json,
                std::ostream& out, const ValidationOptions& options) {
  const ValidationReport report = Validate(assetsDir, files, options);
  const int64_t errors = report.errors, warnings = report.warnings;
  if (json) {
    // The ordered type writes the keys in the order they are set here, which keeps the output
    // stable for readers and comparisons.
    nlohmann::ordered_json doc;
    doc["errors"] = errors;
    doc["warnings"] = warnings;
    doc["findings"] = nlohmann::ordered_json::array();
    for (const auto& x : report.findings) {
      nlohmann::ordered_json j;
      j["severity"] = SeverityName(x.severity);
      j["file"] = x.file;
      // A default-built value is JSON null, so a finding without a sheet, row, level or column
      // still has that key, with null in it. Row 0 is a real position, which is why the row is
      // tested with >= 0.
      j["sheet"] = x.sheet.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(x.sheet);
      j["row"] = x.row >= 0 ? nlohmann::ordered_json(x.row) : nlohmann::ordered_json();
      j["lv"] = x.lv ? nlohmann::ordered_json(*x.lv) : nlohmann::ordered_json();
      j["column"] = x.column.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(x.column);
      j["message"] = x.message;
      j["text"] = x.ToString();
      doc["findings"].push_back(std::move(j));
    }
    doc["omitted"] = report.omitted;
    // Invalid UTF-8 in a quoted cell is written as U+FFFD rather than failing the report.
    out << doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  } else {
    for (const auto& x : report.findings)
      out << SeverityName(x.severity) << ": " << x.ToString() << "\n";
    if (report.omitted > 0)
      out << fmt::format("… and {} more finding{} not listed (the first {} are)\n", report.omitted,
                         report.omitted == 1 ? "" : "s", report.findings.size());
    out << fmt::format("{} error{}, {} warning{}\n", errors, errors == 1 ? "" : "s", warnings,
                       warnings == 1 ? "" : "s");
  }
  // Uses the total and not the listed findings, so an error past maxFindings still gives 1.
  return errors > 0 ? 1 : 0;
}

}  // namespace game
