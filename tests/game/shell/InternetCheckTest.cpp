// The connectivity checks: the reachability reading and the web probe, which answers on a later
// frame and is judged on the first 80 characters of the page.
#include <gtest/gtest.h>

#include "src/shell/PopupLoading.h"
#include "tests/game/shell/ShellFixture.h"

namespace game::test {
namespace {

// Brings the app to its loading screen for each test and exercises both ways of judging the
// connection. The reachability check gives its result within the call, while the web probe sends a
// request through the fake client and settles on a later frame. Both leave their outcome in
// GameInfo, each in its own flag, and the probe also closes the loading popup and logs a line. A
// test therefore sets the route first, starts the probe, and runs frames before reading the
// result.
class InternetCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = std::make_unique<ShellRun>(store_);
    run_->Data().UserData->SetWaitAcceptGDPR(false);
    main_ = &run_->StartLoading();
    // Read from the current settings so that the routes match the address the controller will ask
    // for.
    probe_ = ShellSettings::Current().InternetProbeUrl;
  }

  fc::HttpResponse Page(int status, std::string body) {
    fc::HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
  }

  // Declared before run_, which uses it, so that it is destroyed after it.
  fc::MemoryStore store_;
  std::unique_ptr<ShellRun> run_;
  MainController* main_ = nullptr;
  std::string probe_;
};

// Each check overwrites the flag, so a later success clears an earlier failure; both kinds of
// connection count.
TEST_F(InternetCheck, ReachabilityRecordsItsOutcome) {
  run_->reachability.Set(fc::NetworkReachability::NotReachable);
  EXPECT_FALSE(main_->CheckInternetReachable());
  EXPECT_TRUE(GameInfo::Get().IsLastestCheckNetworkFail);
  EXPECT_TRUE(run_->log().Contains("Error. Check internet connection!"));
  for (auto kind : {fc::NetworkReachability::ReachableViaCarrier,
                    fc::NetworkReachability::ReachableViaLocalArea}) {
    run_->reachability.Set(kind);
    EXPECT_TRUE(main_->CheckInternetReachable());
    EXPECT_FALSE(GameInfo::Get().IsLastestCheckNetworkFail);
  }
}

TEST_F(InternetCheck, ProbeOutcomes) {
  const std::string page = "<!doctype html><html><head><title>Example Domain</title></head>";
  // The text begins at position 70, so the first 80 characters hold just "Example Do". In the
  // normal page it ends at position 48, well inside.
  const std::string late = std::string(70, ' ') + "Example Domain";  // past the 80 characters
  struct Case {
    const char* what;
    fc::HttpResponse answer;
    bool failed;
    const char* line;
  } cases[] = {
      {"marker found", Page(200, page), false, "Connect Internet success!"},
      {"status 298 still counts", Page(298, page), false, "Connect Internet success!"},
      {"marker past the first 80 characters", Page(200, late), true, "Not Found Connection!"},
      {"an empty page is 80 zero characters", Page(200, ""), true, "Not Found Connection!"},
      {"status 299 is no page", Page(299, page), true, "No Connection!"},
      {"not found", Page(404, page), true, "No Connection!"},
      {"no answer", fc::HttpResponse{0, "", "timeout"}, true, "No Connection!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run_->http.Route("GET", probe_, c.answer);
    GameInfo::Get().IsLastestCheckInternetFail = !c.failed;  // the opposite, to see it change
    run_->Popups().PopupLoading->Show();
    // The log grows across the cases and some share a line, so only lines written after this point
    // may count.
    size_t before = run_->log().size();
    main_->CheckInternetConnect();
    // The probe never blocks the frame: nothing is known until its answer arrives.
    EXPECT_EQ(GameInfo::Get().IsLastestCheckInternetFail, !c.failed);
    EXPECT_TRUE(run_->Popups().PopupLoading->IsShown());
    run_->Frames(1);
    EXPECT_EQ(GameInfo::Get().IsLastestCheckInternetFail, c.failed);
    // The popup closes on failure as well as on success; otherwise it would stay over the screen.
    EXPECT_FALSE(run_->Popups().PopupLoading->IsShown());
    bool logged = false;
    for (const auto& l : run_->log().Since(before)) logged |= l.text == c.line;
    EXPECT_TRUE(logged);
  }
}

// The second call comes while the first request is still out and must send nothing, hence one
// request after both calls.
TEST_F(InternetCheck, AProbeOnItsWayIsNotDoubled) {
  run_->http.Route("GET", probe_, Page(200, "<title>Example Domain</title>"), 3);
  main_->CheckInternetConnect();
  main_->CheckInternetConnect();
  EXPECT_TRUE(main_->probeInFlight());
  run_->Frames(5);
  EXPECT_EQ(run_->http.RequestsTo(probe_).size(), 1u);
  EXPECT_FALSE(main_->probeInFlight());
  EXPECT_EQ(run_->http.RequestsTo(probe_)[0].timeoutSeconds,
            ShellSettings::Current().InternetProbeTimeoutSeconds);
}

// A short page is padded with zero characters (5 + 75) and a long one is cut (100 to 80).
// Comparing whole std::string values checks the length and the zeros too.
TEST_F(InternetCheck, PageStartIsExactlyEightyCharacters) {
  struct Case {
    std::string body;
    std::string expected;
  } cases[] = {
      {"short", "short" + std::string(75, '\0')},
      {std::string(100, 'x'), std::string(80, 'x')},
  };
  for (const auto& c : cases) {
    run_->http.Route("GET", "https://probe.test/", Page(200, c.body));
    // A value no page gives, so a callback that did not run is not mistaken for an empty page.
    std::string got = "unset";
    main_->GetHtmlFromUri("https://probe.test/", [&](const std::string& html) { got = html; });
    run_->Frames(1);
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
}  // namespace game::test
