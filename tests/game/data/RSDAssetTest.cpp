// The sheet-data asset: its file form, loading, the sheet queries and the refresh from the
// sheet-export service (against the fake HTTP client).
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/net/FakeHttpClient.h"
#include "src/data/GemManager.h"
#include "src/data/LevelManager.h"
#include "src/data/rsd/RSDAsset.h"
#include "tests/game/data/DataTestSupport.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

using test::AssetText;

// Follows a sheet-data asset from its file text to typed rows and through a refresh over HTTP.
// FromText reads the descriptors and the cached text, Init sets up the parser and parses that
// text, and GetSheet and GetFromSheet then answer from the parsed rows. PullData needs a client
// from SetHttpClient; it can replace the cached text, the parsed rows or both. Whether Init
// received an owner decides if PullData finishes before it returns or on a later Poll of the fake
// client.
class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Descriptors name their row type as text, so LevelDOB and CostDOB have to be registered
    // before Init parses; a sheet with an unknown type name stays empty.
    RSDTypes::Register<LevelDOB>();
    RSDTypes::Register<CostDOB>();
  }
  // Returns the asset before Init, so each test chooses the owner and can check the state before
  // parsing.
  std::shared_ptr<RSDAsset> Make(const std::string& cached,
                                 const std::string& url = "https://sheets.test/api",
                                 const std::string& id = "sheet-1") {
    auto a = RSDAsset::FromText(
        AssetText({{"Level", "LevelDOB"}, {"Cost", "CostDOB"}}, cached, url, id), "T");
    // An ASSERT cannot be used in a function that returns a value, so a failed read is recorded
    // here and the null pointer goes back to the caller.
    EXPECT_TRUE(a);
    return a;
  }
  bool Has(const std::string& s) { return world_.log().Contains(s); }
  fc::test::TestWorld world_;
};

TEST_F(AssetTest, ReadsTheAssetFileForms) {
  auto a = RSDAsset::FromText(R"({"_serverURL":"u","_spreadsheetId":"i",
      "_sheets":[{"_sheetName":"Level","_targetClass":"LevelDOB","_majorDimension":1}],
      "_cachedJsonData":{"Level":[{"Lv":3}]}})",
                              "X");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->ServerURL(), "u");
  // The file may give the dimension as a number or a name: 1 is read as Columns here, while
  // AssetText writes "Rows".
  EXPECT_EQ(a->Sheets().at(0).MajorDimension(), Dimension::Columns);
  // An embedded object stands for its text.
  EXPECT_TRUE(a->Init(nullptr, nullptr));
  EXPECT_EQ(a->GetSheet<LevelDOB>("Level").at(0)->Lv, 3);

  // In order: a root that is no object, broken JSON, _sheets that is no list, a descriptor without
  // _targetClass, an unknown dimension name, and cached data that is neither text nor an object.
  const char* bad[] = {
      "[]",
      "{",
      R"({"_sheets":3})",
      R"({"_sheets":[{"_sheetName":"L"}]})",
      R"({"_sheets":[{"_sheetName":"L","_targetClass":"T","_majorDimension":"Diagonal"}]})",
      R"({"_sheets":[],"_cachedJsonData":5})"};
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(RSDAsset::FromText(text, "X", &error)) << text;
    // A null result has to come with a reason, since the error text is what tells the caller which
    // part was wrong.
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST_F(AssetTest, InitCreatesTheDefaultParserAndParses) {
  auto a = Make(R"({"Level":[{"Lv":1},{"Lv":2}]})");
  EXPECT_TRUE(a->Init(nullptr, nullptr));
  EXPECT_TRUE(
      Has("[RSDAsset] Init : Initializing default RSD serializer 'RSDSerializerDefaultLit'"));
  EXPECT_EQ(a->GetSheet<LevelDOB>("Level").size(), 2u);
}

TEST_F(AssetTest, FailedLoadsKeepTheRowsParsedBefore) {
  auto a = Make(R"({"Level":[{"Lv":1}]})");
  ASSERT_TRUE(a->Init(nullptr, nullptr));
  // Neither empty nor unreadable text may clear the table: the row from Init must still be there
  // after both failures.
  EXPECT_FALSE(a->DeserializeData(""));
  EXPECT_FALSE(a->DeserializeData("[not sheets]"));
  EXPECT_EQ(a->GetSheet<LevelDOB>("Level").size(), 1u);

  auto fresh = Make("");
  // The text is valid but refused, because the parser is only set up by Init.
  EXPECT_FALSE(fresh->DeserializeData(R"({"Level":[]})"));  // no parser before Init
  EXPECT_TRUE(Has("[RSDAsset] DeserializeData : _serialized is null"));
  EXPECT_FALSE(fresh->Init(nullptr, nullptr));  // empty text
  EXPECT_FALSE(fresh->HasData());
}

TEST_F(AssetTest, SheetQueriesAnswerWithWarningsWhenSomethingIsMissing) {
  auto unparsed = Make(R"({"Level":[{"Lv":1}]})");
  // Drops anything logged while the asset was made, so the size check below counts only messages
  // from the two queries.
  world_.log().Clear();
  EXPECT_TRUE(unparsed->GetSheet<LevelDOB>("Level").empty());
  EXPECT_EQ(unparsed->GetFromSheet<LevelDOB>(std::string("0"), "Level"), nullptr);
  EXPECT_EQ(world_.log().size(), 0u);  // nothing parsed: no message

  // The descriptors ask for "Cost" but the text says "Costs". Init still succeeds, and the
  // mismatch shows only when the sheet is queried.
  auto a = Make(R"({"Level":[{"Lv":1},{"Lv":2},{"Lv":3},{"Lv":4},{"Lv":5}],"Costs":[{"Lv":1}]})");
  ASSERT_TRUE(a->Init(nullptr, nullptr));
  EXPECT_EQ(a->GetFromSheet<LevelDOB>(4, "Level")->Lv, 5);
  EXPECT_EQ(a->GetFromSheet<LevelDOB>(5, "Level"), nullptr);
  EXPECT_EQ(a->GetFromSheet<LevelDOB>(-1, "Level"), nullptr);
  // A text key is the zero-based row position too, not the Lv value: "2" gives the third row,
  // which has Lv 3.
  EXPECT_EQ(a->GetFromSheet<LevelDOB>(std::string("2"), "Level")->Lv, 3);

  EXPECT_TRUE(a->GetSheet<CostDOB>("Cost").empty());  // the text names it "Costs"
  EXPECT_TRUE(Has("[RSDAsset] GetSheet : Cannot to find 'Cost' in cached data ..."));
  EXPECT_EQ(a->GetFromSheet<CostDOB>(std::string("0"), "Cost"), nullptr);
  EXPECT_TRUE(Has("[RSDAsset] GetFromSheet : Cannot to find 'Cost' in cached data ..."));
  EXPECT_EQ(a->GetFromSheet<LevelDOB>(std::string("9"), "Level"), nullptr);
  EXPECT_TRUE(Has("[RSDAsset] GetFromSheet : Cannot to find '9' in 'sheet' ..."));

  // A record of another row type is an error, not a crash.
  EXPECT_TRUE(a->GetSheet<CostDOB>("Level").empty());
  EXPECT_TRUE(Has("is not a CostDOB"));
}

TEST_F(AssetTest, UnknownRowTypeLeavesThatSheetEmpty) {
  auto a = RSDAsset::FromText(AssetText({{"Level", "NoSuchDOB"}}, R"({"Level":[{"Lv":1}]})"), "X");
  // An unknown type does not fail Init as a whole; only that sheet remains without rows.
  ASSERT_TRUE(a->Init(nullptr, nullptr));
  EXPECT_TRUE(Has("Cannot resolve the row type 'NoSuchDOB' of sheet 'Level'"));
  EXPECT_TRUE(a->GetSheet<LevelDOB>("Level").empty());
}

// ---- refresh ----

TEST_F(AssetTest, RefreshAddressNamesEverySheetWithItsDimension) {
  auto a = Make("", "https://sheets.test/api/", "id&x=1");
  // The request lists the sheets in descriptor order as name:dimension pairs joined by commas.
  EXPECT_EQ(a->RequestData(), "Level:Rows,Cost:Rows");
  // The pairs are percent-encoded in the address: a colon becomes %3A and a comma %2C.
  EXPECT_EQ(
      RSDAsset::SheetsAddress("https://sheets.test/api", "abc", a->RequestData()),
      "https://sheets.test/api/getSheets?spreadsheetId=abc&requestData=Level%3ARows%2CCost%3ARows");
  // A slash at the end of the server address is absorbed, so both spellings lead to the same path
  // without a double slash.
  EXPECT_EQ(RSDAsset::SheetsAddress("https://sheets.test/api/", "abc", "L:Columns"),
            "https://sheets.test/api/getSheets?spreadsheetId=abc&requestData=L%3AColumns");
  // The identifier cannot add parameters to the query.
  EXPECT_EQ(RSDAsset::SheetAddress("https://s.test", "id&x=1", "Level"),
            "https://s.test/getData?spreadsheetId=id%26x%3D1&sheetName=Level");
}

struct PullCase {
  const char* name;
  // The flags are independent: cache replaces the stored text, deserialize replaces the parsed
  // rows.
  bool cache, deserialize;
  const char* log;
};

// Deriving from AssetTest gives the parameterised cases the same registered row types and Make
// helper.
class PullTest : public AssetTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(PullTest, AnswerIsCachedAndParsedAsAsked) {
  const auto& p = GetParam();
  fc::FakeHttpClient http;
  auto a = Make(R"({"Level":[{"Lv":1}]})");
  // The rows parsed here are the old state, one level with Lv 1, against which each flag's effect
  // is measured.
  ASSERT_TRUE(a->Init(nullptr, nullptr));
  a->SetHttpClient(&http);
  const std::string url =
      RSDAsset::SheetsAddress(a->ServerURL(), a->SpreadsheetId(), a->RequestData());
  // The service names sheets with their cell range, as in "Level!A1:Z1000". The part from the
  // exclamation mark on must be removed, or no descriptor would match.
  http.Route("GET", url,
             fc::HttpResponse{
                 200, R"({"Level!A1:Z1000":[{"Lv":7},{"Lv":8}],"Cost!A1:Z1000":[]})", "", {}});

  int calls = 0;
  bool result = false;
  ASSERT_TRUE(a->PullData(p.cache, p.deserialize, [&](bool ok) { ++calls, result = ok; }));
  EXPECT_EQ(calls, 1);  // without an owner the request is waited for in place
  EXPECT_TRUE(result);
  EXPECT_TRUE(Has(std::string("[RSDAsset] PullData : ") + p.log));
  // The logged address stops before the query, so the spreadsheet identifier does not appear in
  // this line.
  EXPECT_TRUE(Has("[RSDFetchRequestSync] FetchSheet : 'https://sheets.test/api/getSheets' ..."));
  // This message carries the answer as received, with the cell ranges still in the sheet names.
  EXPECT_TRUE(Has(R"(Fetch Data Success: true {"Level!A1:Z1000":[{"Lv":7})"));

  const std::string cleaned = R"({"Level":[{"Lv":7},{"Lv":8}],"Cost":[]})";
  // With cache alone the text already holds levels 7 and 8 while the sheet still has its one old
  // row; with deserialize alone it is the other way round.
  EXPECT_EQ(a->CachedJsonData(), p.cache ? cleaned : std::string(R"({"Level":[{"Lv":1}]})"));
  EXPECT_EQ(a->GetSheet<LevelDOB>("Level").size(), p.deserialize ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, PullTest,
    ::testing::Values(PullCase{"Deserialize", false, true, "Do not cache, Deserialize"},
                      PullCase{"Cache", true, false, "Cache, Do not deserialize"},
                      PullCase{"Both", true, true, "Cache, Deserialize"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetTest, ShorthandsSetTheFlags) {
  fc::FakeHttpClient http;
  auto a = Make("");
  a->SetHttpClient(&http);
  const std::string url =
      RSDAsset::SheetsAddress(a->ServerURL(), a->SpreadsheetId(), a->RequestData());
  http.Route("GET", url, fc::HttpResponse{200, R"({"Level":[{"Lv":4}]})", "", {}});
  // Init reports failure because there is no text, yet it leaves the parser in place: the parsing
  // pulls below succeed without a second Init.
  EXPECT_FALSE(a->Init(nullptr, nullptr));  // nothing cached yet
  EXPECT_TRUE(a->PullDataAndCache());
  EXPECT_TRUE(Has("[RSDAsset] PullData : Cache, Do not deserialize"));
  // Caching alone stores the text without parsing it, so there are still no rows to query.
  EXPECT_FALSE(a->HasData());
  EXPECT_TRUE(a->PullDataCacheAndDeserialize());
  EXPECT_EQ(a->GetSheet<LevelDOB>("Level").at(0)->Lv, 4);
  bool ok = false;
  // Passing only a callback means parse without caching, as the log line below confirms.
  EXPECT_TRUE(a->PullData([&](bool r) { ok = r; }));
  EXPECT_TRUE(Has("[RSDAsset] PullData : Do not cache, Deserialize"));
  EXPECT_TRUE(ok);
}

TEST_F(AssetTest, FailedRefreshReportsFailureAndKeepsTheData) {
  struct Case {
    fc::HttpResponse response;
    const char* logged;
  };
  // The three stages that can fail: the transfer itself (status 0 with an error text), the
  // server's status, and the content of an answer that arrived with status 200.
  const Case cases[] = {
      {{0, "", "connection refused", {}},
       "[RSDFetchRequestSync] FetchSheet : Server returned 'connection refused'"},
      // An error page is not sheet data, whatever the transfer says.
      {{500, "<html>oops</html>", "", {}},
       "[RSDFetchRequestSync] FetchSheet : Server returned 'HTTP 500'"},
      {{200, "<html>login</html>", "", {}}, "[RSDAsset] PullData : the answer is not sheet data"},
  };
  for (const auto& k : cases) {
    // Client and asset are new in each case, so the routes of one case and the state left by its
    // failure do not carry over.
    fc::FakeHttpClient http;
    auto a = Make(R"({"Level":[{"Lv":1}]})");
    ASSERT_TRUE(a->Init(nullptr, nullptr));
    a->SetHttpClient(&http);
    http.Route("GET", RSDAsset::SheetsAddress(a->ServerURL(), a->SpreadsheetId(), a->RequestData()),
               k.response);
    world_.log().Clear();
    // An optional tells a callback that reported false from one that was never called.
    std::optional<bool> result;
    // The return value only says that the request was made; its failure reaches the caller through
    // the callback.
    EXPECT_TRUE(a->PullData(true, true, [&](bool ok) { result = ok; }));
    EXPECT_EQ(result, std::optional<bool>(false)) << k.logged;
    EXPECT_TRUE(Has(k.logged)) << k.logged;
    // With both flags set a failure must change neither the stored text nor the rows, so the old
    // data stays usable.
    EXPECT_EQ(a->CachedJsonData(), R"({"Level":[{"Lv":1}]})");
    EXPECT_EQ(a->GetSheet<LevelDOB>("Level").at(0)->Lv, 1);
  }
  fc::FakeHttpClient http;
  auto a = Make("");
  a->SetHttpClient(&http);
  http.Route("GET", RSDAsset::SheetsAddress(a->ServerURL(), a->SpreadsheetId(), a->RequestData()),
             fc::HttpResponse{0, "", "timeout", {}});
  // The callback may be null. A failed transfer is still logged, with {} in place of the answer.
  a->PullData(false, false, nullptr);
  EXPECT_TRUE(Has("Fetch Data Success: false {}"));
}

TEST_F(AssetTest, RefreshNeedsAClientAndAnAddress) {
  auto a = Make("");
  // Without a client the call returns false at once, so a caller cannot count on the callback to
  // learn of it.
  EXPECT_FALSE(a->PullData(nullptr));
  fc::FakeHttpClient http;
  auto b = Make("", "");
  b->SetHttpClient(&http);
  EXPECT_FALSE(b->PullData(nullptr));
  // With a client but an empty server address the call is refused before a request goes out.
  EXPECT_TRUE(http.requests().empty());
}

TEST_F(AssetTest, RefreshWithAnOwnerCompletesOnALaterPollWhileTheOwnerLives) {
  world_.OpenScene();
  fc::FakeHttpClient http;
  auto a = Make(R"({"Level":[{"Lv":1}]})");
  auto* owner = fc::GameObject::Create("Owner");
  // Passing an owner here is what turns the later PullData from an in-place wait into a request
  // answered on Poll.
  ASSERT_TRUE(a->Init(owner, nullptr));
  a->SetHttpClient(&http);
  const std::string url =
      RSDAsset::SheetsAddress(a->ServerURL(), a->SpreadsheetId(), a->RequestData());
  http.Route("GET", url, fc::HttpResponse{200, R"({"Level":[{"Lv":9}]})", "", {}});

  int calls = 0;
  ASSERT_TRUE(a->PullData(true, true, [&](bool) { ++calls; }));
  EXPECT_TRUE(
      Has("[RSDFetchRequestAsync] RequestCoroutine : 'https://sheets.test/api/getSheets' ..."));
  // PullData has returned true but nothing has arrived: callers with an owner must not read the
  // new rows until the callback has run.
  EXPECT_EQ(calls, 0);
  http.Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(a->GetSheet<LevelDOB>("Level").at(0)->Lv, 9);

  // The owner gone, the refresh dies with it.
  ASSERT_TRUE(a->PullData(true, true, [&](bool) { ++calls; }));
  // Destroyed while the second request is pending. The following Poll must not run its callback,
  // so the count stays at 1.
  fc::GameObject::DestroyImmediate(owner);
  http.Poll();
  EXPECT_EQ(calls, 1);

  // The asset gone, a late answer does nothing.
  auto* owner2 = fc::GameObject::Create("Owner2");
  auto b = Make("");
  // The result is ignored because empty text makes Init fail; the call is needed to attach the
  // owner.
  b->Init(owner2, nullptr);
  b->SetHttpClient(&http);
  ASSERT_TRUE(b->PullData(true, true, [&](bool) { ++calls; }));
  // Releases the test's handle on the asset while the request is pending and owner2 still lives,
  // which tests the asset's lifetime apart from the owner's. If the pending request kept the asset
  // alive, the callback would run and the count would reach 2.
  b.reset();
  http.Poll();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace game
