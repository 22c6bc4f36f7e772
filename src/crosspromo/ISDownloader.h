// The media cache of the cross-promotion strips: downloads the promoted apps' images and videos
// into the folder "ISCrossPromo" of the data folder, at most `maxConcurrentDownloads` at a time,
// and loads cached images into image widgets. A cached file's name is only ever the digest of
// its URL (see CreateMD5), never text from the server, and a file appears under that name only
// once it is complete.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/crosspromo/CrossPromoData.h"

namespace fc {
class Image;
}

namespace game {

class ISDownloader {
 public:
  ISDownloader() = default;
  ISDownloader(const ISDownloader&) = delete;
  ISDownloader& operator=(const ISDownloader&) = delete;
  ~ISDownloader() = default;

  // Run each time the queue is empty after a batch. Subscriptions accumulate.
  std::vector<std::function<void()>> AllDownloadDoneCallback;
  int maxConcurrentDownloads = 2;
  std::deque<CrossPromoData> urlsToDownload;

  // Replaces the queue with `items` and starts a batch (unless one is running: it goes on with
  // the new queue when it ends).
  void Download(const std::vector<CrossPromoData>& items);
  // MD5 of the bytes of `text`, 32 upper-case hexadecimal digits.
  static std::string CreateMD5(const std::string& text);
  // The cache file name of an asset: CreateMD5(url), plus ".mp4" for a video (type > 0).
  static std::string UniqueHash(const std::string& url, int32_t type);
  // Whether `name` is a name UniqueHash can give (so it can never leave the cache folder).
  static bool IsCacheName(const std::string& name);
  // Loads the cached image into `image` and activates its object; false (logged) when the file
  // is missing or not a PNG/JPEG image.
  bool SetImage(fc::Image* image, const std::string& uniqueHash);
  void DeleteFile(const std::string& uniqueHash);

  // The cache folder and a file in it ("" for a name that is not a cache name).
  static std::string CacheFolder();
  static std::string CachePath(const std::string& uniqueHash);
  // Whether the cached file exists.
  static bool Cached(const std::string& uniqueHash);

  // Transfers of the running batch, not yet completed.
  int running() const { return _running; }
  // Whether a transfer of the running batch fetches `url` and has not completed.
  bool Fetching(const std::string& url) const;

 private:
  struct Result {
    std::string url;
    std::string error;  // empty: downloaded
  };
  void StartBatch();
  void FinishBatch();

  int _running = 0;
  // The URLs of the running batch's transfers not yet completed.
  std::vector<std::string> _fetching;
  // Completions of transfers still running when the downloader goes find this expired and do
  // nothing (the web client may be gone already then, so they are not cancelled from here).
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  std::vector<Result> _results;
};

}  // namespace game
