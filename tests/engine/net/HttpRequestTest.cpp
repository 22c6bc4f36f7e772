/*
 * Checks the steps around an HTTP transfer without sending anything: validating a request,
 * shortening a URL for the log, choosing a timeout and storing a download. The first three are
 * tables of inputs and expected results. The download tests use real files in a scratch folder:
 * bytes go to a temporary file, which replaces the destination at Commit and is removed if the
 * object is destroyed without one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/net/DownloadFile.h"
#include "engine/net/HttpClient.h"
#include "tests/engine/net/NetTestSupport.h"

namespace fc {
namespace {

TEST(CheckRequest, AcceptsWebRequestsAndNamesWhatIsWrong) {
  struct Case {
    std::string method;
    std::string url;
    std::map<std::string, std::string> headers;
    std::string error;  // a fragment of the reason; empty: accepted
  };
  const Case cases[] = {
      {"GET", "http://example.test/a?b=c", {}, ""},
      {"POST", "HTTPS://example.test", {{"X-Token", "abc"}, {"X-Empty", ""}}, ""},
      {"PATCH", "http://127.0.0.1:8080/x", {}, ""},
      {"", "http://example.test/", {}, "method"},
      {"GET\r\n", "http://example.test/", {}, "method \"GET??\""},
      {"GET", "http://example.test/", {{"X\r\nY", "v"}}, "header name \"X??Y\""},
      {"GET", "", {}, "empty url"},
      {"GET", "http://example.test/a b", {}, "character in url"},
      {"GET", "http://example.test/\n", {}, "character in url"},
      {"GET", "file:///etc/passwd", {}, "scheme"},
      {"GET", "example.test/a", {}, "scheme"},
      {"GET", "http://", {}, "no host"},
      {"GET", "http:///path", {}, "no host"},
      {"GET", "http://example.test/", {{"Bad Name", "v"}}, "header name"},
      {"GET", "http://example.test/", {{"X-A", "v\r\nSet-Cookie: x"}}, "header \"X-A\""},
      {"GET", "http://example.test/", {{"X-A", std::string("a\0b", 3)}}, "header \"X-A\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.url);
    HttpRequest r;
    r.method = c.method;
    r.url = c.url;
    r.headers = c.headers;
    std::string error = CheckRequest(r);
    // The explicit length makes NUL part of the searched set. A line break copied from the request
    // could forge a log line.
    EXPECT_EQ(error.find_first_of(std::string("\r\n\0", 3)), std::string::npos);  // goes to logs
    if (c.error.empty())
      EXPECT_EQ(error, "");
    else
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(RedactUrl, KeepsNoSecretsForTheLog) {
  // An "@" counts as the end of user data only before the path starts, so "/a@b" stays whole.
  const std::pair<std::string, std::string> cases[] = {
      {"https://example.test/config?key=SECRET", "https://example.test/config"},
      {"https://user:pw@example.test/a#frag", "https://example.test/a"},
      {"https://user:pw@example.test", "https://example.test"},
      {"http://example.test/a@b", "http://example.test/a@b"},
      {"", ""},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(RedactUrl(in), out) << in;
}

TEST(EffectiveTimeout, FallsBackToTheDefaultForUnusableValues) {
  // NaN needs its own row because it compares false with everything, so a plain "not positive"
  // test would let it through.
  const std::pair<double, double> cases[] = {
      {5, 5},
      {0.25, 0.25},
      {0, 30},
      {-1, 30},
      {std::numeric_limits<double>::quiet_NaN(), 30},
      {std::numeric_limits<double>::infinity(), 30},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(EffectiveTimeout(in), out) << in;
}

TEST(DownloadFile, ReplacesTheDestinationOnlyOnCommit) {
  nettest::ScratchDir dir;
  std::string target = dir.File("deep/er/file.bin");
  std::string error;
  {
    DownloadFile file;
    // Open also has to create the missing folders "deep/er".
    ASSERT_TRUE(file.Open(target, &error)) << error;
    ASSERT_TRUE(file.Write("abc", 3, &error));
    EXPECT_TRUE(std::filesystem::exists(file.tempPath()));
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_TRUE(file.Commit(&error)) << error;
    EXPECT_EQ(file.written(), 3);
  }
  EXPECT_EQ(nettest::ReadFile(target), "abc");

  {
    // The destination already exists this time, so this also covers overwriting.
    DownloadFile file;  // abandoned half way: the old file stays, the temporary one goes
    ASSERT_TRUE(file.Open(target, &error));
    ASSERT_TRUE(file.Write("xy", 2, &error));
  }
  EXPECT_EQ(nettest::ReadFile(target), "abc");
  // The single entry is file.bin itself; a second one would be a leftover temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "deep/er"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(DownloadFile, RefusesPathsItCannotUse) {
  nettest::ScratchDir dir;
  nettest::WriteFile(dir.File("plain"), "x");
  // In turn: no path at all, a parent that is a plain file, and a path that ends in a slash and so
  // names no file.
  for (std::string path : {std::string(), dir.File("plain/child"), dir.path().string() + "/"}) {
    SCOPED_TRACE(path);
    DownloadFile file;
    std::string error;
    EXPECT_FALSE(file.Open(path, &error));
    EXPECT_FALSE(error.empty());
    // Writing after a failed Open has to report failure as well.
    EXPECT_FALSE(file.Write("a", 1, &error));
  }
}

}  // namespace
}  // namespace fc
