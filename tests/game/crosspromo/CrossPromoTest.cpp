// The cross-promotion client, media cache, index and strip against a loopback server.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/automation/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/storage/MemoryStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoBackend.h"
#include "engine/video/VideoPlayer.h"
#include "platform/os/AppLauncher.h"
#include "platform/os/UrlOpener.h"
#include "src/crosspromo/CrossPromoApps.h"
#include "src/crosspromo/CrossPromoAutomation.h"
#include "src/crosspromo/CrossPromoContainer.h"
#include "src/crosspromo/ISCrossPromo.h"
#include "src/crosspromo/ISDownloader.h"
#include "src/crosspromo/ServerCommunication.h"
#include "src/services/ISCONST.h"
#include "src/shell/ShellServices.h"
#include "src/shell/ShellSettings.h"
#include "src/util/GameContext.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/engine/video/VideoTestSupport.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TinyPng.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using fc::nettest::LoopbackServer;
using fc::nettest::ScratchDir;

const std::string& kPng = fc::test::kTinyPng;

// A copy of what a handler saw, kept because the server's request object does not outlive the
// handler. `query` is flattened to "key=value;" pairs in key order, so a test can compare it as
// one string.
struct Request {
  std::string method, path, query, body, contentType;
};

// Handlers run on the server's threads while the test body drives `http` from its own, so what
// both sides touch goes through `mutex`. Tests set an answer with Serve, let the parts under test
// send requests, pump until nothing is pending, and then read the counters and the index.
class CrossPromoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.OpenScene();
    GameContext& ctx = GameContext::Of(world.engine());
    // The host pointers have to be in place before a test first asks the context for a part, since
    // the parts do their requests, storage and cache files through them.
    ctx.host.http = &http;
    ctx.host.store = &store;
    ctx.host.dataDir = dir.path().string();
    // The operation's path replaces {0}: "crossApps" gives /api/crossApps and "version" gives
    // /api/version, matching the routes below.
    ISCONST::Get().General.SERVER_API_URL_FORMAT = server.Url("/api/{0}");
    // The space is deliberate: the name must survive URL encoding in the GET query and arrive
    // decoded exactly as written here.
    ISCONST::Get().General.PackageName = "com.example.self game";
    // Takes the mutex itself and lets go on return. A handler must therefore call it before taking
    // its own lock, as std::mutex cannot be locked twice by one thread.
    auto record = [this](const httplib::Request& req) {
      std::lock_guard lock(mutex);
      Request r{req.method, req.path, "", req.body, req.get_header_value("Content-Type")};
      for (auto& [k, v] : req.params) r.query += k + "=" + v + ";";
      requests.push_back(r);
    };
    server.server().Get("/api/crossApps", [this, record](const auto& req, auto& res) {
      record(req);
      std::lock_guard lock(mutex);
      res.set_content(answer, "application/json");
    });
    server.server().Post("/api/crossApps", [this, record](const auto& req, auto& res) {
      record(req);
      std::lock_guard lock(mutex);
      res.set_content(answer, "application/json");
    });
    // The surplus "extra" array checks that fields the version data does not know are skipped
    // rather than failing the parse.
    server.server().Get("/api/version", [record](const auto& req, auto& res) {
      record(req);
      res.set_content(R"({"version": 7, "extra": [1, 2]})", "application/json");
    });
    server.server().Get("/api/broken", [](const auto&, auto& res) { res.status = 500; });
    // The file name alone picks the behaviour: a 404, a handler that hangs, an oversized body, a
    // registered file, or the tiny PNG for every other name.
    server.server().Get(R"(/media/(.*))", [this](const httplib::Request& req, auto& res) {
      const std::string name = req.matches[1];
      // The value is taken from the increment itself, so two handlers entering together get 1 and
      // 2 and the maximum below cannot miss the overlap.
      const int now = ++inFlight;
      {
        std::lock_guard lock(mutex);
        mostInFlight = std::max(mostInFlight, now);
        // Counted before the outcome is chosen, so attempts that end in an error count as well as
        // the ones that deliver a file.
        ++downloads[name];
      }
      if (name == "missing.png") {
        res.status = 404;
      } else if (name == "stuck.png") {
        // Keeps the request unanswered so that only the client's timeout can end it; the test that
        // asks for this name calls Release afterwards.
        server.Hold();
      } else if (name == "huge.png") {
        // 4096 bytes, four times the 1024-byte limit that the oversized case configures.
        res.set_content(std::string(4096, 'x'), "image/png");
      } else if (auto it = files.find(name); it != files.end()) {
        res.set_content(it->second, "video/mp4");
      } else {
        res.set_content(kPng, "image/png");
      }
      --inFlight;
    });
    // Started last, once every route is registered.
    server.Start();
  }

  bool Pump(const std::function<bool()>& done) { return fc::nettest::PumpUntil(http, done); }
  // Relied on to cover a whole queue and not just one batch: the next batch must be requested
  // before the pending count can be seen at zero.
  bool Idle() {
    return Pump([this] { return http.pending() == 0; });
  }
  // Locked because handler threads read the answer. It stays in force for every later GET and POST
  // of the list until replaced.
  void Serve(const std::string& json) {
    std::lock_guard lock(mutex);
    answer = json;
  }
  static CrossPromoData App(const std::string& package, const std::string& url, int v = 1,
                            int type = 0) {
    CrossPromoData d;
    d.package_name = package;
    d.url_asset = url;
    d.v = v;
    d.type = type;
    return d;
  }
  std::string Media(const std::string& name) { return server.Url("/media/" + name); }
  // The lock is needed even for a name never requested, because operator[] then inserts a zero
  // entry into the map.
  int Downloads(const std::string& name) {
    std::lock_guard lock(mutex);
    return downloads[name];
  }
  // Reconciles `list` and downloads what it asks for, as the strip does.
  void Sync(const std::vector<CrossPromoData>& list) {
    // Reconcile updates the index and returns just the entries whose media must be fetched; when
    // there are none the downloader is not called, so no completion is triggered from here.
    auto todo = Context().Part<ISCrossPromo>().Reconcile(list);
    if (!todo.empty()) Context().Part<ISDownloader>().Download(todo);
    // A fatal assertion in a helper returns from the helper only: the test is marked failed but
    // its body goes on.
    ASSERT_TRUE(Idle());
  }
  // A live reference, not a snapshot. Copy a value out before another Sync if the entry may be
  // dropped by it.
  const CrossPromoSaveData& Index() { return Context().Part<ISCrossPromo>().SavePromoData; }
  // Searches the log from its start and counts a line once however often the text occurs in it.
  // Tests that repeat a scenario compare the difference between two counts.
  int LogCount(const std::string& text) {
    int n = 0;
    for (const auto& line : world.log().Since(0))
      if (line.text.find(text) != std::string::npos) ++n;
    return n;
  }

  fc::test::TestWorld world;
  LoopbackServer server;
  ScratchDir dir;
  fc::CurlHttpClient http;
  fc::MemoryStore store;
  // Guards `requests`, `answer`, `downloads` and `mostInFlight` while handlers may run. `files` is
  // read without it and must not change once media are being requested.
  std::mutex mutex;
  std::vector<Request> requests;
  std::string answer = R"({"success": true, "data": []})";
  std::map<std::string, int> downloads;
  std::map<std::string, std::string> files;  // media served as they are, set before SetUp ends
  // Atomic because handlers change it outside the mutex.
  std::atomic<int> inFlight{0};
  int mostInFlight = 0;
};

// The name is 32 upper-case hex digits of the URL's digest, the MD5 in the case of "abc". Type 0
// adds nothing, while types 1 and 2 both add ".mp4".
TEST_F(CrossPromoTest, CacheNamesAreTheUpperCaseDigestOfTheUrl) {
  struct Case {
    std::string url;
    int type;
    std::string name;
  } cases[] = {
      {"", 0, "D41D8CD98F00B204E9800998ECF8427E"},
      {"abc", 0, "900150983CD24FB0D6963F7D28E17F72"},
      {"abc", 1, "900150983CD24FB0D6963F7D28E17F72.mp4"},
      {"abc", 2, "900150983CD24FB0D6963F7D28E17F72.mp4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ISDownloader::UniqueHash(c.url, c.type), c.name) << c.url;
    // The same input must give the same name on every call, otherwise a file cached earlier could
    // not be found again.
    EXPECT_EQ(ISDownloader::UniqueHash(c.url, c.type), ISDownloader::UniqueHash(c.url, c.type));
    EXPECT_TRUE(ISDownloader::IsCacheName(c.name));
  }
  // Each entry breaks one rule: lower-case digits, a path instead of a name, nothing at all, and
  // an extension other than .mp4.
  for (const char* bad : {"9098b617171e5464c43a69093fed6963", "../../etc/passwd", "",
                          "900150983CD24FB0D6963F7D28E17F72.exe"})
    EXPECT_FALSE(ISDownloader::IsCacheName(bad)) << bad;
}

TEST_F(CrossPromoTest, OperationsSendTheirPathQueryAndBody) {
  // One answer with three oddities: unknown fields at both levels, a second app without a URL, and
  // a version of the wrong kind. None of them may make the parse fail or drop an app.
  Serve(R"({"success": true, "unknown": {"a": 1},
            "data": [{"package_name": "com.a", "url_asset": "http://x/a.png", "v": 3, "type": 1,
                      "more": "skipped"}, {"package_name": "com.b", "v": "not a number"}]})");
  ServerCommunication& sc = Context().Part<ServerCommunication>();
  std::vector<CrossPromoServerResponse> lists;
  CrossPromoVersionData version;
  std::vector<CrossPromoData> plain;
  sc.GetTelvarCrossData([&](const auto& r) { lists.push_back(r); }, nullptr);
  sc.PostTelvarCrossData([&](const auto& r) { lists.push_back(r); }, nullptr);
  sc.GetCrossAdVersion([&](const auto& r) { version = r; }, nullptr);
  ASSERT_TRUE(Idle());
  ASSERT_EQ(lists.size(), 2u);
  for (const auto& r : lists) {
    EXPECT_TRUE(r.success);
    ASSERT_EQ(r.data.size(), 2u);
    EXPECT_EQ(r.data[0].package_name, "com.a");
    EXPECT_EQ(r.data[0].v, 3);
    EXPECT_EQ(r.data[0].type, 1);
    EXPECT_EQ(r.data[1].v, 0);  // wrong kind: the default
    EXPECT_EQ(r.data[1].url_asset, "");
  }
  EXPECT_EQ(version.version, 7);
  // The handlers wrote this list on other threads, so reading it takes the lock even after the
  // client has gone idle.
  std::lock_guard lock(mutex);
  ASSERT_EQ(requests.size(), 3u);
  // Three requests are under way together and may arrive in any order, so they are looked up by
  // method and path instead of by position.
  std::map<std::string, Request> byMethod;
  for (const auto& r : requests) byMethod[r.method + r.path] = r;
  EXPECT_EQ(byMethod["GET/api/crossApps"].query, "operation=0;package_name=com.example.self game;");
  const Request& post = byMethod["POST/api/crossApps"];
  EXPECT_EQ(post.contentType, "application/json");
  // Comparing parsed JSON makes key order and spacing irrelevant, but the operation must still be
  // the number 0 and not the string "0".
  EXPECT_EQ(nlohmann::json::parse(post.body),
            (nlohmann::json{{"package_name", "com.example.self game"}, {"operation", 0}}));
  EXPECT_EQ(byMethod.count("GET/api/version"), 1u);
}

// Transport and HTTP errors run the failure action. A body that does not parse runs neither
// action, and "[1,2]" runs the success action because it is valid JSON, though not an object.
TEST_F(CrossPromoTest, ErrorsReachTheFailureActionAndNonJsonReachesNeither) {
  struct Case {
    const char* name;
    std::string format;
    std::string answer;
    int successes, failures;
  } cases[] = {
      {"http error", server.Url("/api/broken?{0}"), "", 0, 1},
      {"refused", "http://127.0.0.1:1/{0}", "", 0, 1},
      {"not json", server.Url("/api/{0}"), "<html>busy</html>", 0, 0},
      {"json of another shape", server.Url("/api/{0}"), "[1,2]", 1, 0},
  };
  for (const Case& c : cases) {
    // In the broken case {0} sits behind a question mark, so the operation lands in the query and
    // the path stays /api/broken.
    ISCONST::Get().General.SERVER_API_URL_FORMAT = c.format;
    Serve(c.answer);
    int successes = 0, failures = 0;
    Context().Part<ServerCommunication>().GetTelvarCrossData([&](const auto&) { ++successes; },
                                                             [&](const auto&) { ++failures; });
    ASSERT_TRUE(Idle()) << c.name;
    EXPECT_EQ(successes, c.successes) << c.name;
    EXPECT_EQ(failures, c.failures) << c.name;
  }
  // No server configured: nothing is sent and nothing runs.
  ISCONST::Get().General.SERVER_API_URL_FORMAT = "";
  EXPECT_FALSE(ServerCommunication::Configured());
  bool ran = false;
  Context().Part<ServerCommunication>().GetTelvarCrossData([&](const auto&) { ran = true; },
                                                           [&](const auto&) { ran = true; });
  // Checked before any pumping, so it shows that no request was even queued, not merely that one
  // finished quickly.
  EXPECT_EQ(http.pending(), 0u);
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(ran);
}

// A non-empty setting wins over the service host. Without one, the host gets "/crosspromo/{0}"
// appended, with a trailing slash on the host not doubled; with neither, the format is empty and
// the client counts as not configured.
TEST_F(CrossPromoTest, TheUrlFormatIsTheSettingElseTheServiceHostsApi) {
  struct Case {
    const char* setting;
    const char* services;
    const char* format;
  } cases[] = {
      {"", "", ""},
      {"", "http://127.0.0.1:8765", "http://127.0.0.1:8765/crosspromo/{0}"},
      {"", "http://127.0.0.1:8765/", "http://127.0.0.1:8765/crosspromo/{0}"},
      {"https://promo.example/api/{0}", "http://127.0.0.1:8765", "https://promo.example/api/{0}"},
      {"https://promo.example/api/{0}", "", "https://promo.example/api/{0}"},
  };
  for (const Case& c : cases) {
    ISCONST::Get().General.SERVER_API_URL_FORMAT = c.setting;
    ShellSettings::Current().ServicesUrl = c.services;
    EXPECT_EQ(ServerCommunication::UrlFormat(), c.format) << c.setting << " " << c.services;
    // The dereference tests the first character, so this expects true exactly for the rows whose
    // format is not empty.
    EXPECT_EQ(ServerCommunication::Configured(), *c.format != 0) << c.setting << " " << c.services;
  }
  // These settings are reached through a global accessor and SetUp does not reset this field, so
  // the value is cleared here for the tests that follow.
  ShellSettings::Current().ServicesUrl = "";
}

TEST_F(CrossPromoTest, AListReconciledAgainWhileItsBatchRunsFetchesNothingTwice) {
  const std::vector<CrossPromoData> list{App("com.a", Media("a.png")), App("com.b", Media("b.png")),
                                         App("com.c", Media("c.png"))};
  ISCrossPromo& promo = Context().Part<ISCrossPromo>();
  ISDownloader& downloader = Context().Part<ISDownloader>();
  downloader.Download(promo.Reconcile(list));
  // Two downloads run at a time, so of three items a and b have started and c waits.
  ASSERT_EQ(downloader.running(), 2);
  // A second strip gets the same list while a and b are on their way; c is still queued.
  std::vector<CrossPromoData> again = promo.Reconcile(list);
  // Items already on their way are left out of the second result, but a queued one is returned
  // again. The downloader therefore has to recognise c as queued, or it would be fetched twice.
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].package_name, "com.c");
  downloader.Download(again);
  ASSERT_TRUE(Idle());
  for (const char* name : {"a.png", "b.png", "c.png"}) EXPECT_EQ(Downloads(name), 1) << name;
  for (const auto& [name, entry] : Index().DicCrossPromo) {
    EXPECT_TRUE(entry.download_success) << name;
    EXPECT_TRUE(ISDownloader::Cached(entry.unique_hash)) << name;
  }
}

// Five items run as 2, 2 and 1, which is why the log reports 3, then 1, then 0 remaining. The
// callback belongs to the end of the whole queue and not to each batch.
TEST_F(CrossPromoTest, FiveItemsDownloadInBatchesOfTwoWithOneCompletion) {
  std::vector<CrossPromoData> list;
  for (int i = 0; i < 5; ++i)
    list.push_back(App("com.app" + std::to_string(i), Media(std::to_string(i) + ".png")));
  int done = 0;
  Context().Part<ISDownloader>().AllDownloadDoneCallback.push_back([&] { ++done; });
  Sync(list);
  EXPECT_EQ(done, 1);
  // An upper bound only: two handlers need not overlap on a fast loopback, but three at once would
  // break the batch size.
  EXPECT_LE(mostInFlight, 2);
  for (const char* line : {"All Download Finish, remaining 3", "All Download Finish, remaining 1",
                           "All Download Finish, remaining 0"})
    EXPECT_EQ(LogCount(line), 1) << line;
  for (const auto& item : list) {
    const CrossPromoData& entry = Index().DicCrossPromo.at(item.package_name);
    EXPECT_TRUE(entry.download_success);
    EXPECT_EQ(fc::nettest::ReadFile(ISDownloader::CachePath(entry.unique_hash)), kPng);
  }
  // The index was stored after the batches.
  CrossPromoSaveData stored;
  // Reads the stored text back instead of the index in memory, so a missing save after the last
  // batch would show, com.app4 being alone in that batch.
  FromJson(nlohmann::json::parse(store.GetString(ISCrossPromo::PLAYER_PREF_SAVE_PROMO)), stored);
  EXPECT_EQ(stored.DicCrossPromo.size(), 5u);
  EXPECT_TRUE(stored.DicCrossPromo.at("com.app4").download_success);
}

TEST_F(CrossPromoTest, ReconciliationKeepsRefreshesAndDrops) {
  Sync({App("com.a", Media("a.png")), App("com.b", Media("b.png")), App("com.c", Media("c.png"))});
  // Copied by value, because the later Sync drops com.c and its entry could no longer be asked for
  // its file name.
  const std::string nameA = Index().DicCrossPromo.at("com.a").unique_hash;
  const std::string nameC = Index().DicCrossPromo.at("com.c").unique_hash;
  // Same list again: nothing to download.
  EXPECT_TRUE(Context()
                  .Part<ISCrossPromo>()
                  .Reconcile({App("com.a", Media("a.png")), App("com.b", Media("b.png")),
                              App("com.c", Media("c.png"))})
                  .empty());
  // A's version rises (same URL, same name), B's file vanished, C is dropped.
  fs::remove(ISDownloader::CachePath(Index().DicCrossPromo.at("com.b").unique_hash));
  // App's default version is 1, so the 2 is a rise for com.a. com.b is unchanged in the list and
  // returns to the downloads only because its file is gone.
  Sync({App("com.a", Media("a.png"), 2), App("com.b", Media("b.png"))});
  EXPECT_EQ(Downloads("a.png"), 2);
  EXPECT_EQ(Downloads("b.png"), 2);
  EXPECT_EQ(Downloads("c.png"), 1);
  // The cache name comes from the URL and type, not the version, so the refreshed media replaces
  // the file under its old name.
  EXPECT_EQ(Index().DicCrossPromo.at("com.a").unique_hash, nameA);
  EXPECT_EQ(Index().DicCrossPromo.at("com.a").v, 2);
  EXPECT_TRUE(Index().DicCrossPromo.at("com.a").download_success);
  EXPECT_EQ(Index().DicCrossPromo.count("com.c"), 0u);
  EXPECT_FALSE(fs::exists(ISDownloader::CachePath(nameC)));
  // An empty list empties the index and the cache.
  Sync({});
  EXPECT_TRUE(Index().DicCrossPromo.empty());
  for (const auto& e : fs::directory_iterator(ISDownloader::CacheFolder()))
    ADD_FAILURE() << "left in the cache: " << e.path();
}

// The limits are set before the Sync that uses them. One item succeeds and three fail in different
// ways, and each failure must still free its place, or the queue would never reach its single
// completion.
TEST_F(CrossPromoTest, FailedOversizedAndStuckDownloadsStayUnshownAndEndTheBatch) {
  ISCONST::Get().General.CrossPromoMaxDownloadBytes = 1024;
  ISCONST::Get().General.CrossPromoDownloadTimeoutSeconds = 1;
  int done = 0;
  Context().Part<ISDownloader>().AllDownloadDoneCallback.push_back([&] { ++done; });
  Sync({App("com.ok", Media("ok.png")), App("com.missing", Media("missing.png")),
        App("com.huge", Media("huge.png")), App("com.stuck", Media("stuck.png"))});
  // Called only after the client has timed out; releasing earlier would let the stuck request
  // succeed instead.
  server.Release();
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(Index().DicCrossPromo.at("com.ok").download_success);
  for (const char* package : {"com.missing", "com.huge", "com.stuck"}) {
    // A failed item stays in the index with its flag off, so at() must find it; only its file must
    // be absent.
    const CrossPromoData& entry = Index().DicCrossPromo.at(package);
    EXPECT_FALSE(entry.download_success) << package;
    EXPECT_FALSE(fs::exists(ISDownloader::CachePath(entry.unique_hash))) << package;
  }
  // Only whole files under digest names are in the cache.
  for (const auto& e : fs::directory_iterator(ISDownloader::CacheFolder()))
    EXPECT_TRUE(ISDownloader::IsCacheName(e.path().filename().string())) << e.path();
}

TEST_F(CrossPromoTest, DamagedIndexIsKeptAsideAndStartsEmpty) {
  // Planted straight in the store, then read by Init as it would be at a start of the game.
  store.Set(ISCrossPromo::PLAYER_PREF_SAVE_PROMO, "{not json");
  Context().Part<ISCrossPromo>().Init();
  EXPECT_TRUE(Index().DicCrossPromo.empty());
  int asides = 0;
  // The kept copy's key has a suffix that is not fixed, so keys are matched by prefix: rfind with
  // position 0 can match only at the start.
  for (const auto& key : store.Keys())
    if (key.rfind("ISCrossPromoData.corrupt.", 0) == 0) {
      ++asides;
      EXPECT_EQ(store.GetString(key), "{not json");
    }
  EXPECT_EQ(asides, 1);
  // The main key is rewritten with a valid empty index, so the damaged text is not met again at
  // the next load.
  EXPECT_EQ(store.GetString(ISCrossPromo::PLAYER_PREF_SAVE_PROMO), R"({"DicCrossPromo":{}})");
}

// A strip of three slots like the popups' (button, image, cover).
CrossPromoContainer* MakeStrip(fc::GameObject* parent) {
  auto* strip = fc::GameObject::Create("Strip", parent);
  // Built inactive so that nothing starts while the slots are half wired. The caller sets its
  // callbacks first and then activates the strip.
  strip->SetActive(false);
  for (int i = 0; i < 3; ++i) {
    auto* slot = fc::GameObject::Create("Slot" + std::to_string(i), strip);
    slot->AddComponent<fc::Button>();
    auto* image = fc::GameObject::Create("Image", slot);
    auto* picture = image->AddComponent<fc::Image>();
    image->SetActive(false);
    auto* cover = fc::GameObject::Create("Cover", slot);
    auto* item = slot->AddComponent<CrossPromoItem>();
    item->ImageObj = picture;
    item->VideoObj = fc::GameObject::Create("Video", slot);
    item->CoverObj = cover;
  }
  // Added last, when the three slots and their items already exist beneath the strip.
  return strip->AddComponent<CrossPromoContainer>();
}

// Gives one entry per slot in slot order, such as "com.app0:image", or "-" for a slot that is
// hidden or has no data.
std::vector<std::string> Shown(const CrossPromoContainer& strip) {
  std::vector<std::string> out;
  for (const auto& slot : strip.slots())
    out.push_back(slot->gameObject()->activeSelf() && slot->data()
                      ? slot->data()->package_name + ":" + slot->MediaState()
                      : "-");
  return out;
}

// The fourth app finds no free slot. When the second of three fails, the third moves up into its
// place, so the gap is at the end and not in the middle.
TEST_F(CrossPromoTest, StripFillsSlotsInListOrderWithDownloadedApps) {
  struct Case {
    const char* name;
    std::vector<std::string> media;
    std::vector<std::string> shown;
  } cases[] = {
      {"four apps, three slots",
       {"1.png", "2.png", "3.png", "4.png"},
       {"com.app0:image", "com.app1:image", "com.app2:image"}},
      {"the second of three failing",
       {"1.png", "missing.png", "3.png"},
       {"com.app0:image", "com.app2:image", "-"}},
  };
  for (const Case& c : cases) {
    // Both cases use com.app0 with 1.png; without emptying the index and cache, the second would
    // find its media already there and could fill before the check for empty slots.
    Sync({});  // a fresh cache
    nlohmann::json data = nlohmann::json::array();
    for (size_t i = 0; i < c.media.size(); ++i)
      data.push_back({{"package_name", "com.app" + std::to_string(i)},
                      {"url_asset", Media(c.media[i])},
                      {"v", 1},
                      {"type", 0}});
    Serve(nlohmann::json{{"success", true}, {"data", data}}.dump());
    CrossPromoContainer* strip = MakeStrip(nullptr);
    std::vector<std::string> impressions;
    // Set before activation so that no impression can be missed.
    strip->OnPromoItemShow = [&](const std::string& p) { impressions.push_back(p); };
    strip->gameObject()->SetActive(true);
    world.Frames(1);
    // Shown before its media are there: empty until the last batch completes.
    EXPECT_EQ(Shown(*strip), (std::vector<std::string>{"-", "-", "-"})) << c.name;
    ASSERT_TRUE(Pump([&] { return strip->filled(); })) << c.name;
    EXPECT_EQ(Shown(*strip), c.shown) << c.name;
    // Only filled slots report an impression: 3 - 0 = 3 in the first case and 3 - 1 = 2 in the
    // second.
    EXPECT_EQ(impressions.size(), c.shown.size() - std::count(c.shown.begin(), c.shown.end(), "-"))
        << c.name;
    fc::GameObject::Destroy(strip->gameObject());
    world.Frames(1);
  }
}

TEST_F(CrossPromoTest, TappingASlotReportsItsPackage) {
  // The app has neither version nor type, so the defaults apply and it is shown as a still image.
  Serve(nlohmann::json{{"success", true},
                       {"data", {{{"package_name", "com.tap"}, {"url_asset", Media("t.png")}}}}}
            .dump());
  CrossPromoContainer* strip = MakeStrip(nullptr);
  std::vector<std::string> clicks;
  strip->OnPromoItemClick = [&](const std::string& p) { clicks.push_back(p); };
  strip->gameObject()->SetActive(true);
  world.Frames(1);
  ASSERT_TRUE(Pump([&] { return strip->filled(); }));
  strip->slots()[0]->ClickAd();
  strip->slots()[1]->ClickAd();  // no data: nothing
  EXPECT_EQ(clicks, std::vector<std::string>{"com.tap"});
  EXPECT_EQ(LogCount("Click Ad: com.tap"), 1);

  // Automation reports the index and what the visible strip shows.
  fc::AutomationDriver driver(world.engine());
  RegisterCrossPromoAutomation(driver);
  const auto state = driver.Handle({{"cmd", "crossPromo"}});
  ASSERT_TRUE(state.value("ok", false)) << state.dump();
  ASSERT_EQ(state["index"].size(), 1u);
  EXPECT_EQ(state["index"][0]["package_name"], "com.tap");
  EXPECT_TRUE(state["index"][0]["cached"].get<bool>());
  // The strip fills only after its downloads are done, so none may be reported as running.
  EXPECT_EQ(state["running"], 0);
  ASSERT_EQ(state["strips"].size(), 1u);
  EXPECT_EQ(state["strips"][0]["slots"],
            nlohmann::json::parse(R"([{"package":"com.tap","media":"image"}])"));
}

// Video slots: the cover until the clip's first picture is in its texture, then the clip playing
// at its own rate; a file that is no video keeps the cover with one warning. Under the decoding
// backend of windowed runs and the probing one of headless runs alike.
TEST_F(CrossPromoTest, VideoSlotsPlayTheirClipBehindTheCoverUntilPrepared) {
  ScratchDir clips;
  fc::videotest::WriteClip(clips.File("clip.mp4"), 6);
  {
    std::ifstream in(clips.File("clip.mp4"), std::ios::binary);
    // Filled before the first media request goes out, since the handler reads this map without the
    // lock.
    files["clip.mp4"] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  files["bad.mp4"] = "no video in here";
  for (const bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "null backend" : "decoding backend");
    // Swapped before the strip is made, so this pass's players are created under the backend being
    // tested.
    world.engine().Get<fc::VideoSystem>().SetBackend(fc::MakeVideoBackend(headless));
    // Clears what the first pass cached, so the second downloads its clips again.
    Sync({});
    Serve(nlohmann::json{
        {"success", true},
        {"data",
         {{{"package_name", "com.clip"}, {"url_asset", Media("clip.mp4")}, {"v", 1}, {"type", 1}},
          {{"package_name", "com.bad"}, {"url_asset", Media("bad.mp4")}, {"v", 1}, {"type", 1}},
          {{"package_name", "com.still"}, {"url_asset", Media("s.png")}, {"v", 1}, {"type", 0}}}}}
              .dump());
    // The log spans both passes, so the warning is counted as a difference from here.
    const int warningsBefore = LogCount("[VideoPlayer]");
    CrossPromoContainer* strip = MakeStrip(nullptr);
    strip->gameObject()->SetActive(true);
    world.Frames(1);
    ASSERT_TRUE(Pump([&] { return strip->filled(); }));
    CrossPromoItem* video = strip->slots()[0].Get();
    fc::VideoPlayer* player = video->videoPlayer();
    ASSERT_NE(player, nullptr);
    // The player is given the downloaded file in the cache, not the server's address.
    EXPECT_EQ(player->url, ISDownloader::CachePath(video->data()->unique_hash));
    // Waits for both outcomes, the good clip prepared and the bad one failed. Frames are stepped
    // inside the condition because the players advance with the world.
    ASSERT_TRUE(fc::videotest::WaitFor([&] {
      world.Frames(1);
      return player->isPrepared() && strip->slots()[1]->videoPlayer()->failed();
    }));
    world.Seconds(1);
    EXPECT_EQ(Shown(*strip),
              (std::vector<std::string>{"com.clip:video", "com.bad:cover", "com.still:image"}));
    auto* picture = video->VideoObj->GetComponent<fc::Image>();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->enabled());
    // The slot's image draws the player's own texture, so new pictures appear without the sprite
    // being exchanged.
    EXPECT_EQ(fc::FindTexture(picture->sprite), player->texture());
    // Played on past its first picture (decoding keeps pace with real time, not with frames
    // stepped as fast as a test steps them); only probed, the first picture alone.
    if (headless) {
      EXPECT_EQ(player->framesShown(), 1);
    } else {
      EXPECT_TRUE(fc::videotest::WaitFor([&] {
        world.Frames(1);
        return player->framesShown() >= 8;
      }));
    }
    // Exactly one warning: the bad file reports once and does not repeat it each frame, and the
    // good clip reports none.
    EXPECT_EQ(LogCount("[VideoPlayer]") - warningsBefore, 1);
    // The failed slot's video image stays disabled, leaving the cover as what is seen.
    EXPECT_FALSE(strip->slots()[1]->VideoObj->GetComponent<fc::Image>()->enabled());

    fc::AutomationDriver driver(world.engine());
    RegisterCrossPromoAutomation(driver);
    const auto state = driver.Handle({{"cmd", "crossPromo"}});
    ASSERT_EQ(state["strips"].size(), 1u) << state.dump();
    const auto& slots = state["strips"][0]["slots"];
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0]["media"], "video");
    EXPECT_TRUE(slots[0]["video"]["playing"].get<bool>());
    EXPECT_EQ(slots[0]["video"]["width"], 32);
    EXPECT_EQ(slots[1]["media"], "cover");
    EXPECT_TRUE(slots[1]["video"]["failed"].get<bool>());
    EXPECT_FALSE(slots[2].contains("video"));
    // Removed before the next pass, which expects automation to report exactly one strip.
    fc::GameObject::Destroy(strip->gameObject());
    world.Frames(1);
  }
}

TEST_F(CrossPromoTest, OpeningAnAppLaunchesItOrOpensItsStorePage) {
  fc::platform::CommandAppLauncher::Commands commands;
  // Maps a package to the command line that starts it; a package listed here counts as installed,
  // and others go to the store page.
  commands["com.installed"] = {"true"};
  fc::platform::CommandAppLauncher launcher(commands);
  fc::platform::RecordingUrlOpener opener;
  ShellServices::Use({.urlOpener = &opener});
  ISCrossPromo& promo = Context().Part<ISCrossPromo>();
  promo.launcher = &launcher;
  ISCONST::Get().General.CrossPromoStoreUrlFormat = "https://store.example/apps/{0}";
  promo.OpenOtherApp("com.installed");
  promo.OpenOtherApp("com.elsewhere");
  promo.OpenOtherApp("com.bad id;rm");
  promo.OpenOtherApp("");
  // The installed app opens no page and the empty id does nothing, so two of four calls remain.
  // The odd id is percent-encoded, space to %20 and semicolon to %3B, and so stays one path
  // segment.
  EXPECT_EQ(opener.opened(),
            (std::vector<std::string>{"https://store.example/apps/com.elsewhere",
                                      "https://store.example/apps/com.bad%20id%3Brm"}));
  EXPECT_EQ(LogCount("Launch app com.installed"), 1);
  // The opener is a local lent by pointer, so it is withdrawn before it goes out of scope.
  ShellServices::Use({});
}

TEST_F(CrossPromoTest, TheAppsFileNamesInstalledAppsAndStorePagesAndDropsUnsafeEntries) {
  fc::platform::RecordingUrlOpener opener;
  ShellServices::Use({.urlOpener = &opener});
  // The stream is a temporary destroyed at the end of this statement, so the file is flushed and
  // closed before it is read below.
  std::ofstream(dir.path() / CrossPromoApps::kFileName) << R"js({"apps": {
      "com.installed": {"command": ["true", "--from", "fusecraft"]},
      "com.paged": {"storeUrl": "https://pages.example/paged"},
      "com.shell": {"command": "true; rm -rf /", "storeUrl": "javascript:alert(1)"},
      "com.local": {"command": [], "storeUrl": "file:///etc/passwd"}
  }})js";
  ConfigureCrossPromoApps(GameContext::Of(world.engine()), dir.path().string());
  ISCrossPromo& promo = Context().Part<ISCrossPromo>();
  ASSERT_NE(promo.launcher, nullptr);
  // With no format set, the store page is built from StoreDetailsUrl with "?id=" and the package.
  ISCONST::Get().General.CrossPromoStoreUrlFormat = "";
  ShellSettings::Current().StoreDetailsUrl = "https://store.example/details";
  for (const char* id : {"com.installed", "com.paged", "com.shell", "com.local", "com.unknown"})
    promo.OpenOtherApp(id);
  EXPECT_EQ(LogCount("Launch app com.installed"), 1);
  // Entries refused are as good as absent: the id goes to the store's page.
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{
                                 "https://pages.example/paged",
                                 "https://store.example/details?id=com.shell",
                                 "https://store.example/details?id=com.local",
                                 "https://store.example/details?id=com.unknown",
                             }));
  // Command and storeUrl are judged separately, so each of the two bad entries logs two problems:
  // a command must be a non-empty array, and the javascript: and file: schemes are refused.
  for (const char* problem : {"apps.com.shell: command", "apps.com.shell: storeUrl",
                              "apps.com.local: command", "apps.com.local: storeUrl"})
    EXPECT_EQ(LogCount(problem), 1) << problem;

  // Without the file nothing counts as installed.
  fs::remove(dir.path() / CrossPromoApps::kFileName);
  // Configuring again replaces the earlier entries, so com.installed now goes to the store page
  // and its launch count stays at the 1 from before.
  ConfigureCrossPromoApps(GameContext::Of(world.engine()), dir.path().string());
  promo.OpenOtherApp("com.installed");
  EXPECT_EQ(opener.opened().back(), "https://store.example/details?id=com.installed");
  EXPECT_EQ(LogCount("Launch app com.installed"), 1);

  // A text that is not an object configures nothing, with one problem.
  std::vector<std::string> problems;
  EXPECT_TRUE(CrossPromoApps::FromJsonText("[1]", &problems).commands.empty());
  EXPECT_EQ(problems.size(), 1u);
  ShellServices::Use({});
}

}  // namespace
}  // namespace game
