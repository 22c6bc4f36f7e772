// The local ad-mediation service: interstitials, rewarded ads and a banner served by the
// house-ad network. Each kind serves once the service is started with an ad unit of that kind;
// loads answer after the unit's latency with its fill, rewarded ads reload on their own, and
// every event reaches the listeners from a later frame.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdMediation.h"
#include "platform/ads/HouseAdNetwork.h"

namespace fc::platform {

class HouseMediation : public AdMediationService {
 public:
  explicit HouseMediation(HouseAdNetwork& network);
  ~HouseMediation() override;

  void ShouldTrackNetworkState(bool track) override;
  void SetMetaData(const std::string& key, const std::string& value) override;
  void Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) override;
  void ValidateIntegration() override;

  void LoadInterstitial() override;
  bool IsInterstitialReady() const override { return interstitial_ == LoadState::Ready; }
  void ShowInterstitial(const std::string& placement) override;

  bool IsRewardedVideoAvailable() const override { return rewardedAvailable_; }
  void ShowRewardedVideo(const std::string& placement = {}) override;

  void LoadBanner(BannerSize size, BannerPosition position) override;
  void DisplayBanner() override;
  void HideBanner() override;

  void OnApplicationPause(bool paused) override { paused_ = paused; }

  void AddListener(AdMediationListener* listener) override;
  void RemoveListener(AdMediationListener* listener) override;

  // The unit the service was started with for `kind`; empty when it was not.
  std::string UnitOf(AdKind kind) const;
  const std::vector<std::pair<std::string, std::string>>& metaData() const { return metaData_; }
  bool bannerLoaded() const { return banner_ == LoadState::Ready; }
  bool paused() const { return paused_; }
  nlohmann::json State() const;

 private:
  enum class LoadState { None, Loading, Ready };
  template <class F>
  void Emit(F event);  // to every listener, from a later frame
  template <class F>
  void Notify(F event);  // to every listener, now
  // A callback that does nothing once this service is gone.
  std::function<void()> Guard(std::function<void()> fn);
  bool Started(AdKind kind, const char* what) const;
  ImpressionData Impression(AdKind kind, const std::string& placement) const;
  void StartRewardedLoad();
  void UpdateBanner();
  void BannerClicked();

  HouseAdNetwork& network_;
  std::vector<AdMediationListener*> listeners_;
  std::string appKey_;
  std::map<AdKind, std::string> units_;
  std::vector<std::pair<std::string, std::string>> metaData_;  // in the order first set
  bool trackNetworkState_ = false;
  bool paused_ = false;

  LoadState interstitial_ = LoadState::None;
  bool rewardedLoading_ = false;
  bool rewardedAvailable_ = false;
  LoadState banner_ = LoadState::None;
  bool bannerDisplayed_ = true;  // a loaded banner shows unless hidden
  bool bannerImpressionSent_ = false;
  BannerSize bannerSize_ = BannerSize::Smart;
  BannerPosition bannerPosition_ = BannerPosition::Bottom;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace fc::platform
