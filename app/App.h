// What the command line starts: a play session (windowed, headless or automated) or a tool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fc::app {

struct PlayOptions {
  bool headless = false;
  bool automation = false;
  std::string dataDir;
  std::optional<uint64_t> seed;  // none: seeded from the clock
  std::string fakeClock;
  std::optional<double> seconds;  // headless: run this long, then quit
  std::string scene;
  std::string window = "540x960";
  std::string safeArea;  // "T,B": safe insets at the top and bottom, in window pixels
  std::string screenshot;
  int frames = 60;
  std::string assets;
  std::string firstPicture;       // "", "bright" or "drawn"
  std::string firstPictureScene;  // with firstPicture: counted only while this scene is loaded
  bool debug = false;             // the debug button and the frame-rate readout on for this run
  // The service host (like http://127.0.0.1:8765); empty: the settings' default.
  std::string services;
};

struct ServeOptions {
  std::string root;  // empty: the shipped sample folder only
  int port = 8765;   // 0: the system chooses (printed at start)
  std::string host = "127.0.0.1";
  std::string dataDir;  // where serve.db is kept
};
// The largest request body `serve` accepts.
inline constexpr size_t kServeMaxBody = 1 << 20;
// The largest body of a cross-promotion list request (it carries a package name and a number).
inline constexpr size_t kServePromoMaxBody = 4096;
int RunServe(const ServeOptions& options);

// Draws the sample promotion set's images into the folder `out` (made when missing).
int RunPromoMedia(const std::string& out);

struct ValidateOptions {
  std::string assets;
  bool json = false;
  std::vector<std::string> files;
};

int RunPlay(const PlayOptions& options);

// The command line's numbers, strictly: a seed is a decimal integer from 0 to 2^64 - 1; a run
// length is a finite number of seconds above 0 and at most kMaxSeconds. Nothing on a fault, with
// the reason.
inline constexpr double kMaxSeconds = 7 * 24 * 3600.0;
std::optional<uint64_t> ParseSeed(const std::string& text, std::string* why);
std::optional<double> ParseSeconds(const std::string& text, std::string* why);
int RunValidate(const ValidateOptions& options);

// `fusecraft promo-video`: one of the sample promotion clips, drawn and encoded.
struct PromoVideoOptions {
  std::string style;  // a name of game::art::PromoClipStyles() or its index
  std::string out;
  double seconds = 2.0;
  int fps = 30;
  int size = 240;  // square: the strips' slots are
  int crf = 24;
};
int RunPromoVideo(const PromoVideoOptions& options);

}  // namespace fc::app
