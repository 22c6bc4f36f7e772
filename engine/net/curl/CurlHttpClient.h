// The HttpClient of the game, on libcurl's multi interface. No threads of its own: Poll()
// drives every transfer one non-blocking step (libcurl resolves names on its own resolver
// thread, connects and reads without blocking) and then delivers on the calling thread.
// Not thread-safe: create, send, cancel and poll from the main thread only.
#pragma once

#include <memory>

#include "engine/net/HttpClient.h"

namespace fc {

class CurlHttpClient : public HttpClient {
 public:
  struct Options {
    std::string userAgent = "Fusecraft/1.0";
    long maxRedirects = 5;
    // A body kept in memory larger than this (after decompression) fails the request instead
    // of exhausting memory on a misbehaving server; a request may ask for less or more
    // (HttpRequest::maxBytes).
    size_t maxBodyBytes = 32u << 20;
    // The same for a download into a file, so a server cannot fill the disk.
    uint64_t maxDownloadBytes = uint64_t{256} << 20;
    // Body bytes all transfers together take in during one Poll(); a transfer that reaches it
    // waits for the next Poll(). Keeps a frame's network work short however fast (or however
    // compressible) the answers are.
    size_t bytesPerPoll = 1u << 20;
  };

  CurlHttpClient();
  explicit CurlHttpClient(Options options);
  // Drops every request in flight without calling their callbacks; downloads leave no files.
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  // Loads the transfer library now, on the calling thread (a worker after the first picture),
  // so the first request does not wait for it; the first request loads it otherwise.
  static void Preload();

  void Cancel(uint64_t id) override;
  void Poll() override;
  size_t pending() const override;

  // Blocks up to `timeoutMs` until a transfer has something to do, for tools and tests that
  // have no frame loop to pump Poll(). Never call it from a frame.
  void WaitForActivity(int timeoutMs);

  // Body bytes the last Poll() took in (for diagnostics and tests of the per-poll bound).
  size_t bytesLastPoll() const;

 protected:
  uint64_t Start(HttpRequest request, Callback callback, ProgressCallback progress) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fc
