/*
 * Plays the HTTP client in memory. Start stores a request together with a copy of the handler its
 * route has at that moment; each Poll counts the waiting ones down, takes those that are due out
 * of inFlight_, has Answer build the response and Deliver hand it to the callback. Callbacks may
 * send or cancel requests, so Poll works from a list of ids and refuses to run inside itself.
 */
#include "engine/net/FakeHttpClient.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/net/DownloadFile.h"

namespace fc {

void FakeHttpClient::Route(const std::string& method, const std::string& url, HttpResponse response,
                           int delayPolls) {
  // A fixed response becomes a handler that returns a copy of it, so Answer has one kind of route
  // to deal with.
  Route(method, url, Handler([response](const HttpRequest&) { return response; }), delayPolls);
}

void FakeHttpClient::Route(const std::string& method, const std::string& url, Handler handler,
                           int delayPolls) {
  // A negative delay counts as 0: Poll delivers at exactly 0, and a count that began below it
  // would only move away.
  routes_[{method, url}] = RouteEntry{std::move(handler), std::max(0, delayPolls)};
}

void FakeHttpClient::Unroute(const std::string& method, const std::string& url) {
  routes_.erase({method, url});
}

std::vector<HttpRequest> FakeHttpClient::RequestsTo(const std::string& url) const {
  std::vector<HttpRequest> out;
  for (auto& r : requests_)
    if (r.url == url) out.push_back(r);
  return out;
}

uint64_t FakeHttpClient::Start(HttpRequest request, Callback callback, ProgressCallback progress) {
  requests_.push_back(request);
  InFlight f;
  f.id = nextId_++;
  // A refused request still gets an id and waits its turn, so its error arrives through the
  // callback in a Poll and not from within Start.
  f.rejected = CheckRequest(request);
  if (f.rejected.empty()) {
    auto it = routes_.find({request.method, request.url});
    if (it != routes_.end()) {
      f.handler = it->second.handler;
      f.pollsLeft = it->second.delayPolls;
    }
  }
  f.request = std::move(request);
  f.callback = std::move(callback);
  f.progress = std::move(progress);
  inFlight_.push_back(std::move(f));
  return inFlight_.back().id;
}

void FakeHttpClient::Cancel(uint64_t id) {
  // An id that is unknown or already delivered matches nothing, and the call has no effect. A
  // cancelled request's callback is never run.
  std::erase_if(inFlight_, [id](const InFlight& f) { return f.id == id; });
}

HttpResponse FakeHttpClient::Answer(InFlight& f) {
  HttpResponse response;
  // Tested before the handler, which is empty for a rejected request too; the other way round it
  // would be reported as a missing route.
  if (!f.rejected.empty()) {
    response.error = f.rejected;
    return response;
  }
  if (!f.handler) {
    Log::Warningf("http (fake): no route for {} {}", f.request.method, RedactUrl(f.request.url));
    response.error = kNoRoute;
    return response;
  }
  response = f.handler(f.request);
  // A caller's body limit holds here as on the wire (the fake has no defaults of its own).
  if (f.request.maxBytes && response.body.size() > f.request.maxBytes) {
    const bool download = !f.request.downloadPath.empty();
    HttpResponse refused;
    refused.error = std::string(download ? "download" : "response body") + " larger than " +
                    std::to_string(f.request.maxBytes) + " bytes";
    return refused;
  }
  // Only a successful download touches the disk. Any other response keeps its body in memory and
  // leaves an existing destination as it was.
  if (f.request.downloadPath.empty() || !response.ok()) return response;

  // Same contract as the real client: the body lands in the file, never half of it.
  DownloadFile file;
  std::string error;
  auto size = static_cast<int64_t>(response.body.size());
  // The chain stops at the first step that fails, so error holds that step's reason.
  if (!file.Open(f.request.downloadPath, &error) ||
      !file.Write(response.body.data(), response.body.size(), &error) || !file.Commit(&error)) {
    response.error = error;
    return response;
  }
  response.body.clear();
  if (f.progress) f.progress(size, size);
  return response;
}

void FakeHttpClient::Deliver(InFlight& f, const HttpResponse& response) {
  if (!f.callback) return;
  // A throwing callback must not take the client's state down with it.
  try {
    f.callback(response);
  } catch (const std::exception& e) {
    Log::Errorf("http (fake): callback for {} failed: {}", RedactUrl(f.request.url), e.what());
  } catch (...) {
    Log::Errorf("http (fake): callback for {} failed", RedactUrl(f.request.url));
  }
}

void FakeHttpClient::Poll() {
  if (polling_) {
    Log::Warning("http (fake): Poll called from inside a callback; ignored");
    return;
  }
  polling_ = true;
  // Only what was in flight when this Poll began: a request sent from a callback waits for
  // the next Poll, as with the real client.
  std::vector<uint64_t> due;
  // With a delay of 2, the first two Polls lower the count to 1 and then 0, and the third
  // delivers.
  for (auto& f : inFlight_) {
    if (f.pollsLeft == 0)
      due.push_back(f.id);
    else
      --f.pollsLeft;
  }
  // Looked up afresh by id each time, since a callback that sends or cancels changes the deque and
  // would invalidate iterators kept across it.
  for (uint64_t id : due) {
    auto it = std::find_if(inFlight_.begin(), inFlight_.end(),
                           [id](const InFlight& f) { return f.id == id; });
    if (it == inFlight_.end()) continue;  // cancelled by an earlier callback
    InFlight f = std::move(*it);
    // Taken out before the callback runs, so pending() no longer counts it there and cancelling
    // its own id does nothing.
    inFlight_.erase(it);
    HttpResponse response;
    try {
      response = Answer(f);
    } catch (const std::exception& e) {
      response = HttpResponse{};
      response.error = std::string("route handler failed: ") + e.what();
    }
    Deliver(f, response);
  }
  polling_ = false;
}

}  // namespace fc
