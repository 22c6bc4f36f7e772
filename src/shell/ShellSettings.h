// The shell's settings from the app settings asset "config/AppSettings": where the store page
// and the internet probe are, and the text the probe page must carry.
#pragma once

#include <string>

namespace game {

struct ShellSettings {
  // The store's details page; the application identifier goes in its query key "id".
  std::string StoreDetailsUrl = "https://play.google.com/store/apps/details";
  // A public page fetched to tell whether the internet answers, and a text it carries within
  // its first 80 characters.
  std::string InternetProbeUrl = "https://example.com/";
  std::string InternetProbeMarker = "Example Domain";
  // The probe is given up (as "no connection") after this long.
  double InternetProbeTimeoutSeconds = 10;
  // The service host (remote configuration, analytics collector), like "http://127.0.0.1:8765".
  // Empty: none, and the game runs on its shipped values and keeps its events locally.
  std::string ServicesUrl;
  // A remote-config fetch is given up after this long, so loading never waits on it.
  double RemoteConfigTimeoutSeconds = 5;

  // The remote-config document's URL; empty without a service host.
  std::string RemoteConfigUrl() const;
  // `path` on the service host; empty without one.
  std::string ServiceUrl(const std::string& path) const;

  // Read from the asset on first use; tests may change the fields.
  static ShellSettings& Current();
  // The settings in an asset text: members by name; a missing member keeps the value above, a
  // member of the wrong type (or an empty text, or a timeout that is not positive) is logged and
  // keeps it too.
  static ShellSettings FromJsonText(const std::string& text);
};

}  // namespace game
