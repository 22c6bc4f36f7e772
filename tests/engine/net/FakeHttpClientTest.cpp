/*
 * Drives an in-memory HTTP client without touching the network: a test registers routes by method
 * and URL, sends requests, and then calls Poll, which runs the callbacks. The tests pin the timing
 * around that queue (delays, cancelling, sending from inside a callback) and what a response holds
 * when a route is missing, a URL is refused, a handler throws or a download fails. Callbacks write
 * into locals of the test by reference, so each expected delivery must happen while those locals
 * are alive.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/net/FakeHttpClient.h"
#include "tests/engine/net/NetTestSupport.h"

namespace fc {
namespace {

// Leaves error at its default; a handler that wants to report a failure fills that field itself,
// as the offline case below does.
HttpResponse Answer(int status, std::string body) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

TEST(FakeHttpClient, AnswersRoutesOnPollAndRecordsEveryRequest) {
  FakeHttpClient http;
  http.Route("GET", "http://game.test/config", Answer(200, "{}"));
  http.Route("POST", "http://game.test/events", Answer(201, "stored"));

  std::vector<HttpResponse> got;
  auto keep = [&](const HttpResponse& r) { got.push_back(r); };
  http.Get("http://game.test/config", keep);
  http.PostJson("http://game.test/events", R"({"e":1})", {{"X-Key", "k"}}, keep);
  // No route matches this URL, yet the request is queued like the others and counts as pending;
  // the failure is only reported at delivery.
  http.Get("http://game.test/unknown", keep);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(http.pending(), 3u);

  http.Poll();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].body, "{}");
  EXPECT_TRUE(got[0].ok());
  EXPECT_EQ(got[1].status, 201);
  EXPECT_EQ(got[2].status, 0);
  EXPECT_EQ(got[2].error, FakeHttpClient::kNoRoute);
  EXPECT_EQ(http.pending(), 0u);

  ASSERT_EQ(http.requests().size(), 3u);
  // The log keeps requests after they are answered, in sending order, so index 1 is the POST.
  const HttpRequest& post = http.requests()[1];
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.body, R"({"e":1})");
  EXPECT_EQ(post.headers.at("Content-Type"), "application/json");
  EXPECT_EQ(post.headers.at("X-Key"), "k");
  EXPECT_EQ(http.RequestsTo("http://game.test/unknown").size(), 1u);
}

TEST(FakeHttpClient, PostJsonKeepsACallersContentType) {
  FakeHttpClient http;
  http.PostJson("http://game.test/e", "{}", {{"content-type", "application/json; charset=utf-8"}},
                {});
  const auto& headers = http.requests().at(0).headers;
  // One header means the client recognised the lower-case name as a content type and did not add
  // its own beside it. No Poll is needed, because a request is recorded when it is sent.
  EXPECT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers.at("content-type"), "application/json; charset=utf-8");
}

TEST(FakeHttpClient, DelayedRouteWaitsTheGivenNumberOfPolls) {
  FakeHttpClient http;
  // A delay of 2 means two polls pass without an answer and the third one delivers.
  http.Route("GET", "http://game.test/slow", Answer(200, "late"), 2);
  int calls = 0;
  http.Get("http://game.test/slow", [&](const HttpResponse&) { ++calls; });
  http.Poll();
  http.Poll();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(http.pending(), 1u);
  http.Poll();
  EXPECT_EQ(calls, 1);
}

TEST(FakeHttpClient, HandlerSeesTheRequestAndTheStateAtDelivery) {
  FakeHttpClient http;
  bool online = false;
  // The handler runs during Poll, not during Send, so it reads the value of online at that moment.
  // Run at Send, it would answer "offline" with no body.
  http.Route("GET", "http://game.test/ping", FakeHttpClient::Handler([&](const HttpRequest& r) {
               HttpResponse res;
               if (online)
                 res = Answer(200, r.headers.at("X-Probe"));
               else
                 res.error = "offline";
               return res;
             }));
  // The method is left unset, and the GET route still matches, so GET is the default.
  HttpRequest probe;
  probe.url = "http://game.test/ping";
  probe.headers["X-Probe"] = "p1";
  std::optional<HttpResponse> got;
  http.Send(probe, [&](const HttpResponse& r) { got = r; });
  online = true;  // after the send, before the delivery
  http.Poll();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->body, "p1");
}

TEST(FakeHttpClient, CancelledRequestNeverCallsBack) {
  FakeHttpClient http;
  http.Route("GET", "http://game.test/a", Answer(200, "a"));
  int calls = 0;
  uint64_t first = http.Get("http://game.test/a", [&](const HttpResponse&) { ++calls; });
  // The first delivery cancels the second, which was due in the same Poll.
  uint64_t second = 0;
  http.Cancel(first);
  // This callback reads second by reference, because the id it cancels exists only after the next
  // request is sent.
  http.Get("http://game.test/a", [&](const HttpResponse&) {
    ++calls;
    http.Cancel(second);
  });
  // The step of 100 tells the failures apart: 1 means only the middle request was delivered, 2
  // that the first one slipped through as well, 101 that the cancel from inside Poll came too
  // late.
  second = http.Get("http://game.test/a", [&](const HttpResponse&) { calls += 100; });
  http.Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(http.pending(), 0u);
}

TEST(FakeHttpClient, RequestSentFromACallbackWaitsForTheNextPoll) {
  FakeHttpClient http;
  http.Route("GET", "http://game.test/a", Answer(200, "a"));
  std::vector<std::string> order;
  http.Get("http://game.test/a", [&](const HttpResponse&) {
    order.push_back("outer");
    // Poll must not deliver what its own callbacks send; otherwise a callback that always sends
    // again would keep a single Poll running forever.
    http.Get("http://game.test/a", [&](const HttpResponse&) { order.push_back("inner"); });
  });
  http.Poll();
  EXPECT_EQ(order, std::vector<std::string>{"outer"});
  http.Poll();
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST(FakeHttpClient, DownloadWritesOnlySuccessfulAnswers) {
  nettest::ScratchDir dir;
  FakeHttpClient http;
  http.Route("GET", "http://game.test/video", Answer(200, "frames"));
  http.Route("GET", "http://game.test/gone", Answer(404, "gone"));
  std::vector<HttpResponse> got;
  std::vector<std::pair<int64_t, int64_t>> progress;
  auto keep = [&](const HttpResponse& r) { got.push_back(r); };
  http.Download("http://game.test/video", dir.File("v.mp4"), keep,
                [&](int64_t a, int64_t b) { progress.emplace_back(a, b); });
  http.Download("http://game.test/gone", dir.File("g.mp4"), keep);
  http.Poll();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].ok());
  // The bytes went to the file, so the response carries no body.
  EXPECT_EQ(got[0].body, "");
  EXPECT_EQ(nettest::ReadFile(dir.File("v.mp4")), "frames");
  // One progress report is expected, with both numbers at 6, the length of "frames".
  EXPECT_EQ(progress, (std::vector<std::pair<int64_t, int64_t>>{{6, 6}}));
  EXPECT_EQ(got[1].status, 404);
  // The listing covers the whole folder, so it also shows that the 404 left no temporary file.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"v.mp4"});

  // Over the caller's limit: an error, and no file.
  HttpRequest big;
  big.url = "http://game.test/video";
  big.downloadPath = dir.File("big.mp4");
  // The body "frames" has 6 bytes, one more than this limit.
  big.maxBytes = 5;
  http.Send(big, keep);
  http.Poll();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].error, "download larger than 5 bytes");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"v.mp4"});
}

TEST(FakeHttpClient, RejectsWhatTheRealClientRejects) {
  FakeHttpClient http;
  // The route matches the URL exactly, so the error below can only come from the request check,
  // which has to win over the route.
  http.Route("GET", "ftp://game.test/x", Answer(200, "never"));
  std::optional<HttpResponse> got;
  http.Get("ftp://game.test/x", [&](const HttpResponse& r) { got = r; });
  http.Poll();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 0);
  EXPECT_NE(got->error.find("scheme"), std::string::npos);
}

TEST(FakeHttpClient, AThrowingHandlerBecomesAnError) {
  FakeHttpClient http;
  // The lambda needs its explicit return type, since a body that only throws would be deduced as
  // void. The exception must not escape Poll; its text ends up in the response's error.
  http.Route("GET", "http://game.test/bad",
             FakeHttpClient::Handler(
                 [](const HttpRequest&) -> HttpResponse { throw std::runtime_error("boom"); }));
  std::optional<HttpResponse> got;
  http.Get("http://game.test/bad", [&](const HttpResponse& r) { got = r; });
  http.Poll();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 0);
  EXPECT_NE(got->error.find("boom"), std::string::npos);
}

}  // namespace
}  // namespace fc
