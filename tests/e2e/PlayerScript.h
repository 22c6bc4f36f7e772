// A player's script over the automation protocol for the end-to-end tests: taps, waits, the
// house ads closed as a player would, and the wait for a level ready to be played.
#pragma once

#include <string>
#include <vector>

#include "tests/support/GameProcess.h"

namespace fc::test {

using nlohmann::json;

class Loop {
 public:
  Loop(const std::string& dataDir, const char* clock, const std::vector<std::string>& extra = {})
      : game_(Args(dataDir, clock, extra)) {}

  json Send(const json& cmd) { return game_.Send(cmd); }
  json State() { return Send({{"cmd", "state"}}); }
  bool Ready() { return game_.ReadLine() == json{{"ready", true}}; }
  bool Tap(const std::string& name) {
    json answer = Send({{"cmd", "tap"}, {"name", name}});
    if (answer["ok"] != true) lastError = answer.dump();
    return answer["ok"] == true;
  }
  std::string lastError;
  bool WaitFor(const std::string& name, double seconds) {
    return Send({{"cmd", "waitFor"}, {"name", name}, {"timeout", seconds}})["ok"] == true;
  }
  // A new player answers the consent question first.
  bool AcceptConsent() { return WaitFor("PopupGDPR_BtnAccpet", 5) && Tap("PopupGDPR_BtnAccpet"); }
  void Step(int frames) { Send({{"cmd", "step"}, {"frames", frames}}); }
  int Quit() {
    Send({{"cmd", "quit"}});
    return game_.Wait();
  }
  // A house ad that the pacing shows is closed as a player would: once its close button takes
  // taps (an interstitial's after its countdown).
  void CloseAds() {
    for (int i = 0; i < 40 && Send({{"cmd", "ads"}}).value("overlayShown", false); ++i)
      if (!Tap("AdCloseButton")) Step(30);
  }
  // Waits until the level scene is up with its army (or `seconds` pass).
  json WaitForLevel(double seconds = 20) {
    json s;
    for (int i = 0; i < seconds * 2; ++i) {
      // The popups of a level start open up to 1 s after it (the rating request).
      Step(90);
      CloseAds();
      s = State();
      if (s["scene"] == "LevelBase" && s.value("battle", false) && !s.value("playing", true) &&
          s["popups"].empty())
        return s;
      // Popups that come at a level start (the rating request, the free unit) are closed as a
      // player in a hurry would; the reward popups are the script's to answer.
      for (const auto& popup : s["popups"]) {
        const std::string name = popup;
        if (name != "PopupVictory" && name != "PopupDefeat") Tap(name + "_BtnClose");
      }
    }
    return s;
  }
  // Steps until a result popup shows (or `seconds` of game frames pass); its name, or empty.
  std::string WaitForOutcome(json& state, double seconds = 120) {
    for (int i = 0; i < seconds * 2; ++i) {
      state = State();
      for (const auto& popup : state["popups"])
        if (popup == "PopupVictory" || popup == "PopupDefeat") return popup;
      Step(30);
    }
    return "";
  }

 private:
  static std::vector<std::string> Args(const std::string& dataDir, const char* clock,
                                       const std::vector<std::string>& extra) {
    std::vector<std::string> args{"play",   "--headless", "--automation", "--data-dir", dataDir,
                                  "--seed", "11",         "--fake-clock", clock};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  GameProcess game_;
};

}  // namespace fc::test
