// The strip of promoted apps on the victory and defeat popups, and its slots. The strip asks
// the server for the list each time it is shown until one list arrives, reconciles it with the
// media cache, and fills its slots in list order with the apps whose media are cached.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "src/crosspromo/CrossPromoData.h"

namespace fc {
class Button;
class GameObject;
class Image;
class VideoPlayer;
}  // namespace fc

namespace game {

class CrossPromoItem : public fc::Component {
 public:
  fc::Ref<fc::Image> ImageObj;
  fc::Ref<fc::GameObject> VideoObj;
  fc::Ref<fc::GameObject> CoverObj;
  std::function<void(const std::string&)> OnClick;

  void Awake() override;
  // Shows one app: an image is loaded from the cache; a video plays from the cache behind the
  // cover, which goes once the clip is prepared (and stays on a file that cannot be played).
  void Init(const CrossPromoData& data);
  void ClickAd();

  const CrossPromoData* data() const { return _hasData ? &_data : nullptr; }
  // "image", "video", "cover": what the slot shows now.
  std::string MediaState() const;
  // The slot's clip player (null until a video was shown in it).
  fc::VideoPlayer* videoPlayer() const;

 private:
  void PlayVideo(const std::string& uniqueHash);

  fc::Button* _button = nullptr;
  CrossPromoData _data;
  bool _hasData = false;
};

class CrossPromoContainer : public fc::Component {
 public:
  std::function<void(const std::string&)> OnPromoItemShow;
  std::function<void(const std::string&)> OnPromoItemClick;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnApplicationQuit() override;

  void APIGetDataSuccess(const CrossPromoServerResponse& response);
  void APIGetDataFail(const std::string& message);
  void CrossPromoInit();
  void ShowCrossAd();

  const std::vector<fc::Ref<CrossPromoItem>>& slots() const { return _listCrossPromoItem; }
  bool filled() const { return _isInitCrossPromo; }

 private:
  std::vector<fc::Ref<CrossPromoItem>> _listCrossPromoItem;
  std::vector<CrossPromoData> _listCrossPromoData;
  bool _isGetDataSuccess = false;
  bool _isInitCrossPromo = false;
  bool _requesting = false;
};

}  // namespace game
