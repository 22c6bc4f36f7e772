// The table validator: the shipped assets are clean; every kind of finding on small broken
// fixtures; custom table texts; the text and JSON reports and the exit code.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>

#include "src/data/Validator.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using test::AssetText;

// Runs the table validator over the shipped assets and over small tables written to the test
// directory, then compares its findings with the expected text. Fixture holds a set of tables that
// gives no findings; a test edits one of its texts, ValidatorTest::Write stores the set as assets,
// and Run or RunValidate reads that directory back, so Write has to come first. The BreakCase rows
// drive a parameterised suite, with one edit and one wanted finding per row. Lines joins findings
// into newline-ended text, which serves both for substring searches and as failure output.
std::string Lines(const std::vector<ValidationFinding>& findings) {
  std::string out;
  for (const auto& f : findings) out += f.ToString() + "\n";
  return out;
}

TEST(ValidatorShipped, ShippedAssetsAreClean) {
  // A plain TEST has no fixture to supply the world, so it is created here, ahead of the first
  // validator call.
  fc::test::TestWorld world;
  auto findings = ValidateTables(test::ShippedAssets(), {});
  for (const auto& f : findings) EXPECT_NE(f.severity, FindingSeverity::Error) << f.ToString();
  for (const auto& f : findings) EXPECT_NE(f.severity, FindingSeverity::Warning) << f.ToString();
  std::ostringstream out;
  // RunValidate does its own validation and writes the report to the stream. Its return value is
  // the exit code: 0 here, and 1 in the tests below whose tables hold an error.
  EXPECT_EQ(RunValidate(test::ShippedAssets(), {}, false, out), 0) << out.str();
  EXPECT_NE(out.str().find("0 errors, 0 warnings"), std::string::npos) << out.str();
}

// A small, sound set of tables to break one thing at a time.
struct Fixture {
  // The number of rows decides how many levels are played, so these three rows, Lv 1 to 3 without
  // a gap, require economy rows for the same three levels. The text "R1_1":"M1" occurs once, in
  // level 2, and many break cases search for it; a second, earlier occurrence would move their
  // edits to another row.
  std::string level =
      R"({"Level":[{"Lv":1,"R1_1":"M0","R3_3":"R0"},{"Lv":2,"R1_1":"M1"},{"Lv":3,"R1_3":"M1","R3_3":"R1"}]})";
  // Cost, Earn, Offline and Reward cover levels 1 to 3, matching the level table. GemPerMinute is
  // a quoted decimal integer, unlike the numeric columns beside it, so the break case for it swaps
  // in the text "2.5".
  std::string gem =
      R"({"Cost":[{"Lv":1,"Cost":5,"IncPerUnit":2},{"Lv":2,"Cost":7,"IncPerUnit":2},{"Lv":3,"Cost":9,"IncPerUnit":2}],)"
      R"("Earn":[{"Lv":1,"LoseMin":2,"LoseMax":4,"WinMin":9,"WinMax":12},{"Lv":2,"LoseMin":3,"LoseMax":5,"WinMin":12,"WinMax":15},)"
      R"({"Lv":3,"LoseMin":4,"LoseMax":6,"WinMin":15,"WinMax":19}],)"
      R"("Offline":[{"Lv":1,"GemPerMinute":"1"},{"Lv":2,"GemPerMinute":"1"},{"Lv":3,"GemPerMinute":"2"}],)"
      R"("Reward":[{"Lv":1,"Multiply":2},{"Lv":2,"Multiply":2},{"Lv":3,"Multiply":2}]})";
  // The fight is on level 2, within the three played levels, and the boss Earn sheet has a row for
  // the same Lv. Moving either row to another level breaks that pairing. Template 1 and slot 8 lie
  // inside the accepted ranges 1-5 and 1-15.
  std::string boss =
      R"({"Boss":[{"Lv":2,"C":1,"Id1":1,"Hp1":500,"Dmg1":20,"AtkRate1":1,"Pos1":8}],)"
      R"("Earn":[{"Lv":2,"LoseMin":5,"LoseMax":7,"WinMin":30,"WinMax":40}]})";
  // Twelve prizes fill the twelve cells of the wheel, so turning one into an unknown kind leaves
  // 11. The reward given as the number 1 is accepted beside the named ones. An empty offerAdConfig
  // draws no finding, but a short list does: with offers from unit level 4 to 11 there are 11 - 4
  // + 1 = 8 per race, against 3 entries in the break case.
  std::string config =
      R"({"levelStartShowGacha":2,"minOfferUnitLevel":4,"offerAdConfig":[],"gachaRewards":[)"
      R"({"reward":"Coin","weight":30},{"reward":"MeleeMin","weight":20},{"reward":"CoinX3","weight":8},)"
      R"({"reward":"RangerMin","weight":20},{"reward":1,"weight":30},{"reward":"MeleeMax","weight":4},)"
      R"({"reward":"CoinX3","weight":8},{"reward":"Coin","weight":30},{"reward":"MeleeMin","weight":20},)"
      R"({"reward":"Coin","weight":30},{"reward":"RangerMin","weight":20},{"reward":"RangerMax","weight":4}]})";
};

class ValidatorTest : public test::TablesTest {
 protected:
  // Stores the complete set, so a broken table sits beside sound ones and the checks across tables
  // have their input. Passing false skips the configuration but does not delete one written
  // earlier.
  void Write(const Fixture& x, bool withConfig = true) {
    WriteAsset("LevelRSD", test::LevelSheets(), x.level);
    WriteAsset("FusecraftRSD", test::GemSheets(), x.gem);
    WriteAsset("BossRSD", test::BossSheets(), x.boss);
    if (withConfig) WriteFile("config/GameConfig.json", x.config);
  }
  // The files are custom table texts checked in place of the matching assets; with none given, the
  // assets in the test directory are validated alone.
  std::vector<ValidationFinding> Run(const std::vector<std::string>& files = {}) {
    return ValidateTables(dir_.string(), files);
  }
  static int Count(const std::vector<ValidationFinding>& f, FindingSeverity s) {
    int n = 0;
    for (const auto& x : f) n += x.severity == s;
    return n;
  }
  // Edits the first match, and an empty replacement deletes it. A missing match is a test failure,
  // which stops a case from silently running on the unbroken fixture. ASSERT_NE needs the void
  // return type and leaves just this function, so the caller goes on with the text unchanged.
  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
};

// The baseline for the tests below: where one expects an exact number of findings after a single
// edit, that number holds because the untouched tables contribute none.
TEST_F(ValidatorTest, TheFixtureIsClean) {
  Write(Fixture());
  auto f = Run();
  EXPECT_TRUE(f.empty()) << Lines(f);
}

struct BreakCase {
  const char* name;
  // A pointer to member, so a row of the case table can name which of the four Fixture texts to
  // edit before any Fixture object exists.
  std::string Fixture::*table;
  const char* from;
  const char* to;
  FindingSeverity severity;
  // Compared whole with ToString, which carries no severity prefix, so rewording a message or its
  // location means changing it here too. Long cell texts are quoted up to 40 bytes, then an
  // ellipsis and the full size: twelve times "Gold" shows ten of them and "(48 bytes)".
  const char* finding;
};

class ValidatorFindingTest : public ValidatorTest,
                             public ::testing::WithParamInterface<BreakCase> {};

TEST_P(ValidatorFindingTest, ReportsTheBrokenCell) {
  const auto& k = GetParam();
  Fixture x;
  Replace(x.*k.table, k.from, k.to);
  Write(x);
  auto f = Run();
  bool found = false;
  // One edit can cause several findings, so the wanted one is searched for instead of expecting a
  // single result. A cell changed to "M1x", for instance, also leaves its formation without
  // enemies.
  for (const auto& v : f) found = found || (v.severity == k.severity && v.ToString() == k.finding);
  EXPECT_TRUE(found) << "wanted: " << k.finding << "\ngot:\n" << Lines(f);
  std::ostringstream out;
  // The exit code depends on the full list, not on the wanted finding. DuplicateLv wants a
  // warning, but its edit also leaves three rows with none for Lv 3, so the expected code is taken
  // from the count of errors.
  EXPECT_EQ(RunValidate(dir_.string(), {}, false, out), Count(f, FindingSeverity::Error) ? 1 : 0);
  if (k.severity == FindingSeverity::Error) {
    EXPECT_NE(out.str().find(std::string("error: ") + k.finding), std::string::npos) << out.str();
  }
}

// Rows in the messages count from 0, so "row 1 (Lv 2)" is the second row. The price cases name the
// first number of owned units that leaves the 32-bit range: 100 + 300000 × 7158 = 2147400100 still
// fits, while 7159 units give 2147700100, above 2147483647, and subtracting 4294967296 yields the
// quoted -2147267196. Going below works the other way: -2147483000 - 1000 = -2147484000, and
// adding 4294967296 gives 2147483296.
const BreakCase kBreaks[] = {
    {"BadCellText", &Fixture::level, R"("R1_1":"M1")", R"("R1_1":"M1x")", FindingSeverity::Error,
     R"(LevelRSD: sheet Level row 1 (Lv 2) column R1_1: "M1x" is not a unit)"},
    {"CellAboveTheRoster", &Fixture::level, R"("R1_1":"M1")", R"("R1_1":"M11")",
     FindingSeverity::Error,
     R"(LevelRSD: sheet Level row 1 (Lv 2) column R1_1: "M11" is not a unit: unit levels run from 0 to 10)"},
    {"RaceLetter", &Fixture::level, R"("R1_1":"M1")", R"("R1_1":"m1")", FindingSeverity::Warning,
     R"(LevelRSD: sheet Level row 1 (Lv 2) column R1_1: "m1": the race letter 'm' is neither M nor R; the game reads a Ranger)"},
    {"EmptyFormation", &Fixture::level, R"({"Lv":2,"R1_1":"M1"})", R"({"Lv":2})",
     FindingSeverity::Warning,
     "LevelRSD: sheet Level row 1 (Lv 2): the formation has no enemies; the fight is won at once"},
    {"LevelGap", &Fixture::level, R"("Lv":3,)", R"("Lv":4,)", FindingSeverity::Error,
     "LevelRSD: sheet Level Lv 3: level 3 is played (the table has 3 rows) but no row has Lv 3"},
    {"DuplicateLv", &Fixture::level, R"("Lv":3,)", R"("Lv":2,)", FindingSeverity::Warning,
     "LevelRSD: sheet Level row 2 (Lv 2) column Lv: repeats Lv 2 of row 1; this row is never used"},
    {"LvNotInteger", &Fixture::level, R"("Lv":3,)", R"("Lv":"3a",)", FindingSeverity::Error,
     R"(LevelRSD: sheet Level row 2 column Lv: "3a" is not a 32-bit integer (the game reads 0))"},
    {"MissingCostRow", &Fixture::gem, R"({"Lv":3,"Cost":9,"IncPerUnit":2})",
     R"({"Lv":30,"Cost":9,"IncPerUnit":2})", FindingSeverity::Error,
     "FusecraftRSD: sheet Cost Lv 3: level 3 is played but has no Cost row"},
    {"MissingRewardRow", &Fixture::gem, R"({"Lv":1,"Multiply":2},)", "", FindingSeverity::Error,
     "FusecraftRSD: sheet Reward Lv 1: level 1 is played but has no Reward row"},
    {"WinRangeInverted", &Fixture::gem, R"("WinMin":12,"WinMax":15)", R"("WinMin":15,"WinMax":12)",
     FindingSeverity::Error,
     "FusecraftRSD: sheet Earn row 1 (Lv 2) column WinMax: WinMax 12 is below WinMin 15"},
    {"LoseRangeInverted", &Fixture::gem, R"("LoseMin":3,"LoseMax":5)", R"("LoseMin":5,"LoseMax":3)",
     FindingSeverity::Error,
     "FusecraftRSD: sheet Earn row 1 (Lv 2) column LoseMax: LoseMax 3 is below LoseMin 5"},
    {"GemPerMinute", &Fixture::gem, R"({"Lv":3,"GemPerMinute":"2"})",
     R"({"Lv":3,"GemPerMinute":"2.5"})", FindingSeverity::Error,
     R"(FusecraftRSD: sheet Offline row 2 (Lv 3) column GemPerMinute: "2.5" is not a 32-bit decimal integer (no offline earnings))"},
    {"DuplicateEarnLv", &Fixture::gem, R"({"Lv":3,"LoseMin":4)",
     R"({"Lv":3,"LoseMin":4,"WinMin":1,"WinMax":2},{"Lv":3,"LoseMin":4)", FindingSeverity::Warning,
     "FusecraftRSD: sheet Earn row 3 (Lv 3) column Lv: repeats Lv 3 of row 2; this row is never "
     "used"},
    {"PriceWrapsAtTheFirstUnit", &Fixture::gem, R"({"Lv":2,"Cost":7,"IncPerUnit":2})",
     R"({"Lv":2,"Cost":2147483647,"IncPerUnit":1})", FindingSeverity::Warning,
     "FusecraftRSD: sheet Cost row 1 (Lv 2) column IncPerUnit: Cost 2147483647 + IncPerUnit 1 × 1 "
     "units owned is past the 32-bit range: the game's price wraps to -2147483648, and buying a "
     "unit pays the player"},
    {"PriceWrapsAfterManyUnits", &Fixture::gem, R"({"Lv":2,"Cost":7,"IncPerUnit":2})",
     R"({"Lv":2,"Cost":100,"IncPerUnit":300000})", FindingSeverity::Warning,
     "FusecraftRSD: sheet Cost row 1 (Lv 2) column IncPerUnit: Cost 100 + IncPerUnit 300000 × "
     "7159 units owned is past the 32-bit range: the game's price wraps to -2147267196, and "
     "buying a unit pays the player"},
    {"PriceWrapsBelow", &Fixture::gem, R"({"Lv":2,"Cost":7,"IncPerUnit":2})",
     R"({"Lv":2,"Cost":-2147483000,"IncPerUnit":-1000})", FindingSeverity::Warning,
     "FusecraftRSD: sheet Cost row 1 (Lv 2) column IncPerUnit: Cost -2147483000 + IncPerUnit "
     "-1000 × 1 units owned is past the 32-bit range: the game's price wraps to 2147483296"},
    {"LongBadCellIsQuotedShort", &Fixture::level, R"("R1_1":"M1")",
     R"("R1_1":"M1xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")",
     FindingSeverity::Error,
     R"(LevelRSD: sheet Level row 1 (Lv 2) column R1_1: "M1xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…" (84 bytes) is not a unit)"},
    {"DuplicateBossLvAfterAnUnplayableRow", &Fixture::boss, R"({"Lv":2,"C":1,"Id1":1)",
     R"({"Lv":2,"C":1,"Id1":9,"Hp1":5,"Dmg1":1,"AtkRate1":1,"Pos1":8},{"Lv":2,"C":1,"Id1":1)",
     FindingSeverity::Warning,
     "BossRSD: sheet Boss row 1 (Lv 2) column Lv: repeats Lv 2 of row 0, which the game leaves "
     "out; the game plays this row"},
    {"DuplicateBossLv", &Fixture::boss, R"({"Lv":2,"C":1,"Id1":1)",
     R"({"Lv":2,"C":1,"Id1":2,"Hp1":5,"Dmg1":1,"AtkRate1":1,"Pos1":8},{"Lv":2,"C":1,"Id1":1)",
     FindingSeverity::Warning,
     "BossRSD: sheet Boss row 1 (Lv 2) column Lv: repeats Lv 2 of row 0; this row is never used"},
    {"BossCount", &Fixture::boss, R"("C":1)", R"("C":3)", FindingSeverity::Error,
     "BossRSD: sheet Boss row 0 (Lv 2) column C: C 3 is not 1 or 2 (a row describes one or two "
     "bosses)"},
    {"BossTemplate", &Fixture::boss, R"("Id1":1)", R"("Id1":6)", FindingSeverity::Error,
     "BossRSD: sheet Boss row 0 (Lv 2) column Id1: 6 is not a boss template (1-5)"},
    {"BossSlot", &Fixture::boss, R"("Pos1":8)", R"("Pos1":16)", FindingSeverity::Error,
     "BossRSD: sheet Boss row 0 (Lv 2) column Pos1: 16 is not an enemy slot (1-15)"},
    {"SecondBossSlot", &Fixture::boss, R"("C":1)",
     R"("C":2,"Id2":2,"Hp2":1,"Dmg2":1,"AtkRate2":1,"Pos2":0)", FindingSeverity::Error,
     "BossRSD: sheet Boss row 0 (Lv 2) column Pos2: 0 is not an enemy slot (1-15)"},
    {"BossWithoutEarn", &Fixture::boss, R"("Earn":[{"Lv":2,)", R"("Earn":[{"Lv":3,)",
     FindingSeverity::Error,
     "BossRSD: sheet Boss row 0 (Lv 2): boss level 2 has no row in the boss Earn sheet (no "
     "payout)"},
    {"BossNeverPlayed", &Fixture::boss, R"({"Lv":2,"C":1)", R"({"Lv":9,"C":1)",
     FindingSeverity::Warning,
     "BossRSD: sheet Boss Lv 9: boss level 9 is never played: only levels 1 to 3 are"},
    {"GachaFromLevelOne", &Fixture::config, R"("levelStartShowGacha":2)",
     R"("levelStartShowGacha":1)", FindingSeverity::Error,
     "FusecraftRSD: sheet Earn Lv 0: the gacha on level 1 pays from the Earn row of level 0, which "
     "does not exist"},
    {"FewGachaPrizes", &Fixture::config, R"({"reward":"RangerMax","weight":4})",
     R"({"reward":"Gold","weight":4})", FindingSeverity::Error,
     "GameConfig: column gachaRewards: 11 prizes for the 12 cells of the gacha wheel"},
    {"LongGachaRewardIsQuotedShort", &Fixture::config, R"({"reward":"RangerMax","weight":4})",
     R"({"reward":"GoldGoldGoldGoldGoldGoldGoldGoldGoldGoldGoldGold","weight":4})",
     FindingSeverity::Error,
     R"(GameConfig: column gachaRewards[11]: "GoldGoldGoldGoldGoldGoldGoldGoldGoldGold…" (48 bytes) is not a prize kind (Coin, CoinX3, MeleeMin, MeleeMax, RangerMin, RangerMax))"},
    {"OfferAdsTooShort", &Fixture::config, R"("offerAdConfig":[])", R"("offerAdConfig":[2,3,5])",
     FindingSeverity::Error,
     "GameConfig: column offerAdConfig: 3 entries for 8 offers per race (unit levels 4 to 11)"},
    {"OfferLevelOutOfRange", &Fixture::config, R"("minOfferUnitLevel":4,"offerAdConfig":[])",
     R"("minOfferUnitLevel":-2147483648,"offerAdConfig":[2,3,5,7,9,11,13,15])",
     FindingSeverity::Error,
     "GameConfig: column minOfferUnitLevel: -2147483648 is out of range (1 to 11): the game keeps "
     "4"},
};

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits or underscores, or GoogleTest refuses it.
INSTANTIATE_TEST_SUITE_P(Kinds, ValidatorFindingTest, ::testing::ValuesIn(kBreaks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ValidatorTest, MissingConfigurationIsAnError) {
  // Without it the game has no gacha prizes.
  Write(Fixture(), false);
  auto f = Run();
  // Exactly one finding: the tables are sound, and the checks on prizes and offers are skipped
  // instead of each reporting the absent file.
  ASSERT_EQ(f.size(), 1u) << Lines(f);
  EXPECT_EQ(f[0].severity, FindingSeverity::Error);
  EXPECT_EQ(f[0].ToString(),
            "GameConfig: no configuration asset (config/GameConfig.json): the game has no gacha "
            "prizes and default settings; its checks are skipped");
  std::ostringstream out;
  EXPECT_EQ(RunValidate(dir_.string(), {}, false, out), 1);
}

TEST_F(ValidatorTest, CustomTextsReplaceTheirTable) {
  Write(Fixture());
  // Four levels: the shipped economy has no rows for level 4.
  WriteFile(
      "custom-level.json",
      R"({"Level":[{"Lv":1,"R1_1":"M0"},{"Lv":2,"R1_1":"M0"},{"Lv":3,"R1_1":"M0"},{"Lv":4,"R1_1":"Q"}]})");
  const std::string custom = (dir_ / "custom-level.json").string();
  // The custom level text takes the place of the LevelRSD asset, while the gem and boss assets are
  // still read from the directory. Its four rows make level 4 a played level, which the three-row
  // Cost sheet cannot serve.
  auto f = Run({custom});
  const std::string text = Lines(f);
  // Findings inside a custom text start with the path as it was passed in; findings about an asset
  // start with the asset's name, as in the next check.
  EXPECT_NE(text.find(custom + ": sheet Level row 3 (Lv 4) column R1_1: \"Q\" is not a unit"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("FusecraftRSD: sheet Cost Lv 4: level 4 is played but has no Cost row"),
            std::string::npos)
      << text;

  // A whole asset file is recognised by its descriptors.
  WriteFile("boss-asset.json",
            AssetText(test::BossSheets(), R"({"Boss":[{"Lv":2,"C":5}],"Earn":[{"Lv":2}]})"));
  // No table name is passed along with the file; reporting on column C shows that it was taken for
  // the boss table.
  f = Run({(dir_ / "boss-asset.json").string()});
  EXPECT_NE(Lines(f).find("column C: C 5 is not 1 or 2"), std::string::npos) << Lines(f);
}

TEST_F(ValidatorTest, CustomTextsTheGameWouldRejectAreErrors) {
  Write(Fixture());
  struct Case {
    const char* text;
    const char* finding;
  };
  // An Earn sheet alone is ambiguous because both the gem and the boss table have one. The second
  // case leaves out just Reward, so that is the sheet the message must name. The finding texts
  // begin with a colon because the path is put in front of them.
  const Case cases[] = {
      {"{not json", ": the text is not JSON; the game rejects it and keeps the shipped table"},
      {R"({"Cost":[],"Earn":[],"Offline":[]})",
       ": sheet Reward: the sheet is missing; the game rejects this text and keeps the shipped "
       "table"},
      {R"({"Level":{"Lv":1}})", ": sheet 'Level' is not an array of rows; the game rejects it"},
      {R"({"Earn":[]})", ": cannot tell which table this is: an Earn sheet alone"},
      {R"({"Level":[],"Boss":[]})",
       ": cannot tell which table this is: it holds sheets of more than one table"},
  };
  for (const auto& k : cases) {
    WriteFile("custom.json", k.text);
    const std::string path = (dir_ / "custom.json").string();
    auto f = Run({path});
    EXPECT_NE(Lines(f).find(path + k.finding), std::string::npos) << k.text << "\n" << Lines(f);
    std::ostringstream out;
    // A text that the game would refuse counts as an error, so the exit code is 1 even though the
    // assets in the directory are sound.
    EXPECT_EQ(RunValidate(dir_.string(), {path}, false, out), 1) << k.text;
  }
  // A path that cannot be read becomes a finding like the others and does not end the run.
  auto f = Run({(dir_ / "nope.json").string()});
  EXPECT_NE(Lines(f).find("nope.json: cannot read the file"), std::string::npos);
}

TEST_F(ValidatorTest, TwoCustomTextsForOneTableAreBothChecked) {
  Write(Fixture());
  WriteFile("first.json",
            R"({"Level":[{"Lv":1,"R1_1":"Q"},{"Lv":2,"R1_1":"M0"},{"Lv":3,"R1_1":"M0"}]})");
  WriteFile("second.json",
            R"({"Level":[{"Lv":1,"R1_1":"M0"},{"Lv":2,"R1_1":"Z"},{"Lv":3,"R1_1":"M0"}]})");
  const std::string first = (dir_ / "first.json").string(),
                    second = (dir_ / "second.json").string();
  // The bad cell sits in a different row of each text, so finding both proves that the second file
  // is checked on its own and neither merged nor dropped.
  const std::string text = Lines(Run({first, second}));
  EXPECT_NE(text.find(first + ": sheet Level row 0 (Lv 1) column R1_1: \"Q\" is not a unit"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(second + ": sheet Level row 1 (Lv 2) column R1_1: \"Z\" is not a unit"),
            std::string::npos)
      << text;
  // The order of the arguments matters: the first text for a table is the one that the checks
  // across tables use, and the second is told so by name.
  EXPECT_NE(text.find(second +
                      ": a second text for the table LevelRSD; the checks across "
                      "tables use " +
                      first),
            std::string::npos)
      << text;
}

TEST_F(ValidatorTest, AnAssetWithoutItsSheetListSaysSo) {
  Write(Fixture());
  nlohmann::json asset = nlohmann::json::parse(AssetText(test::LevelSheets(), Fixture().level));
  // The sheet data stays in the asset; just the list naming its sheets goes, which is enough to
  // make the game read none of them.
  asset.erase("_sheets");
  WriteFile("data/LevelRSD.json", asset.dump());
  const std::string text = Lines(Run());
  EXPECT_NE(text.find("LevelRSD: the asset has no _sheets (the list of its sheets); the game "
                      "reads no sheet from it"),
            std::string::npos)
      << text;
  // The absent list must be reported as the cause, without a follow-up finding that the Level
  // sheet is missing.
  EXPECT_EQ(text.find("the sheet is missing"), std::string::npos) << text;
}

TEST_F(ValidatorTest, FindingsPastTheLimitAreCountedNotListed) {
  Fixture x;
  // Every row of a long table has a bad cell: one error each.
  std::string rows;
  // Doubled braces are literal braces to fmt. The rows keep a trailing comma because they are put
  // in front of the remaining rows of the array.
  for (int lv = 1; lv <= 3; ++lv) rows += fmt::format(R"({{"Lv":{},"R1_1":"X{}"}},)", lv, lv);
  Replace(x.level, R"({"Lv":1,"R1_1":"M0","R3_3":"R0"},)", rows);
  // The table now has five rows, Lv 1 to 5, while the economy sheets stop at level 3. The missing
  // rows for levels 4 and 5 add errors, which the exit code checked below relies on.
  Replace(x.level, R"({"Lv":2,"R1_1":"M1"},{"Lv":3,"R1_3":"M1","R3_3":"R1"})",
          R"({"Lv":4,"R1_1":"M1"},{"Lv":5,"R1_1":"M1"})");
  Write(x);
  ValidationOptions options;
  // Runs with the default limit, which has to be large enough to list everything here, since this
  // report is the reference for the capped one.
  const ValidationReport all = Validate(dir_.string(), {}, options);
  options.maxFindings = 2;
  const ValidationReport capped = Validate(dir_.string(), {}, options);
  ASSERT_GT(all.findings.size(), 2u) << Lines(all.findings);
  ASSERT_EQ(capped.findings.size(), 2u);
  EXPECT_EQ(capped.findings[0].ToString(), all.findings[0].ToString());
  EXPECT_EQ(capped.findings[1].ToString(), all.findings[1].ToString());
  // Listed and omitted findings must add up to the full list, while the error and warning totals
  // below do not shrink with the limit.
  EXPECT_EQ(capped.omitted, static_cast<int64_t>(all.findings.size()) - 2);
  EXPECT_EQ(capped.errors, all.errors);
  EXPECT_EQ(capped.warnings, all.warnings);

  std::ostringstream text;
  EXPECT_EQ(RunValidate(dir_.string(), {}, false, text, options), 1);
  // The capped text report says how many findings it left out, and its summary still gives the
  // full number of errors.
  EXPECT_NE(text.str().find(fmt::format("… and {} more findings not listed (the first 2 are)\n",
                                        capped.omitted)),
            std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find(fmt::format("{} errors", all.errors)), std::string::npos);
  std::ostringstream json;
  RunValidate(dir_.string(), {}, true, json, options);
  auto doc = nlohmann::json::parse(json.str());
  EXPECT_EQ(doc["findings"].size(), 2u);
  EXPECT_EQ(doc["omitted"], capped.omitted);
  EXPECT_EQ(doc["errors"], all.errors);
}

TEST_F(ValidatorTest, JsonReportListsEveryFinding) {
  Fixture x;
  Replace(x.level, R"("R1_1":"M1")", R"("R1_1":"M1x")");
  // "X1" has a readable level behind an unknown race letter, so it is a warning, whereas "M1x"
  // cannot be read as a unit and is an error. With the emptied level 2 that makes one error and
  // two warnings.
  Replace(x.level, R"("R1_3":"M1")", R"("R1_3":"X1")");
  Write(x);
  std::ostringstream out;
  EXPECT_EQ(RunValidate(dir_.string(), {}, true, out), 1);
  auto doc = nlohmann::json::parse(out.str());
  // Level 2 loses its only unit to the bad cell, so it is also a formation without enemies.
  EXPECT_EQ(doc["errors"], 1);
  EXPECT_EQ(doc["warnings"], 2);
  ASSERT_EQ(doc["findings"].size(), 3u);
  // The location is split into separate members and the message leaves it out, while "text" holds
  // the complete line with the location in front. The row counts from 0, so row 1 is the one with
  // Lv 2.
  const auto& e = doc["findings"][0];
  EXPECT_EQ(e["severity"], "error");
  EXPECT_EQ(e["file"], "LevelRSD");
  EXPECT_EQ(e["sheet"], "Level");
  EXPECT_EQ(e["row"], 1);
  EXPECT_EQ(e["lv"], 2);
  EXPECT_EQ(e["column"], "R1_1");
  EXPECT_EQ(e["message"], "\"M1x\" is not a unit");
  EXPECT_EQ(
      doc["findings"][1]["text"],
      "LevelRSD: sheet Level row 1 (Lv 2): the formation has no enemies; the fight is won at once");
  // The findings follow the table, so the warning for level 3 comes after both findings for level
  // 2.
  EXPECT_EQ(doc["findings"][2]["severity"], "warning");
  EXPECT_EQ(doc["findings"][2]["column"], "R1_3");
}

TEST_F(ValidatorTest, MissingShippedAssetIsAnError) {
  Write(Fixture());
  // Write has to run first, since it creates the asset that is deleted here; the other tables and
  // the configuration stay in place.
  std::filesystem::remove(dir_ / "data" / "BossRSD.json");
  auto f = Run();
  EXPECT_NE(Lines(f).find("BossRSD: the shipped asset is missing"), std::string::npos) << Lines(f);
}

}  // namespace
}  // namespace game
