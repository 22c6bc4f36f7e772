// `fusecraft serve`'s cross-promotion API on a loopback port: the list in the shapes the game's
// client asks for, the media folder and nothing outside it, the catalog of the root before the
// shipped one, bad requests refused with a reason and the accepted ones recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/ServeProcess.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Both the expected values and the server's fallback come from this folder of the source tree, so
// the tests follow a change of the sample catalog without edits.
const fs::path kShipped = fs::path(FUSECRAFT_SOURCE_DIR) / "assets/services/crosspromo";

// Reads in binary mode so that image bytes compare exactly. A file that cannot be opened gives an
// empty string, not an error.
std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates the parent folders first, since ofstream does not. The temporary stream closes at the
// end of the statement, so the server's next read sees the whole text; an existing file is
// replaced.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

TEST(CrossPromoServe, AnswersTheClientsRequestsFromTheShippedCatalog) {
  // The root stays empty here, so each answer has to come from the shipped catalog.
  TempDir root, data;
  Serve serve(root.path(), data.path());
  ASSERT_GT(serve.port, 0);
  const json catalog = json::parse(FileText(kShipped / "catalog.json"));
  // The client gets absolute addresses: an entry with media "a.png" must be listed as the server's
  // own URL followed by /crosspromo/media/a.png.
  const std::string mediaBase = serve.url + "/crosspromo/media/";

  // The list as the game's client asks for it by GET (with its query) and by POST.
  httplib::Client client("127.0.0.1", serve.port);
  auto get = client.Get("/crosspromo/crossApps?package_name=com.example.fusecraft&operation=0");
  auto post = client.Post("/crosspromo/crossApps",
                          R"({"package_name":"com.example.fusecraft",)"
                          R"("operation":0})",
                          "application/json");
  // GET and POST must give the same answer, so both go through one set of checks. Each res points
  // to a Result, which is empty when the connection failed; that is why it is tested before its
  // status is read.
  for (const auto* res : {&get, &post}) {
    ASSERT_TRUE(*res);
    ASSERT_EQ((*res)->status, 200) << (*res)->body;
    EXPECT_EQ((*res)->get_header_value("Content-Type"), "application/json");
    json answer = json::parse((*res)->body);
    EXPECT_EQ(answer["success"], true);
    // Stops the test on a wrong count, because indexing a non-const json array past its end would
    // add nulls instead of failing.
    ASSERT_EQ(answer["data"].size(), catalog["apps"].size());
    for (size_t i = 0; i < catalog["apps"].size(); ++i) {
      const json& app = catalog["apps"][i];
      const json& d = answer["data"][i];
      EXPECT_EQ(d["package_name"], app["package_name"]);
      EXPECT_EQ(d["type"], app["type"]);
      EXPECT_EQ(d["v"], app["v"]);
      // Relies on each shipped entry having a media member; an entry with just a url_asset would
      // need another expectation here.
      EXPECT_EQ(d["url_asset"], mediaBase + app["media"].get<std::string>());
    }
  }
  // Without a query the list is a bare array; the version is the catalog's.
  json bare = serve.GetJson("/crosspromo/crossApps");
  // Comes before the size check, since an object has a size too: the wrapped form with success and
  // data would count as 2.
  ASSERT_TRUE(bare.is_array());
  EXPECT_EQ(bare.size(), catalog["apps"].size());
  // The whole object is compared, so an extra member fails as well. The parentheses keep the macro
  // from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(serve.GetJson("/crosspromo/version"), (json{{"version", catalog["version"]}}));

  // Every still image of the catalog is served as it is shipped.
  for (const json& app : catalog["apps"]) {
    // Entries of another type are skipped, because the checks below expect a PNG.
    if (app["type"] != 0) continue;
    const std::string name = app["media"];
    auto res = client.Get("/crosspromo/media/" + name);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << name;
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(res->body, FileText(kShipped / "media" / name)) << name;
  }
}

TEST(CrossPromoServe, RefusesBadRequestsWithAReasonAndNoPathLeavesTheMediaFolder) {
  TempDir root, data, outside;
  // The text is a marker: the loop below looks for it in the answer to each case, whatever the
  // status.
  Write(fs::path(outside.path()) / "secret.png", "not for the client");
  fs::create_directories(fs::path(root.path()) / "crosspromo/media");
  // The link has an ordinary name inside the media folder, so a check of the name alone would let
  // it through. Its case expects 404, where a malformed name gets 400.
  fs::create_symlink(fs::path(outside.path()) / "secret.png",
                     fs::path(root.path()) / "crosspromo/media/link.png");
  Serve serve(root.path(), data.path());
  ASSERT_GT(serve.port, 0);
  httplib::Client client("127.0.0.1", serve.port);
  // An empty body selects GET, so a POST without a body cannot be written in this table. In the
  // paths %3B is an escaped semicolon and %2F an escaped slash. The 5000 spaces test the size
  // limit, which must answer 413 rather than the 400 of a body that is not JSON.
  struct Case {
    const char* name;
    std::string path;  // GET, or POST when a body is given
    std::string body, contentType;
    int status;
    std::string reason;  // a part of the error text; empty: not checked
  } cases[] = {
      {"package with a separator", "/crosspromo/crossApps?package_name=a%3Brm&operation=0", "", "",
       400, "package_name"},
      {"package missing", "/crosspromo/crossApps?operation=0", "", "", 400, "package_name"},
      {"operation missing", "/crosspromo/crossApps?package_name=a.b", "", "", 400, "operation"},
      {"operation not a number", "/crosspromo/crossApps?package_name=a.b&operation=1x", "", "", 400,
       "operation"},
      {"operation out of range", "/crosspromo/crossApps?package_name=a.b&operation=3", "", "", 400,
       "operation"},
      {"post as text", "/crosspromo/crossApps", R"({"package_name":"a.b","operation":0})",
       "text/plain", 400, "application/json"},
      {"post not json", "/crosspromo/crossApps", "{", "application/json", 400, "JSON"},
      {"post not an object", "/crosspromo/crossApps", "[1]", "application/json", 400, "JSON"},
      {"post operation text", "/crosspromo/crossApps", R"({"package_name":"a.b","operation":"0"})",
       "application/json", 400, "operation"},
      {"post too large", "/crosspromo/crossApps", std::string(5000, ' '), "application/json", 413,
       ""},
      {"media missing", "/crosspromo/media/nothing.png", "", "", 404, "nothing.png"},
      {"media hidden name", "/crosspromo/media/.catalog", "", "", 400, "media name"},
      {"media dot dot", "/crosspromo/media/..", "", "", 400, "media name"},
      {"media escaped parent", "/crosspromo/media/..%2Fcatalog.json", "", "", 404, ""},
      {"media link leading out", "/crosspromo/media/link.png", "", "", 404, ""},
  };
  for (const Case& c : cases) {
    auto res =
        c.body.empty() ? client.Get(c.path) : client.Post(c.path, c.body, c.contentType.c_str());
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, c.status) << c.name << ": " << res->body;
    EXPECT_EQ(res->body.find("not for the client"), std::string::npos) << c.name;
    if (!c.reason.empty()) {
      // Parsing without exceptions yields a discarded value for a body that is not JSON. The
      // reason is looked for as a fragment, so the rest of the wording can change without touching
      // the table.
      json error = json::parse(res->body, nullptr, false);
      EXPECT_NE(error.value("error", "").find(c.reason), std::string::npos)
          << c.name << ": " << res->body;
    }
  }
  // Nothing refused was recorded.
  EXPECT_EQ(serve.GetJson("/crosspromo/requests"), json::array());
}

TEST(CrossPromoServe, TheRootsCatalogAndMediaComeFirstAndABrokenCatalogIsAnError) {
  TempDir root, data;
  // The root's folder mirrors the layout of the shipped one: catalog.json with a media folder
  // beside it.
  const fs::path dir = fs::path(root.path()) / "crosspromo";
  // One entry names a local file and the other a full address, which must reach the client
  // unchanged.
  Write(dir / "catalog.json", R"({"version": 4, "apps": [
      {"package_name": "com.own.one", "type": 0, "v": 2, "media": "skyhop.png"},
      {"package_name": "com.own.two", "type": 1, "v": 1, "url_asset": "https://cdn.example/c.mp4"}
  ]})");
  // The shipped folder has a file of this name too; the plain text shows which of the two was
  // served.
  Write(dir / "media/skyhop.png", "the root's picture");
  Serve serve(root.path(), data.path());
  ASSERT_GT(serve.port, 0);
  json list = serve.GetJson("/crosspromo/crossApps?package_name=com.x&operation=0");
  ASSERT_EQ(list["data"].size(), 2u) << list.dump();
  EXPECT_EQ(list["data"][0]["v"], 2);
  EXPECT_EQ(list["data"][1]["url_asset"], "https://cdn.example/c.mp4");
  EXPECT_EQ(serve.GetJson("/crosspromo/version")["version"], 4);
  httplib::Client client("127.0.0.1", serve.port);
  EXPECT_EQ(client.Get("/crosspromo/media/skyhop.png")->body, "the root's picture");
  // A file the root lacks comes from the shipped folder.
  EXPECT_EQ(client.Get("/crosspromo/media/pebblefarm.png")->body,
            FileText(kShipped / "media/pebblefarm.png"));

  // The catalog is read at each request: a broken one is reported, not replaced by the sample.
  struct Bad {
    // Each case with an entry breaks one rule and keeps its other members well formed, so the
    // reason can only come from that rule. For example, v is "1" as text while package_name, type
    // and media are fine.
    std::string catalog, reason;
  } bad[] = {
      {"{", "not JSON"},
      {R"({"apps": {}})", "no apps array"},
      {R"({"apps": [{"type": 0, "v": 1, "media": "a.png"}]})", "apps[0] has no package_name"},
      {R"({"apps": [{"package_name": "a b", "type": 0, "v": 1, "media": "a.png"}]})",
       "package_name"},
      {R"({"apps": [{"package_name": "a", "type": 2, "v": 1, "media": "a.png"}]})", "type"},
      {R"({"apps": [{"package_name": "a", "type": 0, "v": "1", "media": "a.png"}]})", "integer v"},
      {R"({"apps": [{"package_name": "a", "type": 0, "v": 1, "media": "../a.png"}]})",
       "plain file name"},
      {R"({"apps": [{"package_name": "a", "type": 0, "v": 1}]})", "one of media or url_asset"},
      {R"({"apps": [{"package_name": "a", "type": 0, "v": 1, "url_asset": "file:///etc/x"}]})",
       "http or https"},
  };
  for (const Bad& b : bad) {
    // Overwrites the file under the running server; without a fresh read per request, the later
    // cases would still get the first good list.
    Write(dir / "catalog.json", b.catalog);
    auto res = client.Get("/crosspromo/crossApps?package_name=com.x&operation=0");
    ASSERT_TRUE(res);
    // The request itself is well formed and the stored catalog is at fault, hence 500 and not 400.
    EXPECT_EQ(res->status, 500) << b.catalog;
    EXPECT_NE(res->body.find(b.reason), std::string::npos) << b.catalog << ": " << res->body;
  }
}

TEST(CrossPromoServe, RecordsTheRequestsItAnswersAcrossRestarts) {
  TempDir root, data;
  {
    // The inner scope destroys the first Serve before the second one opens the same data folder.
    Serve serve(root.path(), data.path());
    ASSERT_GT(serve.port, 0);
    httplib::Client client("127.0.0.1", serve.port);
    // The answers are not looked at here; the record compared at the end shows that each request
    // was accepted.
    client.Get("/crosspromo/crossApps?package_name=com.example.fusecraft&operation=0");
    client.Post("/crosspromo/crossApps", R"({"package_name":"com.a","operation":1})",
                "application/json");
    // Operation 2 is the highest accepted, as 3 is refused above. The charset parameter checks
    // that the content type is not compared as a whole string.
    client.Post("/crosspromo/crossApps", R"({"package_name":"com.a","operation":2})",
                "application/json; charset=utf-8");
    client.Get("/crosspromo/media/skyhop.png");
  }
  Serve again(root.path(), data.path());
  ASSERT_GT(again.port, 0);
  // Asked of the second process, so its entry must be appended to the four from before the
  // restart.
  again.GetJson("/crosspromo/version");
  // Compares order and members exactly. Reading the record adds no entry of its own.
  EXPECT_EQ(again.GetJson("/crosspromo/requests"), json::parse(R"([
      {"kind": "crossApps", "package_name": "com.example.fusecraft", "operation": 0},
      {"kind": "crossApps", "package_name": "com.a", "operation": 1},
      {"kind": "crossApps", "package_name": "com.a", "operation": 2},
      {"kind": "media", "file": "skyhop.png"},
      {"kind": "version"}])"));
}

}  // namespace
}  // namespace fc::test
