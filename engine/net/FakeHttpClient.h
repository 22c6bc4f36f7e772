// An HttpClient for tests of the game: answers from a route table instead of the network,
// records every request, and delivers on Poll() like the real client, optionally a few polls
// late so a test can look at the state while a request is in flight.
#pragma once

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "engine/net/HttpClient.h"

namespace fc {

class FakeHttpClient : public HttpClient {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  // The answer to `method` + `url` (exact match; a later route for the same pair replaces the
  // earlier one). The route is chosen when the request is sent; a handler runs when the answer
  // is delivered, so it sees the test's state at that moment. An answer is delivered on the
  // first Poll() after `delayPolls` polls have passed (0: the next Poll()).
  void Route(const std::string& method, const std::string& url, HttpResponse response,
             int delayPolls = 0);
  void Route(const std::string& method, const std::string& url, Handler handler,
             int delayPolls = 0);
  void Unroute(const std::string& method, const std::string& url);
  void ClearRoutes() { routes_.clear(); }

  // A request without a route gets status 0 and this error: it looks like being offline, the
  // case the game must survive anyway, rather than a plausible server answer such as a 404 that
  // could hide a test's missing route.
  static constexpr const char* kNoRoute = "no route";

  // Every request sent, in order, including rejected and cancelled ones.
  const std::vector<HttpRequest>& requests() const { return requests_; }
  // The requests sent to `url` (any method).
  std::vector<HttpRequest> RequestsTo(const std::string& url) const;
  void ClearRequests() { requests_.clear(); }

  void Cancel(uint64_t id) override;
  void Poll() override;
  size_t pending() const override { return inFlight_.size(); }

 protected:
  uint64_t Start(HttpRequest request, Callback callback, ProgressCallback progress) override;

 private:
  struct RouteEntry {
    Handler handler;
    int delayPolls = 0;
  };
  struct InFlight {
    uint64_t id = 0;
    HttpRequest request;
    Callback callback;
    ProgressCallback progress;
    Handler handler;  // empty: no route, or rejected
    std::string rejected;
    int pollsLeft = 0;
  };

  HttpResponse Answer(InFlight& f);
  void Deliver(InFlight& f, const HttpResponse& response);

  std::map<std::pair<std::string, std::string>, RouteEntry> routes_;
  std::vector<HttpRequest> requests_;
  std::deque<InFlight> inFlight_;
  uint64_t nextId_ = 1;
  bool polling_ = false;
};

}  // namespace fc
