// The cell converter and the sheet parser.
#include <gtest/gtest.h>

#include "src/data/LevelManager.h"
#include "src/data/rsd/RSDConverter.h"
#include "src/data/rsd/RSDSerializer.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

// Checks how sheet text turns into typed rows at two depths: single cell texts go straight to
// RSDConverterDefault, while whole JSON documents go through RSDSerializerDefaultLit into a map
// from sheet name to rows. The fixture registers ProbeDOB in SetUp, Parse binds that type to one
// sheet name, and Rows casts the parsed records back so that their members can be compared. What
// the converter and parser report is read from the log of the fixture's TestWorld.
enum class Colour { Red = 0, Green = 1, Blue = 2 };

// A row type with a column of every kind, and two id columns: "ID" a property, "Id" a field.
class ProbeDOB : public RSDObject {
 public:
  static constexpr const char* kRSDName = "ProbeDOB";
  static void DescribeColumns(RSDColumns<ProbeDOB>& c) {
    // "Id" is declared ahead of "ID", so a parser that followed declaration order would convert
    // the field first, and the test of the id columns would see "p" instead of "f".
    c.Field("Id", &ProbeDOB::idField)
        .Property("ID", &ProbeDOB::idProperty)
        .Property("N", &ProbeDOB::n)
        .Property("Big", &ProbeDOB::big)
        .Property("F", &ProbeDOB::f)
        .Property("B", &ProbeDOB::b)
        .Property("S", &ProbeDOB::s)
        .Property("L", &ProbeDOB::list)
        .Enum("Colour", &ProbeDOB::colour, "Colour", {{"Red", 0}, {"Green", 1}, {"Blue", 2}})
        .Custom("Thing", &ProbeDOB::thing, RSDType::Other("Thing"));
  }
  std::string idField, idProperty;
  // Seven differs from the 0 that an unparsable cell yields, so a test can tell a skipped cell
  // from one converted to the default. "unset" against the empty string does the same for s.
  int32_t n = 7;  // a member without a cell keeps its constructed value
  int64_t big = 0;
  float f = 0;
  bool b = false;
  std::string s = "unset";
  std::vector<int32_t> list;
  Colour colour = Colour::Red;
  int thing = 0;
};

class ParseTest : public ::testing::Test {
 protected:
  void SetUp() override { type_ = &RSDTypes::Register<ProbeDOB>(); }
  // Builds a new parser per call and asks for a single sheet. The result is empty when the text is
  // rejected, so callers assert on it before dereferencing.
  std::optional<RSDSheetMap> Parse(const std::string& text, const std::string& sheet = "Probe") {
    RSDSerializerDefaultLit parser;
    return parser.Deserialize({{sheet, type_}}, text);
  }
  // Keeps the order of the parsed rows. A sheet missing from the map makes at() throw, and a
  // record of another type would come out as a null pointer.
  std::vector<std::shared_ptr<ProbeDOB>> Rows(const RSDSheetMap& m,
                                              const std::string& sheet = "Probe") {
    std::vector<std::shared_ptr<ProbeDOB>> out;
    for (const auto& [id, rec] : m.at(sheet).Rows())
      out.push_back(std::dynamic_pointer_cast<ProbeDOB>(rec));
    return out;
  }
  // As a member it exists before SetUp runs and before a test body builds a converter or parser
  // whose messages it must hold.
  fc::test::TestWorld world_;
  const RSDRowType* type_ = nullptr;
};

TEST_F(ParseTest, ConvertsCellTextsByColumnType) {
  RSDConverterDefault c;
  struct Case {
    std::string text;
    RSDType type;
    // Spelled with its exact C++ type, since RSDValue is built from it: an Int32 column gives
    // int32_t, but Int64 and Enum columns give int64_t.
    RSDValue expected;
  };
  // The text 2147483648 appears under two types: one above the int32_t maximum, it gives 0 there,
  // yet it fits int64_t unchanged. An undeclared enum name also gives 0, the same value as "Red".
  const std::vector<Case> cases = {
      {"12", RSDType::Int32(), int32_t{12}},
      {" 12 ", RSDType::Int32(), int32_t{12}},
      {"+5", RSDType::Int32(), int32_t{5}},
      {"-5", RSDType::Int32(), int32_t{-5}},
      {"abc", RSDType::Int32(), int32_t{0}},
      {"1.5", RSDType::Int32(), int32_t{0}},
      {"1,000", RSDType::Int32(), int32_t{0}},
      {"+-5", RSDType::Int32(), int32_t{0}},
      {"2147483648", RSDType::Int32(), int32_t{0}},  // overflow does not parse
      {"", RSDType::Int32(), int32_t{0}},
      {"2147483648", RSDType::Int64(), int64_t{2147483648}},
      {"1.5", RSDType::Float(), 1.5f},
      {"x", RSDType::Double(), 0.0},
      {"TRUE", RSDType::Bool(), true},
      {"False", RSDType::Bool(), false},
      {"yes", RSDType::Bool(), false},
      {" a b ", RSDType::String(), std::string(" a b ")},  // no trimming
      {"", RSDType::String(), std::string()},
      {"Blue", RSDType::Enum("Colour", {{"Red", 0}, {"Blue", 2}}), int64_t{2}},
      {"Purple", RSDType::Enum("Colour", {{"Red", 0}, {"Blue", 2}}), int64_t{0}},
  };
  for (const auto& k : cases)
    EXPECT_EQ(c.Convert(k.text, k.type).v, k.expected.v) << k.text << " as " << k.type.name;
}

TEST_F(ParseTest, ListsSplitAtEveryCommaKeepingEmptyPieces) {
  RSDConverterDefault c;
  // Splits into "1", "", "x" and " 3"; the empty and the non-numeric piece both become 0, and the
  // blank before 3 is tolerated as in a single integer cell.
  auto v = c.Convert("1,,x, 3", RSDType::List(RSDType::Int32()));
  std::vector<RSDValue> expected = {int32_t{1}, int32_t{0}, int32_t{0}, int32_t{3}};
  EXPECT_EQ(v.v, RSDValue(expected).v);
  // The trailing comma produces a last, empty piece, and string pieces keep their leading blank.
  auto s = c.Convert("a, b,", RSDType::List(RSDType::String()));
  std::vector<RSDValue> pieces = {std::string("a"), std::string(" b"), std::string()};
  EXPECT_EQ(s.v, RSDValue(pieces).v);
}

TEST_F(ParseTest, TypeWithoutConverterWarnsAndGivesDefault) {
  RSDConverterDefault c;
  EXPECT_TRUE(c.Convert("x", RSDType::Other("Thing")).Empty());
  EXPECT_TRUE(
      world_.log().Contains("[RSDConverter] ConvertValue : Failed to find converter for 'Thing'"));
}

TEST_F(ParseTest, DefaultConverterIsAnnouncedWhenNoneIsGiven) {
  // Constructing the parser is enough to log the message; nothing is parsed here.
  RSDSerializerDefaultLit parser;
  EXPECT_TRUE(world_.log().Contains(
      "[RSDSerializerDefaultLit] Creating default converter 'RSDConverterDefault' ..."));
}

TEST_F(ParseTest, RowsBecomeTypedRecordsInRowOrder) {
  auto m = Parse(R"({"Probe":[
      {"N":"12","Big":"9000000000","F":2.5,"B":"true","S":"x","L":"1,2","Colour":"Green","Extra":1},
      {"N":12,"S":""},
      {"N":"abc","F":"nope"},
      {"N":12.0,"S":null}]})");
  ASSERT_TRUE(m);
  auto rows = Rows(*m);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0]->n, 12);
  // Nine billion is beyond 32 bits, so this fails if the column is narrowed on the way. The member
  // "Extra" in the same row has no column and does not stop the row from loading.
  EXPECT_EQ(rows[0]->big, 9000000000);
  EXPECT_FLOAT_EQ(rows[0]->f, 2.5f);
  EXPECT_TRUE(rows[0]->b);
  EXPECT_EQ(rows[0]->s, "x");
  EXPECT_EQ(rows[0]->list, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(rows[0]->colour, Colour::Green);
  EXPECT_EQ(rows[1]->n, 12);       // a number cell reads like its text
  EXPECT_EQ(rows[1]->s, "");       // an empty cell gives the default
  EXPECT_EQ(rows[2]->n, 0);        // a cell that does not parse gives the default, silently
  EXPECT_EQ(rows[2]->s, "unset");  // no key: the constructed value stays
  EXPECT_EQ(rows[3]->n, 12);       // 12.0 is the integer 12
  // A null cell counts as present and gives the empty default, unlike the missing key in row 2,
  // which leaves "unset".
  EXPECT_EQ(rows[3]->s, "");
  // Without an id column value, rows are keyed by position.
  EXPECT_EQ(m->at("Probe").Rows()[2].first, "2");
}

TEST_F(ParseTest, RowOrderIsKeptWhenLevelsAreNotAscending) {
  // SetUp registers just ProbeDOB, so the level type has to be registered before Find looks it up
  // by name.
  RSDTypes::Register<LevelDOB>();
  RSDSerializerDefaultLit parser;
  auto m = parser.Deserialize({{"Level", RSDTypes::Find("LevelDOB")}},
                              R"({"Level":[{"Lv":5},{"Lv":2},{"Lv":9}]})");
  ASSERT_TRUE(m);
  std::vector<int32_t> lvs;
  for (const auto& [id, rec] : m->at("Level").Rows())
    lvs.push_back(std::dynamic_pointer_cast<LevelDOB>(rec)->Lv);
  EXPECT_EQ(lvs, (std::vector<int32_t>{5, 2, 9}));
}

TEST_F(ParseTest, IdComesFromTheIdColumnPropertiesBeforeFields) {
  // "ID" (a property) is converted first, then "Id" (a field): the field's value names the row.
  auto m = Parse(R"({"Probe":[{"ID":"p","Id":"f"},{"ID":"only"},{"ID":""},{"Id":"f"}]})");
  ASSERT_TRUE(m);
  const auto& rows = m->at("Probe").Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].first, "f");
  EXPECT_EQ(rows[1].first, "only");
  EXPECT_EQ(rows[2].first, "2");  // empty id: the position
  // The fourth row repeats the id "f": it is left out with a warning.
  EXPECT_TRUE(world_.log().Contains("row 3 repeats the id 'f'"));
  // Lookup by id must return the same record object that the row list holds, not an equal copy.
  EXPECT_EQ(m->at("Probe").Find("only"), rows[1].second);
}

TEST_F(ParseTest, UnknownSheetMembersAreSkipped) {
  auto m = Parse(R"({"Probes":[{"N":1}],"Other":"not even an array"})");
  ASSERT_TRUE(m);
  // The requested name is "Probe", so "Probes" does not match it, and the malformed "Other" causes
  // no rejection because nobody asked for that sheet.
  EXPECT_TRUE(m->empty());
}

TEST_F(ParseTest, CellsThatAreNotTextOrNumbersAreIgnored) {
  auto m = Parse(R"({"Probe":[{"N":[1],"S":{"a":1}}]})");
  ASSERT_TRUE(m);
  // Still 7 rather than 0: the array cell is skipped, not converted to the default, and the row
  // itself survives.
  EXPECT_EQ(Rows(*m)[0]->n, 7);
  EXPECT_EQ(Rows(*m)[0]->s, "unset");
  EXPECT_TRUE(world_.log().Contains("column 'N' is not a string or number"));
}

TEST_F(ParseTest, TextsOfAnotherShapeAreRejectedWhole) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // In the last case row 0 is sound, yet the bad row 1 discards the whole text; no partial map is
  // returned.
  const Case cases[] = {
      {"not json", "the text is not JSON"},
      {"[1,2]", "the text is not an object of sheets"},
      {R"({"Probe":{"N":1}})", "sheet 'Probe' is not an array of rows"},
      {R"({"Probe":[{"N":1},3]})", "sheet 'Probe' row 1 is not an object"},
  };
  for (const auto& k : cases) {
    // Without clearing, a reason logged for an earlier case could satisfy the check for this one.
    world_.log().Clear();
    EXPECT_FALSE(Parse(k.text)) << k.text;
    EXPECT_TRUE(
        world_.log().Contains(std::string("[RSDSerializerDefaultLit] Deserialize : ") + k.reason))
        << k.text;
  }
}

}  // namespace
}  // namespace game
