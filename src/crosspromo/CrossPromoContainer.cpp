/*
 * Drives a strip of promoted apps from server request to clickable slots. Showing the strip
 * requests the list; a successful reply is kept and reconciled with the stored index, and missing
 * media are downloaded. Slots are filled at once when nothing is missing, otherwise when the
 * downloader reports that all is done. Two flags, list received and slots filled, decide what the
 * next showing does. Callbacks that may outlive a strip or slot hold a Ref and test it before use.
 */
#include "src/crosspromo/CrossPromoContainer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"
#include "src/crosspromo/ISCrossPromo.h"
#include "src/crosspromo/ISDownloader.h"
#include "src/crosspromo/ServerCommunication.h"
#include "src/util/GameContext.h"

namespace game {

void CrossPromoItem::Awake() {
  _button = gameObject()->GetComponent<fc::Button>();
  if (_button) {
    fc::Ref<CrossPromoItem> self(this);
    _button->onClick.AddListener([self] {
      if (self) self->ClickAd();
    });
  }
}

// Type 0 is an image and type 1 a video. With another type the cover stays on and no media is
// started.
void CrossPromoItem::Init(const CrossPromoData& data) {
  if (CoverObj) CoverObj->SetActive(true);
  _data = data;
  _hasData = true;
  if (data.type == 0) {
    // A reused slot may still be playing its previous clip.
    if (auto* player = videoPlayer()) player->Stop();
    if (VideoObj) VideoObj->SetActive(false);
    if (ImageObj) ImageObj->gameObject()->SetActive(false);
    if (CoverObj) CoverObj->SetActive(false);
    Context().Part<ISDownloader>().SetImage(ImageObj.Get(), data.unique_hash);
  } else if (data.type == 1) {
    if (ImageObj) ImageObj->gameObject()->SetActive(false);
    PlayVideo(data.unique_hash);
  }
}

void CrossPromoItem::PlayVideo(const std::string& uniqueHash) {
  if (!VideoObj) return;
  VideoObj->SetActive(true);
  auto* player = VideoObj->GetComponent<fc::VideoPlayer>();
  if (!player) player = VideoObj->AddComponent<fc::VideoPlayer>();
  auto* picture = VideoObj->GetComponent<fc::Image>();
  if (!picture) {
    picture = VideoObj->AddComponent<fc::Image>();
    picture->preserveAspect = true;
    picture->raycastTarget = false;
  }
  // Nothing of the clip is drawn before its first picture: the cover stays until then, and for
  // good on a file that cannot be played (the player logs why).
  picture->SetEnabled(false);
  player->url = ISDownloader::CachePath(uniqueHash);
  player->textureName = "ISCrossPromo/" + uniqueHash;
  fc::Ref<CrossPromoItem> self(this);
  fc::Ref<fc::Image> image(picture);
  // Set before Play so that the callback is in place whenever the clip becomes ready. The image
  // then draws the texture the player fills under its texture name.
  player->prepareCompleted = [self, image](fc::VideoPlayer& p) {
    if (!self || !image) return;
    image->sprite = p.textureName;
    image->SetEnabled(true);
    if (self->CoverObj) self->CoverObj->SetActive(false);
  };
  player->Play();
}

fc::VideoPlayer* CrossPromoItem::videoPlayer() const {
  return VideoObj ? VideoObj->GetComponent<fc::VideoPlayer>() : nullptr;
}

std::string CrossPromoItem::MediaState() const {
  // Tested first because a video slot has both its cover and its video object active while the
  // clip is being prepared.
  if (CoverObj && CoverObj->activeSelf()) return "cover";
  if (ImageObj && ImageObj->gameObject()->activeSelf()) return "image";
  if (VideoObj && VideoObj->activeSelf()) return "video";
  // Reached with nothing active, as when Init has hidden an image slot's cover and its picture is
  // not yet switched on.
  return "cover";
}

void CrossPromoItem::ClickAd() {
  if (!_hasData) return;
  fc::Log::Info("Click Ad: " + fc::Printable(_data.package_name));
  if (OnClick) OnClick(_data.package_name);
  Context().Part<ISCrossPromo>().OpenOtherApp(_data.package_name);
}

void CrossPromoContainer::Awake() {
  Context().Part<ISCrossPromo>().AddStrip(this);
  // The order found here is the order in which ShowCrossAd fills the slots.
  for (CrossPromoItem* item : gameObject()->GetComponentsInChildren<CrossPromoItem>(true))
    _listCrossPromoItem.emplace_back(item);
}

void CrossPromoContainer::OnEnable() {
  if (!_isGetDataSuccess) {
    // One request at a time: a showing while the last one is on its way waits for it.
    if (_requesting || !ServerCommunication::Configured()) return;
    // Set before the call, so that a reply arriving during it is not overwritten. Both callbacks
    // clear it, which lets a later showing try again after a failure.
    _requesting = true;
    fc::Ref<CrossPromoContainer> self(this);
    Context().Part<ServerCommunication>().GetTelvarCrossData(
        [self](const CrossPromoServerResponse& r) {
          if (!self) return;
          self->_requesting = false;
          self->APIGetDataSuccess(r);
        },
        [self](const std::string& message) {
          if (!self) return;
          self->_requesting = false;
          self->APIGetDataFail(message);
        });
  } else if (!_isInitCrossPromo) {
    // The list is here but the slots were never filled, for instance because the downloads ended
    // while the strip was hidden. Reconciling again picks up what has been cached since.
    CrossPromoInit();
  }
}

void CrossPromoContainer::Start() {
  for (auto& slot : _listCrossPromoItem) {
    if (!slot) continue;
    // Empty slots stay hidden until the first fill, but a fill that came before Start is left
    // alone.
    if (!_isInitCrossPromo) slot->gameObject()->SetActive(false);
    fc::Ref<CrossPromoContainer> self(this);
    slot->OnClick = [self](const std::string& package) {
      // The strip's handler is looked up at the click, so it may be assigned after Start.
      if (self && self->OnPromoItemClick) self->OnPromoItemClick(package);
    };
  }
}

void CrossPromoContainer::OnApplicationQuit() { Context().Part<ISCrossPromo>().SaveData(); }

void CrossPromoContainer::APIGetDataSuccess(const CrossPromoServerResponse& response) {
  fc::Log::Info(response.success ? "True" : "False");
  if (!response.success) {
    // The received flag stays false, so the next showing asks the server again.
    fc::Log::Info("RESPON DATA FALSE");
    return;
  }
  _isGetDataSuccess = true;
  _listCrossPromoData = response.data;
  CrossPromoInit();
}

void CrossPromoContainer::APIGetDataFail(const std::string& message) {
  fc::Log::Info(fc::Printable(message));
}

void CrossPromoContainer::CrossPromoInit() {
  auto& downloader = Context().Part<ISDownloader>();
  std::vector<CrossPromoData> toDownload =
      Context().Part<ISCrossPromo>().Reconcile(_listCrossPromoData);
  if (toDownload.empty())
    ShowCrossAd();
  else
    downloader.Download(toDownload);
  fc::Ref<CrossPromoContainer> self(this);
  // Added even when nothing had to be downloaded. A hidden strip is skipped, so no impressions are
  // recorded for apps that are not on screen.
  downloader.AllDownloadDoneCallback.push_back([self] {
    fc::Log::Info("All Downloaded");
    if (self && self->gameObject()->activeInHierarchy()) self->ShowCrossAd();
  });
}

// Fills slots without gaps. With three slots and a list A, B, C where B is not downloaded, A takes
// the first slot, C the second, and the third is hidden.
void CrossPromoContainer::ShowCrossAd() {
  const auto& index = Context().Part<ISCrossPromo>().SavePromoData.DicCrossPromo;
  size_t slot = 0;
  for (const CrossPromoData& item : _listCrossPromoData) {
    if (slot >= _listCrossPromoItem.size()) break;
    auto it = index.find(item.package_name);
    if (it == index.end() || !it->second.download_success) continue;
    CrossPromoItem* target = _listCrossPromoItem[slot].Get();
    if (!target) continue;
    target->gameObject()->SetActive(true);
    // Init gets the index's entry, not the server's item, since the download state was checked on
    // that entry.
    target->Init(it->second);
    if (OnPromoItemShow) OnPromoItemShow(item.package_name);
    Context().Part<ISCrossPromo>().RecordImpression(item.package_name);
    ++slot;
  }
  for (; slot < _listCrossPromoItem.size(); ++slot)
    if (auto* s = _listCrossPromoItem[slot].Get()) s->gameObject()->SetActive(false);
  // Set even if no app was ready; from then on OnEnable leaves the slots as they are.
  _isInitCrossPromo = true;
}

}  // namespace game
