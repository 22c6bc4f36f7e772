// The outside world the shell talks to: the app-services kit, push messaging, the URL opener,
// the web client, the reachability reading and the vibration. Tests and the app put their own in
// place; what is not set falls back to the local stand-ins (over the host's data folder, HTTP
// client and reachability; a headless host opens no browser).
#pragma once

namespace fc {
class HttpClient;
class Reachability;
namespace platform {
class AppServices;
class Haptics;
class PushMessaging;
class RemoteConfigService;
class AnalyticsService;
class AttributionService;
class UrlOpener;
}  // namespace platform
}  // namespace fc

namespace game {

struct ShellServices {
  fc::platform::AppServices* appServices = nullptr;
  fc::platform::PushMessaging* messaging = nullptr;
  fc::platform::UrlOpener* urlOpener = nullptr;
  fc::HttpClient* http = nullptr;            // may stay null: probes then answer "no connection"
  fc::Reachability* reachability = nullptr;  // may stay null: the network counts as reachable
  fc::platform::Haptics* haptics = nullptr;  // falls back to a rumble device, or a logged pulse
  // Falls back to the HTTP service at the settings' service host (none: every fetch fails).
  fc::platform::RemoteConfigService* remoteConfig = nullptr;
  // Fall back to the durable queues delivered to the service host (none: kept locally).
  fc::platform::AnalyticsService* analytics = nullptr;
  fc::platform::AttributionService* attribution = nullptr;

  // The services in use, each field resolved (the local stand-ins are made on first use).
  static ShellServices Get();
  // Services put in place; null fields fall back. Not owned.
  static void Use(const ShellServices& services);
};

// Opens the privacy-policy page (ISCONST General.LinkPolicy) with the URL opener in use.
void OpenPrivacyPolicy();

}  // namespace game
