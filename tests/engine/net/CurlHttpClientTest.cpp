/*
 * Runs the curl HTTP client against a real server on loopback, so the tests see true status codes,
 * headers, redirects, compressed bodies and broken transfers. A request returns an id at once, and
 * its callback runs later from inside Poll, so a test has to keep pumping the client until the
 * answer is there. The fixture registers the routes, starts the server and captures the log. Tests
 * that need other limits make a client of their own with its own options. Around the answers they
 * also check what stays behind: pending requests, temporary files and callbacks that must not run.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "tests/engine/net/NetTestSupport.h"

namespace fc {
namespace {

using nettest::LoopbackServer;
using nettest::PumpUntil;
using nettest::ReadFile;
using nettest::ScratchDir;

// A body large enough to arrive in several pieces, with content that shows reordering.
std::string BigBody() {
  std::string s;
  // Each number occurs once, so a lost or repeated piece shows up too. The last number can carry
  // the text slightly past 300000 bytes, which is why tests compare with the real size.
  for (int i = 0; s.size() < 300000; ++i) s += std::to_string(i) + ",";
  return s;
}

// `size` zero bytes, gzip-compressed: a few kilobytes that inflate a thousandfold.
std::string GzipBomb(size_t size) {
  z_stream z{};
  // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer in place of its
  // own format, to match the Content-Encoding sent with the body.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  // One block of 64 KiB is fed in again and again, so the full size is never held uncompressed
  // here.
  std::string zeros(1 << 16, '\0'), out;
  char chunk[1 << 16];
  for (size_t done = 0; done < size; done += zeros.size()) {
    z.next_in = reinterpret_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(std::min(zeros.size(), size - done));
    // The piece that reaches `size` is sent with Z_FINISH, which makes deflate write out what it
    // holds and the trailer. For 24 MiB that is the 384th piece.
    int flush = done + zeros.size() >= size ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled chunk means deflate may have more output waiting, so it is called again
    // until it leaves room. Just the bytes written are appended.
    do {
      z.next_out = reinterpret_cast<Bytef*>(chunk);
      z.avail_out = sizeof chunk;
      deflate(&z, flush);
      out.append(chunk, sizeof chunk - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

// A loopback port with nothing listening: bound, so the system hands out a free one, then closed.
int RefusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  // The port stays -1 if the bind or the lookup of its number fails.
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

// Each test gets its own server, client, scratch folder and log, so nothing pending or written
// carries over from one test to the next.
class CurlHttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy from the environment must not swallow loopback requests.
    ::setenv("no_proxy", "127.0.0.1", 1);
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    ASSERT_TRUE(server.bound());
    auto& s = server.server();
    // The header name is in mixed case on purpose, for the test that expects lower-cased names.
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Test", "yes");
      res.set_content("hello world", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    s.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("User-Agent"), "text/plain");
    });
    s.Get("/redirect",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // This route points at itself, so a client that follows redirects ends only by its own limit.
    s.Get("/loop",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    s.Get("/file", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(big, "application/octet-stream");
    });
    // Hold keeps the answer back, which gives the timeout, cancel and destruction tests a request
    // that stays in flight.
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      server.Hold();
      res.set_content("late", "text/plain");
    });
    // The body is already compressed, so the header is set by hand to make the client inflate it.
    s.Get("/bomb", [this](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content(bomb, "application/json");
    });
    // What the client sent comes back as the body and as response headers, where the test can read
    // it.
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Echo-Type", req.get_header_value("Content-Type"));
      res.set_header("X-Echo-Custom", req.get_header_value("X-Custom"));
      res.set_content(req.body, "application/json");
    });
    // The routes are all in place before the server starts to answer.
    server.Start();
    log = std::make_shared<MemorySink>();
    Log::AddSink(log);
  }
  void TearDown() override {
    Log::RemoveSink(log);
    // The client first: it closes its kept-alive connections, which the server's workers
    // would otherwise wait out before they stop.
    clientHolder.reset();
    server.Stop();
  }

  // Sends through `start` and pumps until the answer arrives.
  HttpResponse Await(const std::function<uint64_t(HttpClient::Callback)>& start) {
    std::optional<HttpResponse> got;
    start([&got](const HttpResponse& r) { got = r; });
    EXPECT_TRUE(PumpUntil(client, [&] { return got.has_value(); }));
    return got.value_or(HttpResponse{});
  }
  HttpResponse AwaitGet(const std::string& path) {
    return Await([&](HttpClient::Callback cb) { return client.Get(server.Url(path), cb); });
  }

  // The two bodies are declared before the server because its handlers read them. Members are
  // destroyed in reverse order, so the bodies outlive it.
  const std::string big = BigBody();
  const std::string bomb = GzipBomb(size_t{24} << 20);
  LoopbackServer server;
  // The client sits behind a pointer so that TearDown can destroy it ahead of the server. The
  // reference below binds to it, so it must come after the holder and not be used once the holder
  // is reset.
  std::unique_ptr<CurlHttpClient> clientHolder = std::make_unique<CurlHttpClient>();
  CurlHttpClient& client = *clientHolder;
  ScratchDir dir;
  std::shared_ptr<MemorySink> log;
};

TEST_F(CurlHttpClientTest, GetAnswersWithStatusAndBody) {
  struct Case {
    std::string path;
    int status;
    std::string body;
    bool ok;
  };
  const Case cases[] = {
      {"/hello", 200, "hello world", true},
      {"/missing", 404, "not here", false},     // an HTTP answer: no transport error
      {"/redirect", 200, "hello world", true},  // followed
      {"/agent", 200, "Fusecraft/1.0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpResponse r = AwaitGet(c.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.ok(), c.ok);
  }
  EXPECT_EQ(client.pending(), 0u);
}

TEST_F(CurlHttpClientTest, HeaderNamesArriveLowerCased) {
  HttpResponse r = AwaitGet("/hello");
  EXPECT_EQ(r.headers["x-test"], "yes");
  EXPECT_EQ(r.headers["content-type"], "text/plain");
  // The name is stored only in lower case, so a lookup with the server's spelling finds nothing.
  EXPECT_EQ(r.headers.count("X-Test"), 0u);
}

TEST_F(CurlHttpClientTest, PostJsonSendsBodyContentTypeAndHeaders) {
  const std::string json = R"({"level":3,"name":"a b"})";
  HttpResponse r = Await([&](HttpClient::Callback cb) {
    return client.PostJson(server.Url("/echo"), json, {{"X-Custom", "42"}}, cb);
  });
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.body, json);
  // The test passes no content type itself; PostJson adds it alongside the caller's own headers.
  EXPECT_EQ(r.headers["x-echo-type"], "application/json");
  EXPECT_EQ(r.headers["x-echo-custom"], "42");
}

TEST_F(CurlHttpClientTest, TransportFailuresHaveStatusZeroAndAReason) {
  int port = RefusedPort();
  ASSERT_GT(port, 0);
  struct Case {
    std::string name;
    HttpRequest request;
  };
  // The three requests fail at different stages: while connecting, while following redirects, and
  // while waiting for an answer that outlasts the 0.2 s allowed. All must end in the same form,
  // status 0 with a reason.
  HttpRequest refused;
  refused.url = "http://127.0.0.1:" + std::to_string(port) + "/?key=SECRET";
  HttpRequest loop;
  loop.url = server.Url("/loop");
  HttpRequest timeout;
  timeout.url = server.Url("/stall");
  timeout.timeoutSeconds = 0.2;
  const Case cases[] = {{"refused", refused}, {"redirect loop", loop}, {"timeout", timeout}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResponse r = Await([&](HttpClient::Callback cb) { return client.Send(c.request, cb); });
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(r.ok());
  }
  // The log must hold a line about the request. Otherwise the absence of the key would prove
  // nothing.
  EXPECT_TRUE(log->Contains("http: GET"));
  EXPECT_FALSE(log->Contains("SECRET"));  // query strings carry keys; logs never do
}

TEST_F(CurlHttpClientTest, DownloadWritesTheWholeBodyAndReportsProgress) {
  std::string path = dir.File("media/clip.bin");  // the folder does not exist yet
  std::vector<std::pair<int64_t, int64_t>> progress;
  HttpResponse r = Await([&](HttpClient::Callback cb) {
    return client.Download(server.Url("/file"), path, cb,
                           [&](int64_t got, int64_t total) { progress.emplace_back(got, total); });
  });
  ASSERT_TRUE(r.ok()) << r.error;
  // The content goes to the file alone and is not kept in memory as well.
  EXPECT_EQ(r.body, "");
  EXPECT_EQ(ReadFile(path), big);
  // One entry at the top level means that no temporary file was left beside the new folder.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"media"});
  EXPECT_EQ(std::filesystem::directory_iterator(dir.path() / "media")->path().filename(),
            "clip.bin");
  ASSERT_FALSE(progress.empty());
  auto size = static_cast<int64_t>(big.size());
  // The last report has received and total both equal to the full size. The loop below requires
  // each report to be larger than the one before, so no amount is reported twice.
  EXPECT_EQ(progress.back(), std::make_pair(size, size));
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i].first, progress[i - 1].first);
}

TEST_F(CurlHttpClientTest, FailedDownloadLeavesNoFileAndKeepsAnOldOne) {
  std::string fresh = dir.File("fresh.bin");
  HttpResponse r = Await(
      [&](HttpClient::Callback cb) { return client.Download(server.Url("/missing"), fresh, cb); });
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.error, "");
  // The body of an error answer is handed over in the response and never takes the place of the
  // requested file.
  EXPECT_EQ(r.body, "not here");  // kept for the caller's log
  EXPECT_FALSE(std::filesystem::exists(fresh));

  std::string old = dir.File("old.bin");
  nettest::WriteFile(old, "previous");
  int port = RefusedPort();
  r = Await([&](HttpClient::Callback cb) {
    return client.Download("http://127.0.0.1:" + std::to_string(port) + "/x", old, cb);
  });
  EXPECT_FALSE(r.ok());
  // The old content survives a failed transfer, so the target may be replaced only after a
  // download has succeeded.
  EXPECT_EQ(ReadFile(old), "previous");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.bin"});
}

TEST_F(CurlHttpClientTest, CancelDropsTheCallbackAndTheTemporaryFile) {
  bool called = false;
  uint64_t get = client.Get(server.Url("/stall"), [&](const HttpResponse&) { called = true; });
  uint64_t download = client.Download(server.Url("/stall"), dir.File("never.bin"),
                                      [&](const HttpResponse&) { called = true; });
  EXPECT_NE(get, download);
  EXPECT_EQ(client.pending(), 2u);
  // A few rounds of polling get both transfers under way before they are cancelled. Neither can
  // finish, because the server is holding its answers.
  for (int i = 0; i < 5; ++i) {
    client.Poll();
    client.WaitForActivity(10);
  }
  client.Cancel(get);
  client.Cancel(download);
  client.Cancel(download);  // twice, and an unknown id: both ignored
  client.Cancel(9999);
  EXPECT_EQ(client.pending(), 0u);
  // The server may answer now, and further polls give a late answer its chance to arrive. A
  // cancelled request must still not reach its callback.
  server.Release();
  for (int i = 0; i < 5; ++i) client.Poll();
  EXPECT_FALSE(called);
  EXPECT_TRUE(dir.Entries().empty());
}

// Even a request refused at once is answered through Poll, so a caller has its id, and has left
// Send, before the callback runs.
TEST_F(CurlHttpClientTest, RejectedRequestsAnswerOnPollNotOnSend) {
  struct Case {
    std::string name;
    HttpRequest request;
  };
  auto make = [](std::string method, std::string url, std::map<std::string, std::string> h = {}) {
    HttpRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    r.headers = std::move(h);
    return r;
  };
  const Case cases[] = {
      {"empty url", make("GET", "")},
      {"file scheme", make("GET", "file:///etc/passwd")},
      {"header injection", make("GET", server.Url("/hello"), {{"X-A", "1\r\nX-B: 2"}})},
      {"bad method", make("GET /x", server.Url("/hello"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    HttpResponse got;
    uint64_t id = client.Send(c.request, [&](const HttpResponse& r) {
      ++calls;
      got = r;
    });
    EXPECT_NE(id, 0u);
    EXPECT_EQ(calls, 0);
    // A rejected request counts as pending until its answer has been delivered.
    EXPECT_EQ(client.pending(), 1u);
    client.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.status, 0);
    EXPECT_FALSE(got.error.empty());
    EXPECT_EQ(client.pending(), 0u);
  }
}

TEST_F(CurlHttpClientTest, FileDownloadPathThatCannotBeCreatedIsAnError) {
  // A regular file stands where the download path needs a folder, so the folder cannot be created.
  // The failure comes back as an ordinary response with status 0.
  nettest::WriteFile(dir.File("plain"), "x");
  HttpResponse r = Await([&](HttpClient::Callback cb) {
    return client.Download(server.Url("/file"), dir.File("plain/under-a-file.bin"), cb);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(CurlHttpClientTest, ARequestSentFromACallbackCompletesOnALaterPoll) {
  std::vector<std::string> order;
  client.Get(server.Url("/hello"), [&](const HttpResponse& r) {
    order.push_back("first " + r.body);
    // Sending from inside a callback is allowed. The new request is only queued here, and its
    // answer comes from a later Poll of the outer loop.
    client.Get(server.Url("/missing"),
               [&](const HttpResponse& r2) { order.push_back("second " + r2.body); });
    client.Poll();  // ignored: the outer Poll is delivering
  });
  ASSERT_TRUE(PumpUntil(client, [&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"first hello world", "second not here"}));
  EXPECT_TRUE(log->Contains("Poll called from inside a callback"));
}

TEST_F(CurlHttpClientTest, AnOversizedBodyFailsInsteadOfFillingMemory) {
  CurlHttpClient::Options options;
  // The file is about 300 times this limit. The bytes received before the limit was hit are
  // discarded, so the body is empty and not a cut-off part.
  options.maxBodyBytes = 1000;
  CurlHttpClient small(options);
  std::optional<HttpResponse> got;
  small.Get(server.Url("/file"), [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(PumpUntil(small, [&] { return got.has_value(); }));
  EXPECT_EQ(got->status, 0);
  EXPECT_NE(got->error.find("larger than 1000"), std::string::npos) << got->error;
  EXPECT_EQ(got->body, "");
}

TEST_F(CurlHttpClientTest, ACompressedAnswerIsDecodedABoundedAmountPerPoll) {
  // 24 MiB of zeros in about 24 KB: within the body limit, so the whole answer arrives, but no
  // single Poll takes in more than the per-poll bound plus one read's worth of inflated bytes.
  CurlHttpClient::Options options;
  // This bounds the work of one Poll and not the size of the answer, which still arrives whole
  // over many polls.
  options.bytesPerPoll = 256u << 10;
  CurlHttpClient bounded(options);
  std::optional<HttpResponse> got;
  bounded.Get(server.Url("/bomb"), [&](const HttpResponse& r) { got = r; });
  size_t most = 0;
  int polls = 0;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       !got && std::chrono::steady_clock::now() < end; ++polls) {
    bounded.Poll();
    // The largest amount taken in by a single Poll is kept, since one oversized Poll would break
    // the bound whatever the average is.
    most = std::max(most, bounded.bytesLastPoll());
    // Waiting for up to 50 ms between polls keeps the loop from spinning while no data is there.
    bounded.WaitForActivity(50);
  }
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->ok()) << got->error;
  EXPECT_EQ(got->body.size(), size_t{24} << 20);
  EXPECT_LE(most, options.bytesPerPoll + (size_t{2} << 20));
  EXPECT_GE(polls, 24 * 4 / 3);  // at least roughly 24 MiB / (256 KiB + 2 MiB) polls

  // The same answer over a caller's limit fails instead of filling memory.
  got.reset();
  HttpRequest request;
  request.url = server.Url("/bomb");
  // The limit of 1 MiB lies far above the compressed size of about 24 KB, so the failure shows
  // that inflated bytes are what is counted.
  request.maxBytes = 1u << 20;
  bounded.Send(request, [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(PumpUntil(bounded, [&] { return got.has_value(); }));
  EXPECT_NE(got->error.find("larger than 1048576"), std::string::npos) << got->error;
  EXPECT_EQ(got->body, "");
}

TEST_F(CurlHttpClientTest, ADownloadOverItsLimitLeavesNoFile) {
  struct Case {
    const char* name;
    uint64_t clientLimit;
    uint64_t requestLimit;
    bool fits;
  } cases[] = {
      {"client limit", 1000, 0, false},
      {"request limit", 0, 1000, false},
      {"request limit above the client's", 1000, 1u << 20, true},
  };
  for (const Case& c : cases) {
    CurlHttpClient::Options options;
    // Zero leaves the client at its default limit. On the request, zero means that it sets no
    // limit of its own.
    if (c.clientLimit) options.maxDownloadBytes = c.clientLimit;
    CurlHttpClient limited(options);
    HttpRequest request;
    request.url = server.Url("/file");
    request.downloadPath = dir.File(std::string(c.name) + ".bin");
    request.maxBytes = c.requestLimit;
    std::optional<HttpResponse> got;
    limited.Send(request, [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(PumpUntil(limited, [&] { return got.has_value(); })) << c.name;
    EXPECT_EQ(got->ok(), c.fits) << c.name << ": " << got->error;
    // A refused download must leave nothing to read, not even the first part, while one that fits
    // must be complete.
    EXPECT_EQ(ReadFile(request.downloadPath).size(), c.fits ? big.size() : 0u) << c.name;
  }
}

TEST_F(CurlHttpClientTest, DestroyingTheClientDropsWhatIsInFlight) {
  // The flag is declared outside the block because the callbacks refer to it and it must outlive
  // the client.
  bool called = false;
  {
    CurlHttpClient doomed;
    doomed.Get(server.Url("/stall"), [&](const HttpResponse&) { called = true; });
    doomed.Download(server.Url("/stall"), dir.File("doomed.bin"),
                    [&](const HttpResponse&) { called = true; });
    // One Poll starts both transfers, so the destructor at the end of the block has work in
    // progress to drop. It must neither run the callbacks nor leave a partial file.
    doomed.Poll();
  }
  EXPECT_FALSE(called);
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace fc
