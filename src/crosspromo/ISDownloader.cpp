/*
 * Fetches promotion media in batches into a cache folder whose file names derive from the asset
 * URL. Download fills the queue, StartBatch takes a few items and sends them, and each completion
 * records a result and lowers `_running`. The one that brings it to zero runs FinishBatch, which
 * updates the index in ISCrossPromo, then starts the next batch or runs the done callbacks, and
 * finally saves the index. Paths are built by CachePath, which gives an empty path for a name of
 * the wrong form.
 */
#include "src/crosspromo/ISDownloader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/Digest.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "src/crosspromo/ISCrossPromo.h"
#include "src/services/ISCONST.h"
#include "src/util/GameContext.h"

namespace game {

namespace fs = std::filesystem;

std::string ISDownloader::CreateMD5(const std::string& text) {
  std::string digest = fc::Md5UpperHex(text);
  if (digest.empty()) fc::Log::Error("[ISDownloader] MD5 digest failed");
  return digest;
}

std::string ISDownloader::UniqueHash(const std::string& url, int32_t type) {
  // Type 0 gives 32 characters, type 1 gives 36. If the digest fails, the result is "" or ".mp4",
  // neither of which passes IsCacheName.
  return CreateMD5(url) + (type > 0 ? ".mp4" : "");
}

bool ISDownloader::IsCacheName(const std::string& name) {
  // Exactly 32 characters, or 36 ending in ".mp4". The loop then admits only 0-9 and A-F in the
  // first 32, so separators, dots and lower-case digits are refused.
  if (name.size() != 32 && !(name.size() == 36 && name.compare(32, 4, ".mp4") == 0)) return false;
  for (size_t i = 0; i < 32; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

std::string ISDownloader::CacheFolder() {
  return (fs::path(Context().host.dataDir) / "ISCrossPromo").string();
}

std::string ISDownloader::CachePath(const std::string& uniqueHash) {
  if (!IsCacheName(uniqueHash)) return {};
  return (fs::path(CacheFolder()) / uniqueHash).string();
}

bool ISDownloader::Cached(const std::string& uniqueHash) {
  const std::string path = CachePath(uniqueHash);
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined counts as not cached.
  return !path.empty() && fs::is_regular_file(path, ec);
}

void ISDownloader::Download(const std::vector<CrossPromoData>& items) {
  // Items still waiting from an earlier call are dropped, while transfers under way continue. With
  // nothing running, an empty list goes straight through StartBatch to FinishBatch, so the done
  // callbacks run before this returns.
  urlsToDownload.assign(items.begin(), items.end());
  if (_running == 0) StartBatch();
}

void ISDownloader::StartBatch() {
  fc::HttpClient* http = Context().host.http;
  _results.clear();
  std::vector<CrossPromoData> batch;
  // With five items queued and a limit of 2, the batches hold 2, 2 and 1. The next one starts only
  // when the whole current batch has ended, not as soon as one transfer does.
  while (!urlsToDownload.empty() && static_cast<int>(batch.size()) < maxConcurrentDownloads) {
    batch.push_back(std::move(urlsToDownload.front()));
    urlsToDownload.pop_front();
  }
  const auto& general = ISCONST::Get().General;
  for (const CrossPromoData& item : batch) {
    // The name is recomputed here rather than taken from the item: whatever the item carries,
    // the file lands in the cache folder under the digest of its URL.
    const std::string path = CachePath(UniqueHash(item.url_asset, item.type));
    fc::Log::Info("Save Path " + path);
    std::error_code ec;
    fs::create_directories(CacheFolder(), ec);
    // Recorded as a failed result, so the batch still ends through FinishBatch and the queue moves
    // on.
    if (!http) {
      _results.push_back({item.url_asset, "no web client"});
      continue;
    }
    fc::HttpRequest request;
    request.url = item.url_asset;
    request.downloadPath = path;
    // Bounded in size and in time, so a hostile or stuck server neither fills the disk nor
    // holds the batch forever.
    request.maxBytes =
        static_cast<uint64_t>(std::max<int32_t>(general.CrossPromoMaxDownloadBytes, 1));
    // Both limits are raised to at least 1. For the size this happens before the cast, because a
    // negative setting turned into uint64_t would become a huge limit.
    request.timeoutSeconds = std::max<int32_t>(general.CrossPromoDownloadTimeoutSeconds, 1);
    ++_running;
    _fetching.push_back(item.url_asset);
    const std::string url = item.url_asset;
    std::weak_ptr<bool> alive = _alive;
    http->Send(std::move(request), [this, alive, url](const fc::HttpResponse& r) {
      // Has to come first: once the downloader is gone, `this` must not be touched.
      if (alive.expired()) return;
      std::string error;
      if (!r.ok()) error = !r.error.empty() ? r.error : "HTTP " + std::to_string(r.status);
      _results.push_back({url, error});
      // Erases a single occurrence, so if two items of the batch share a URL, it counts as being
      // fetched until both have completed.
      if (auto at = std::find(_fetching.begin(), _fetching.end(), url); at != _fetching.end())
        _fetching.erase(at);
      if (--_running == 0) FinishBatch();
    });
  }
  // Covers a batch that sent nothing, where no completion would arrive to finish it.
  if (_running == 0) FinishBatch();
}

void ISDownloader::FinishBatch() {
  auto& index = Context().Part<ISCrossPromo>().SavePromoData.DicCrossPromo;
  for (const Result& result : _results) {
    if (!result.error.empty()) {
      fc::Log::Warning(fc::RedactUrl(fc::Printable(result.url)) + " | " + result.error);
      continue;
    }
    // No break after a match, because several packages may share one URL. An entry whose URL has
    // changed since the request matches nothing and stays marked as not downloaded.
    for (auto& [name, entry] : index) {
      if (entry.url_asset != result.url) continue;
      entry.download_success = true;
      fc::Log::Info("Check By Url Success " + fc::RedactUrl(fc::Printable(result.url)) + " " +
                    fc::Printable(name));
    }
  }
  _results.clear();
  fc::Log::Info("All Download Finish, remaining " + std::to_string(urlsToDownload.size()));
  if (urlsToDownload.empty()) {
    // A copy: an action may subscribe another.
    auto actions = AllDownloadDoneCallback;
    // `_running` is zero here, so an action that calls Download starts a new batch at once.
    for (auto& action : actions)
      if (action) action();
  } else {
    StartBatch();
  }
  // Stored after every batch, not just the last, so finished downloads are remembered even if the
  // run ends with items still queued.
  Context().Part<ISCrossPromo>().SaveData();
}

bool ISDownloader::Fetching(const std::string& url) const {
  return std::find(_fetching.begin(), _fetching.end(), url) != _fetching.end();
}

bool ISDownloader::SetImage(fc::Image* image, const std::string& uniqueHash) {
  fc::Log::Info("[ISDownloader] Start loading image.");
  if (!image) return false;
  const std::string path = CachePath(uniqueHash);
  std::string error;
  auto texture = path.empty() ? nullptr : fc::Texture::LoadFile(path, &error);
  if (!texture) {
    fc::Log::Warning("[ISDownloader] cannot load image " + fc::Printable(uniqueHash) + ": " +
                     (path.empty() ? std::string("not a cache name") : error));
    return false;
  }
  // The sprite is the whole texture, registered under its cache name.
  const std::string sprite = "ISCrossPromo/" + uniqueHash;
  // Reached only after a successful load; on failure the widget keeps its sprite and active state.
  fc::RegisterTexture(sprite, std::move(texture));
  image->sprite = sprite;
  image->gameObject()->SetActive(true);
  return true;
}

void ISDownloader::DeleteFile(const std::string& uniqueHash) {
  const std::string path = CachePath(uniqueHash);
  std::error_code ec;
  if (path.empty() || !fs::exists(path, ec)) {
    fc::Log::Info("NOT FOUND FILE " + fc::Printable(uniqueHash));
    return;
  }
  // remove also returns false without an error when the file has vanished since the check; that is
  // not logged.
  if (!fs::remove(path, ec) && ec)
    fc::Log::Error("[ISDownloader] cannot delete " + uniqueHash + ": " + ec.message());
}

}  // namespace game
