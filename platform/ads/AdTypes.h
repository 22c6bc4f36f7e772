// Values the ad services hand to the game: the kinds of ad, errors, impression data with its
// revenue, the value of a paid impression, and where a banner goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fc::platform {

enum class AdKind { Interstitial, Rewarded, Banner, OpenAd };
// "interstitial", "rewarded", "banner", "openAd": the names the settings file and the
// automation state use.
const char* AdKindName(AdKind kind);
std::optional<AdKind> AdKindFromName(const std::string& name);

// One ad unit handed to the mediation service at its start: which kind it serves, and its id.
struct AdUnit {
  AdKind kind;
  std::string id;
};

struct AdError {
  int code = 0;
  std::string description;
};

// Error codes of the local services.
namespace AdErrorCode {
inline constexpr int kNoFill = 1;
inline constexpr int kNotReady = 2;       // show asked for with nothing loaded
inline constexpr int kScreenBusy = 3;     // another full-screen ad is on screen
inline constexpr int kInvalidAdUnit = 4;  // empty ad-unit id
inline constexpr int kAlreadyShown = 5;   // an app-open ad is shown once
inline constexpr int kNotStarted = 6;     // the service was not initialised for that kind
}  // namespace AdErrorCode

// What the mediation service reports after an impression. `revenue` is in US dollars and may
// be missing (networks that do not disclose it).
struct ImpressionData {
  std::string adUnit;        // "interstitial", "rewarded_video", "banner"
  std::string adNetwork;     // the network that served it
  std::string instanceName;  // the placement instance inside that network
  std::string placement;
  std::string precision;
  std::optional<double> revenue;

  // The text form written to the log: a JSON object of the fields above.
  std::string ToString() const;
};

enum class AdPrecision { Unknown, Estimated, PublisherProvided, Precise };
// "Unknown", "Estimated", "PublisherProvided", "Precise".
const char* AdPrecisionName(AdPrecision precision);

// The value of one paid impression of an app-open ad.
struct AdValue {
  int64_t valueMicros = 0;
  AdPrecision precision = AdPrecision::Unknown;
  std::string currencyCode;
};

// Smart is the adaptive strip: the screen's width, the usual phone banner height.
enum class BannerSize { Smart, Banner, Large, Rectangle };
enum class BannerPosition { Top, Bottom };

}  // namespace fc::platform
