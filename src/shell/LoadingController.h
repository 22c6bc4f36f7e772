// The loading screen: a progress bar and a percent label while "Game" loads in the background.
// The new scene may take over only when three things hold: the load has reached its held-back
// point, the remote configuration is fetched, and an app-open ad has been shown or 7 s have
// passed (on the very first play no ad is waited for). It also asks for consent when needed.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "src/util/BaseController.h"

namespace fc {
class Slider;
class Text;
struct AsyncOperation;
}  // namespace fc

namespace game {

class PopupGDPR;

class LoadingController : public BaseController {
 public:
  static constexpr float kReadyProgress = 0.9f;  // where a held-back load waits
  static constexpr float kOpenAdTimeout = 7.f;   // seconds
  static constexpr float kStepSeconds = 0.1f;

  fc::Ref<fc::Text> loadingText;
  fc::Ref<fc::Slider> sliderBar;
  fc::Ref<game::PopupGDPR> PopupGDPR;

  // `percent` formatted as "{0:n0}%": rounded half away from zero, digits grouped, no decimals.
  static std::string FormatProgress(double percent);

  bool isTimeOut() const { return _isTimeOut; }
  bool isShowOpenAdsFirstTime() const { return _isShowOpenAdsFirstTime; }
  float tick() const { return _tick; }
  // Whether the scene switch has been allowed.
  bool activationAllowed() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  fc::Routine LoadGameScene();
  // With no remote-config controller there is no fetch to wait for.
  bool RemoteConfigFetched() const;

  float _tick = 0;
  bool _isShowOpenAdsFirstTime = false;
  bool _isTimeOut = false;
  std::shared_ptr<fc::AsyncOperation> _operation;
};

}  // namespace game
