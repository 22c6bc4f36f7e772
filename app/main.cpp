// fusecraft: the game (windowed or headless), the automation driver and the designers' tools.
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/App.h"

int main(int argc, char** argv) {
  CLI::App cli{"Fusecraft: a merge-and-battle game for portrait phones"};
  cli.require_subcommand(0, 1);

  fc::app::PlayOptions play;
  // Numbers are read as texts and converted strictly: CLI11 would clamp an out-of-range seed
  // and take "inf" or "nan" for a length of time.
  auto strict = [](const char* name, auto parse, auto& into) {
    return [name, parse, &into](const std::string& text) {
      std::string why;
      auto value = parse(text, &why);
      if (!value) throw CLI::ValidationError(name, why);
      into = *value;
    };
  };
  const CLI::Validator nonEmpty(
      [](std::string& text) {
        return text.empty() ? std::string("must not be empty") : std::string();
      },
      "NONEMPTY");
  auto addPlayOptions = [&](CLI::App* c) {
    c->add_flag("--headless", play.headless, "No window and no sound; fixed 60 Hz frames");
    c->add_flag("--automation", play.automation,
                "Read JSON-line commands on stdin, answer on stdout");
    c->add_option("--data-dir", play.dataDir,
                  "Folder of the player's data (default: $XDG_DATA_HOME/fusecraft)")
        ->check(nonEmpty);
    c->add_option_function<std::string>("--seed", strict("--seed", fc::app::ParseSeed, play.seed),
                                        "Seed of the random source (0 to 2^64-1), to replay a run");
    c->add_option("--fake-clock", play.fakeClock,
                  "Start a fake wall clock at this local time (yyyy-MM-ddTHH:mm:ss[+hh:mm])");
    c->add_option_function<std::string>(
        "--seconds", strict("--seconds", fc::app::ParseSeconds, play.seconds),
        "Headless: run this many seconds of frames (above 0, at most a week), then quit");
    c->add_option("--scene", play.scene, "Start straight in this scene");
    c->add_option("--window", play.window, "Window size WxH (default 540x960)");
    c->add_option("--safe-area", play.safeArea,
                  "Safe insets T,B in window pixels, as a notched phone reports (default 0,0)");
    c->add_option("--screenshot", play.screenshot,
                  "Render --frames frames, write a PNG here and exit");
    c->add_option("--frames", play.frames, "Frames to render before the screenshot");
    c->add_option("--assets", play.assets, "Assets folder (default: the shipped one)");
    c->add_option("--first-picture", play.firstPicture,
                  "Windowed: print {\"firstPicture\":...} at the first frame that is not blank "
                  "(drawn) or not blank nor dark (bright), then quit")
        ->check(CLI::IsMember({"bright", "drawn"}));
  };
  CLI::App* playCmd = cli.add_subcommand("play", "Play the game (the default)");
  addPlayOptions(playCmd);
  addPlayOptions(&cli);  // `fusecraft --headless` works like `fusecraft play --headless`

  fc::app::ValidateOptions validate;
  CLI::App* validateCmd = cli.add_subcommand("validate", "Check the game tables");
  validateCmd->add_option("--assets", validate.assets, "Assets folder (default: the shipped one)");
  validateCmd->add_flag("--json", validate.json, "Findings as a JSON list");
  validateCmd->add_option("files", validate.files, "Custom table texts to check instead");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (*validateCmd) return fc::app::RunValidate(validate);
  return fc::app::RunPlay(play);
}
