// The local app-open ad service: ads for any non-empty ad-unit id, served by the house-ad
// network with that unit's latency and fill, shown as its full-screen overlay. Completion
// callbacks come from the network's frame, as a service's own thread would deliver them; the
// main-thread executor runs actions on the next frame.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ads/AppOpenAds.h"
#include "platform/ads/HouseAdNetwork.h"

namespace fc::platform {

class HouseAppOpenAds : public AppOpenAdService {
 public:
  explicit HouseAppOpenAds(HouseAdNetwork& network);
  ~HouseAppOpenAds() override;

  void Initialize(InitCallback done) override;
  void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback done) override;
  void RunOnMainThread(std::function<void()> action) override;

  bool initialized() const { return initialized_; }
  // Ads handed out and not shown yet.
  int waitingAds() const;
  nlohmann::json State() const;

 private:
  class Ad;
  std::function<void()> Guard(std::function<void()> fn);

  HouseAdNetwork& network_;
  bool initialized_ = false;
  std::vector<std::weak_ptr<Ad>> handedOut_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace fc::platform
