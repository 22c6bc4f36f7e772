/*
 * Resolves where ad reports go and forwards the analytics ones. Sinks given to Use win; for a null
 * field, Get looks up the main controller's current child and wraps it in an adapter cached in the
 * run's context. The lookup is repeated on each Get, so a replaced controller is picked up there.
 */
#include "src/ads/AdSinks.h"

#include <memory>

#include "src/shell/MainController.h"
#include "src/util/GameContext.h"

namespace game {

namespace {

// An adapter over the main controller's child of type C, made again when that child changes.
template <class Sink, class C>
struct Adapted {
  std::unique_ptr<Sink> sink;
  C* controller = nullptr;

  // Compares addresses only. A new controller gets a new adapter and null drops the old one, so a
  // pointer returned earlier dies with the change; callers should ask Get again rather than keep
  // it.
  Sink* For(C* current) {
    if (current != controller) {
      sink = current ? std::make_unique<Sink>(*current) : nullptr;
      controller = current;
    }
    return sink.get();
  }
};

struct State {
  AdSinks chosen;
  Adapted<AnalyticControllerAdSink, AnalyticController> analytics;
  Adapted<AppsFlyerAdSink, AppsFlyerAnalysticController> attribution;
};

// One per run: a part of the run's context.
State& S() { return Context().Part<State>(); }

}  // namespace

AdSinks AdSinks::Get() {
  State& s = S();
  AdSinks out = s.chosen;
  // Without a main controller both lookups pass null, which leaves the unset sinks null.
  auto* main = BaseController::MainController();
  if (!out.analytics)
    out.analytics = s.analytics.For(main ? main->AnalyticController.Get() : nullptr);
  if (!out.attribution)
    out.attribution = s.attribution.For(main ? main->AppsFlyerAnalysticController.Get() : nullptr);
  return out;
}

// Only the pointers are stored, so the sinks must outlive their use here; passing a default
// AdSinks restores the fallbacks.
void AdSinks::Use(const AdSinks& sinks) { S().chosen = sinks; }

void AnalyticControllerAdSink::LogEvent(const std::string& eventName) {
  _controller.LogEvent(eventName);
}

void AnalyticControllerAdSink::LogShowVideoAd() { _controller.LogShowVideoAd(); }

void AnalyticControllerAdSink::LogAdInterShow() { _controller.LogAdInterShow(); }

void AnalyticControllerAdSink::LogAdInterLoad(bool loaded) { _controller.LogAdInterLoad(loaded); }

void AnalyticControllerAdSink::LogAppOpenShowAd(bool isSuccess) {
  _controller.LogAppOpenShowAd(isSuccess);
}

void AnalyticControllerAdSink::LogCampaignEvent(const std::string& campaignName) {
  _controller.LogCampaignEvent(campaignName);
}

void AnalyticControllerAdSink::LogEventFirebase(const std::string& eventName,
                                                const std::vector<AnalyticParameter>& parameters) {
  _controller.LogEventFirebase(eventName, parameters);
}

void AnalyticControllerAdSink::LogString(const std::string& eventName, const std::string& desc) {
  _controller.LogString(eventName, desc);
}

}  // namespace game
