#include "src/data/Validator.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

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

const char* SeverityName(FindingSeverity s) {
  switch (s) {
    case FindingSeverity::Error: return "error";
    case FindingSeverity::Warning: return "warning";
    case FindingSeverity::Note: return "note";
  }
  return "error";
}

const char* AssetOf(TableKind k) {
  switch (k) {
    case TableKind::Level: return DATA_RESOURCES::LEVEL_RSD_ASSET;
    case TableKind::Gem: return DATA_RESOURCES::GEM_RSD_ASSET;
    case TableKind::Boss: return DATA_RESOURCES::BOSS_RSD_ASSET;
  }
  return "";
}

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

std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The table kind a text of sheets belongs to, from its sheet names.
std::optional<TableKind> KindOf(const Json& sheets, std::string* why) {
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

// Checks that a text of sheets has the shape the parser accepts and every sheet the manager
// reads. Returns the parsed sheets, or null after an error.
std::optional<Json> SheetsOfText(const std::string& text, TableKind* kind, bool kindKnown,
                                 const std::string& file, Findings& f, bool custom) {
  Json sheets = Json::parse(text, nullptr, false);
  if (sheets.is_discarded() || !sheets.is_object()) {
    f.FileError(file, std::string(sheets.is_discarded() ? "the text is not JSON"
                                                        : "the text is not an object of sheets") +
                          (custom ? "; the game rejects it and keeps the shipped table" : ""));
    return std::nullopt;
  }
  if (!kindKnown) {
    std::string why;
    auto k = KindOf(sheets, &why);
    if (!k) {
      f.FileError(file, "cannot tell which table this is: " + why);
      return std::nullopt;
    }
    *kind = *k;
  }
  const auto needed = validate::SheetsOf(*kind);
  if (auto bad = RSDSerializerDefaultLit::CheckShape(text, needed); !bad.empty()) {
    f.FileError(file, bad + (custom ? "; the game rejects it and keeps the shipped table" : ""));
    return std::nullopt;
  }
  return sheets;
}

// A table from a file: a whole sheet-data asset, or a text of sheets as the remote configuration
// would hand it over. Returns false after an error that makes the game keep the shipped table.
bool LoadTable(const std::string& text, const std::string& file, bool custom,
               std::optional<TableKind> expected, Table& out, Findings& f) {
  Json probe = Json::parse(text, nullptr, false);
  bool asset = probe.is_object() && probe.contains("_sheets");
  std::string sheetsText = text;
  TableKind kind = expected.value_or(TableKind::Level);
  bool kindKnown = expected.has_value();
  bool usable = true;
  if (asset) {
    std::string error;
    auto a = RSDAsset::FromText(text, file, &error);
    if (!a) {
      f.FileError(file, "not a sheet-data asset: " + error);
      return false;
    }
    if (a->CachedJsonData().empty()) {
      f.FileError(file, "the asset holds no sheet data (_cachedJsonData is empty)");
      return false;
    }
    sheetsText = a->CachedJsonData();
    if (!kindKnown) {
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
  }
  auto sheets = SheetsOfText(sheetsText, &kind, kindKnown, file, f, custom && !asset);
  if (!sheets) return false;
  out.kind = kind;
  out.file = file;
  out.sheets = std::move(*sheets);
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

}  // namespace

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

std::vector<ValidationFinding> ValidateTables(const std::string& assetsDir,
                                              const std::vector<std::string>& files,
                                              const ValidationOptions& options) {
  std::vector<ValidationFinding> out;
  Findings f(out);
  namespace fs = std::filesystem;
  const fs::path root(assetsDir);

  Table tables[3];
  bool fromCustom[3] = {false, false, false};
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
    if (t.file.empty()) continue;  // not even its kind is known
    const int k = static_cast<int>(t.kind);
    if (fromCustom[k]) {
      f.FileError(path, fmt::format("a second text for the table {}; only one can replace it",
                                    AssetOf(t.kind)));
      continue;
    }
    fromCustom[k] = true;
    switch (t.kind) {
      case TableKind::Level: validate::CheckLevelTable(t, f); break;
      case TableKind::Gem: validate::CheckGemTable(t, f); break;
      case TableKind::Boss: validate::CheckBossTable(t, f); break;
    }
    if (usable)
      tables[k] = std::move(t);
    else
      fromCustom[k] = false;  // rejected by the game: the shipped table stays in use
  }

  for (int k = 0; k < 3; ++k) {
    if (fromCustom[k]) continue;
    const std::string name = AssetOf(kinds[k]);
    auto text = ReadFile(root / "data" / (name + ".json"));
    tables[k].kind = kinds[k];
    tables[k].file = name;
    tables[k].sheets = Json::object();
    if (!text) {
      f.FileError(name, "the shipped asset is missing (" +
                            (root / "data" / (name + ".json")).string() + ")");
      continue;
    }
    Table t;
    LoadTable(*text, name, false, kinds[k], t, f);
    if (t.file.empty()) continue;
    tables[k] = std::move(t);
    switch (kinds[k]) {
      case TableKind::Level: validate::CheckLevelTable(tables[k], f); break;
      case TableKind::Gem: validate::CheckGemTable(tables[k], f); break;
      case TableKind::Boss: validate::CheckBossTable(tables[k], f); break;
    }
  }

  std::optional<Json> config;
  if (auto text = ReadFile(root / "config" / "GameConfig.json")) {
    Json c = Json::parse(*text, nullptr, false);
    if (c.is_object())
      config = std::move(c);
    else
      f.FileError("GameConfig",
                  "the configuration asset is not a JSON object; its checks are skipped");
  } else {
    f.Add(
        FindingSeverity::Note, "GameConfig", "", -1, std::nullopt, "",
        "no configuration asset (config/GameConfig.json); the gacha and offer checks are skipped");
  }

  validate::CheckAcross(tables[0], tables[1], tables[2], config ? &*config : nullptr, f);
  if (config) validate::CheckConfig(*config, options, f);
  return out;
}

int RunValidate(const std::string& assetsDir, const std::vector<std::string>& files, bool json,
                std::ostream& out) {
  const auto findings = ValidateTables(assetsDir, files);
  int errors = 0, warnings = 0;
  for (const auto& x : findings) {
    if (x.severity == FindingSeverity::Error) ++errors;
    if (x.severity == FindingSeverity::Warning) ++warnings;
  }
  if (json) {
    nlohmann::ordered_json doc;
    doc["errors"] = errors;
    doc["warnings"] = warnings;
    doc["findings"] = nlohmann::ordered_json::array();
    for (const auto& x : findings) {
      nlohmann::ordered_json j;
      j["severity"] = SeverityName(x.severity);
      j["file"] = x.file;
      j["sheet"] = x.sheet.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(x.sheet);
      j["row"] = x.row >= 0 ? nlohmann::ordered_json(x.row) : nlohmann::ordered_json();
      j["lv"] = x.lv ? nlohmann::ordered_json(*x.lv) : nlohmann::ordered_json();
      j["column"] = x.column.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(x.column);
      j["message"] = x.message;
      j["text"] = x.ToString();
      doc["findings"].push_back(std::move(j));
    }
    out << doc.dump(2) << "\n";
  } else {
    for (const auto& x : findings) out << SeverityName(x.severity) << ": " << x.ToString() << "\n";
    out << fmt::format("{} error{}, {} warning{}\n", errors, errors == 1 ? "" : "s", warnings,
                       warnings == 1 ? "" : "s");
  }
  return errors > 0 ? 1 : 0;
}

}  // namespace game
