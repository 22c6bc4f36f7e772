// What the house-ad network puts on screen: the full-screen ad overlay (labelled
// "Advertisement", a countdown, a close button "AdCloseButton") and the banner strip
// ("AdBanner"). Both are interface trees on canvases above everything the game draws.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "platform/ads/AdTypes.h"

namespace fc {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace fc

namespace fc::platform {

class HouseAdOverlayView {
 public:
  static constexpr int kSortingOrder = 30000;
  static constexpr const char* kCloseButtonName = "AdCloseButton";

  // Builds the (hidden) overlay under `parent`. `onClose` and `onClick` run when the close
  // button or the ad itself is tapped.
  void Build(GameObject* parent, std::function<void()> onClose, std::function<void()> onClick);
  bool built() const { return static_cast<bool>(root_); }

  void Show(AdKind kind);
  // `remaining` seconds of the countdown; `closable` whether the close button takes taps;
  // `rewardEarned` for a rewarded ad whose countdown has ended.
  void Refresh(double remaining, bool closable, bool rewardEarned);
  void Hide();
  bool shown() const;

  GameObject* root() const;
  Text* countdownText() const { return countdown_.Get(); }
  Button* closeButton() const { return close_.Get(); }

 private:
  Ref<GameObject> root_;
  Ref<Text> headline_;
  Ref<Text> message_;
  Ref<Text> countdown_;
  Ref<Image> progress_;
  Ref<Button> close_;
  Ref<Text> closeLabel_;
  AdKind kind_ = AdKind::Interstitial;
  double total_ = 0;
};

class HouseAdBannerView {
 public:
  static constexpr int kSortingOrder = 20000;
  static constexpr const char* kBannerName = "AdBanner";

  void Build(GameObject* parent, std::function<void()> onClick);
  bool built() const { return static_cast<bool>(root_); }
  void Show(BannerSize size, BannerPosition position);
  void Hide();
  bool shown() const;
  GameObject* root() const;

  // Height of the strip in canvas pixels of the 1080-wide reference canvas.
  static float HeightOf(BannerSize size);

 private:
  Ref<GameObject> root_;
  Ref<GameObject> strip_;
};

}  // namespace fc::platform
