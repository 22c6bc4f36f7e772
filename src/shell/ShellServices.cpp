/*
 * Resolves each outside service to the one put in place with Use or, failing that, to a fallback.
 * Get copies the chosen pointers and fills the null fields; fallbacks it has to make are created
 * on first need and kept in the run's State, so repeated calls return the same objects. The HTTP
 * client is resolved before remote config, analytics and attribution because their fallbacks are
 * built on it.
 */
#include "src/shell/ShellServices.h"

#include <memory>

#include "platform/analytics/AnalyticsService.h"
#include "platform/os/Haptics.h"
#include "platform/os/UrlOpener.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "platform/services/AppServices.h"
#include "platform/services/PushMessaging.h"
#include "src/services/ISCONST.h"
#include "src/shell/ShellSettings.h"
#include "src/util/GameContext.h"

namespace game {

namespace {
// The pointers in chosen are borrowed and must outlive their use here; the unique_ptr fields own
// the fallbacks, which live as a part of the run's context.
struct State {
  ShellServices chosen;
  std::unique_ptr<fc::platform::AppServices> appServices;
  std::unique_ptr<fc::platform::PushMessaging> messaging;
  std::unique_ptr<fc::platform::UrlOpener> urlOpener;
  std::unique_ptr<fc::platform::Haptics> haptics;
  std::unique_ptr<fc::platform::RemoteConfigService> remoteConfig;
  std::unique_ptr<fc::platform::AnalyticsService> analytics;
  std::unique_ptr<fc::platform::AttributionService> attribution;
};

fc::platform::QueuedAnalyticsSettings QueueSettings(const char* service, const Host& host) {
  fc::platform::QueuedAnalyticsSettings q;
  q.service = service;
  // For "analytics" the path handed to ServiceUrl is "analytics/batch"; without a service host the
  // URL stays empty.
  q.collectorUrl = ShellSettings::Current().ServiceUrl(std::string(service) + "/batch");
  q.dataDir = host.dataDir;
  return q;
}

// One per run: a part of the run's context.
State& S() { return Context().Part<State>(); }
}  // namespace

ShellServices ShellServices::Get() {
  State& s = S();
  const Host& host = Context().host;
  // A copy, so chosen keeps its nulls and records only what Use put in place.
  ShellServices out = s.chosen;
  if (!out.appServices) {
    if (!s.appServices)
      s.appServices = std::make_unique<fc::platform::LocalAppServices>(host.dataDir);
    out.appServices = s.appServices.get();
  }
  if (!out.messaging) {
    if (!s.messaging) s.messaging = std::make_unique<fc::platform::LocalPushMessaging>();
    out.messaging = s.messaging.get();
  }
  if (!out.urlOpener) {
    if (!s.urlOpener) {
      if (host.headless)
        s.urlOpener = std::make_unique<fc::platform::RecordingUrlOpener>();
      else
        s.urlOpener = std::make_unique<fc::platform::XdgUrlOpener>();
    }
    out.urlOpener = s.urlOpener.get();
  }
  if (!out.haptics) {
    if (!s.haptics) {
      if (host.headless)
        s.haptics = std::make_unique<fc::platform::LoggedHaptics>();
      else
        s.haptics = std::make_unique<fc::platform::SdlHaptics>();
    }
    out.haptics = s.haptics.get();
  }
  if (!out.http) out.http = host.http;
  if (!out.remoteConfig) {
    // Built once with the client resolved at that moment, so a client meant for this fallback must
    // be put in place before the first Get. The same holds for analytics and attribution below.
    if (!s.remoteConfig) {
      const ShellSettings& settings = ShellSettings::Current();
      fc::platform::HttpRemoteConfigSettings rc;
      rc.url = settings.RemoteConfigUrl();
      rc.timeoutSeconds = settings.RemoteConfigTimeoutSeconds;
      s.remoteConfig = std::make_unique<fc::platform::HttpRemoteConfig>(out.http, host.store, rc);
    }
    out.remoteConfig = s.remoteConfig.get();
  }
  if (!out.analytics) {
    if (!s.analytics)
      s.analytics = std::make_unique<fc::platform::QueuedAnalytics>(
          out.http, host.store, QueueSettings("analytics", host));
    out.analytics = s.analytics.get();
  }
  if (!out.attribution) {
    if (!s.attribution)
      s.attribution = std::make_unique<fc::platform::QueuedAttribution>(
          out.http, host.store, QueueSettings("attribution", host));
    out.attribution = s.attribution.get();
  }
  if (!out.reachability) out.reachability = host.reachability;
  return out;
}

// Replaces the whole set: a field left null drops an earlier choice and does not keep it.
void ShellServices::Use(const ShellServices& services) { S().chosen = services; }

void OpenPrivacyPolicy() {
  ShellServices::Get().urlOpener->Open(ISCONST::Get().General.LinkPolicy);
}

}  // namespace game
