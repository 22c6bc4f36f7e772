/*
 * Turns ad kinds, precisions, impressions and start-up results into text, and reads a kind back
 * from its name. The reverse lookup compares against AdKindName itself, so a name is spelled in
 * one place, but a new kind must join both the switch and the loop's list.
 */
#include "platform/ads/AdTypes.h"

#include <nlohmann/json.hpp>

#include "platform/ads/AppOpenAds.h"

namespace fc::platform {

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::Banner: return "banner";
    case AdKind::OpenAd: return "openAd";
  }
  return "unknown";
}

std::optional<AdKind> AdKindFromName(const std::string& name) {
  for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner, AdKind::OpenAd})
    if (name == AdKindName(k)) return k;
  return std::nullopt;
}

std::string ImpressionData::ToString() const {
  // ordered_json keeps members in the order assigned here; plain json would sort them by name.
  nlohmann::ordered_json j;
  j["adUnit"] = adUnit;
  j["adNetwork"] = adNetwork;
  j["instanceName"] = instanceName;
  j["placement"] = placement;
  j["precision"] = precision;
  // Null tells an undisclosed revenue from a real 0.
  if (revenue)
    j["revenue"] = *revenue;
  else
    j["revenue"] = nullptr;
  return j.dump();
}

const char* AdPrecisionName(AdPrecision precision) {
  switch (precision) {
    case AdPrecision::Unknown: return "Unknown";
    case AdPrecision::Estimated: return "Estimated";
    case AdPrecision::PublisherProvided: return "PublisherProvided";
    case AdPrecision::Precise: return "Precise";
  }
  return "Unknown";
}

std::string InitializationStatus::ToString() const {
  std::string out = "{";
  for (const auto& [name, ready] : adapters) {
    // Size 1 is the brace alone, so no comma precedes the first entry.
    if (out.size() > 1) out += ", ";
    out += name + ": " + (ready ? "ready" : "not ready");
  }
  return out + "}";
}

}  // namespace fc::platform
