// fusecraft: the game (windowed or headless), the automation driver and the designers' tools.
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/App.h"
#include "app/Simulate.h"

// Declares the whole command line first, parses it once, then hands the filled options to a single
// runner, whose result is the exit status. Options write into the local variables below by
// reference, so those variables must stay in scope until parsing is over.
int main(int argc, char** argv) {
  CLI::App cli{"Fusecraft: a merge-and-battle game for portrait phones"};
  // No subcommand at all is accepted, so a bare `fusecraft` parses and falls through to the play
  // runner at the end; two top-level subcommands in one call are refused.
  cli.require_subcommand(0, 1);

  fc::app::PlayOptions play;
  // Numbers are read as texts and converted strictly: CLI11 would clamp an out-of-range seed
  // and take "inf" or "nan" for a length of time.
  auto strict = [](const char* name, auto parse, auto& into) {
    // The callback runs during cli.parse, long after this call has returned, so `name` and `parse`
    // are copied, while `into` stays a reference and must name a variable of main that is still
    // alive then.
    return [name, parse, &into](const std::string& text) {
      std::string why;
      auto value = parse(text, &why);
      // ValidationError is a ParseError, so the throw leaves cli.parse and reaches the catch below
      // like CLI11's own errors. `into` keeps its earlier value when the text is refused.
      if (!value) throw CLI::ValidationError(name, why);
      into = *value;
    };
  };
  const CLI::Validator nonEmpty(
      [](std::string& text) {
        // CLI11 takes an empty result as a pass and other text as the error message. The check
        // runs on a given value only, so leaving the option out keeps its default.
        return text.empty() ? std::string("must not be empty") : std::string();
      },
      "NONEMPTY");
  // Called for two commands with the same `play` behind both, so options before and after the word
  // `play` gather in one struct: `fusecraft --headless play --automation` sets both flags.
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
    c->add_option("--first-picture-scene", play.firstPictureScene,
                  "With --first-picture: count only frames drawn while this scene is loaded "
                  "(LevelBase: the first level frame after the loading screen)");
    c->add_flag("--debug", play.debug,
                "Debug aids for this run: the HUD's debug button and the frame-rate readout");
    c->add_option("--services", play.services,
                  "Service host for remote configuration and analytics (like "
                  "http://127.0.0.1:8765; default: none)");
  };
  CLI::App* playCmd = cli.add_subcommand("play", "Play the game (the default)");
  addPlayOptions(playCmd);
  addPlayOptions(&cli);  // `fusecraft --headless` works like `fusecraft play --headless`

  fc::app::ValidateOptions validate;
  CLI::App* validateCmd = cli.add_subcommand("validate", "Check the game tables");
  validateCmd->add_option("--assets", validate.assets, "Assets folder (default: the shipped one)");
  validateCmd->add_flag("--json", validate.json, "Findings as a JSON list");
  validateCmd->add_option("files", validate.files, "Custom table texts to check instead");

  fc::app::SimulateOptions sim;
  CLI::App* simCmd =
      cli.add_subcommand("simulate", "Play the campaign headless and report on its balance");
  simCmd->add_option("--assets", sim.assets, "Assets folder (default: the shipped one)");
  simCmd->add_option("--remote", sim.remote, "Remote-config document (JSON) applied first");
  // Stays a text through parsing and is split into sim.fromLevel and sim.toLevel afterwards; the
  // default takes the same path as a typed range.
  std::string levelRange = "1-60";
  simCmd->add_option("--levels", levelRange, "Level range A-B (default 1-60)");
  // Range includes both ends, so 1 run is accepted and 0 is refused while parsing. With --seed 7
  // and --runs 3 the seeds are 7, 8 and 9.
  simCmd->add_option("--runs", sim.runs, "Runs, seeded S, S+1, ... (default 100)")
      ->check(CLI::Range(1, 1000000));
  simCmd->add_option_function<std::string>("--seed", strict("--seed", fc::app::ParseSeed, sim.seed),
                                           "Seed of the first run (default 1)");
  simCmd->add_option("--strategy", sim.strategy, "greedy, saver or ads (default greedy)");
  simCmd->add_option("--jobs", sim.jobs, "Worker processes (default: the machine's cores)")
      ->check(CLI::Range(1, 1024));
  simCmd->add_option("--out", sim.out, "Output folder (default simulate-out)")->check(nonEmpty);
  simCmd->add_flag("--json", sim.json, "Print summary.json on stdout; no progress bar");
  // Empty means that no slice was asked for, and the shard check after parsing is then skipped.
  std::string shard;
  simCmd->add_option("--shard", shard, "Run only the I-th of N slices of the runs (I/N)");
  simCmd->add_option("--wheel", sim.wheel, "Victory wheel: spin (default) or a fixed xN");
  std::string meta = "off";
  simCmd->add_option("--meta", meta,
                     "Offline earnings, gacha, free units and ad rewards: on or off");
  // Gathers these settings as typed; ApplyMetaOptions checks them together after parsing and
  // carries them into `sim`.
  fc::app::SimulateMetaText metaText;
  simCmd->add_option("--session-levels", metaText.sessionLevels,
                     "With --meta on: levels played per session (default 5)");
  simCmd->add_option("--session-gap", metaText.sessionGap,
                     "With --meta on: minutes away between two sessions of a day (default 120)");
  simCmd->add_option("--sessions-per-day", metaText.sessionsPerDay,
                     "With --meta on: sessions a day; after the last the player is back at 09:00 "
                     "the next day (default 4)");
  simCmd->add_option("--boss", sim.boss,
                     "Boss fights: on, off, or as the configuration says (default config)");
  simCmd->add_option("--boss-retries", metaText.bossRetries,
                     "Retries of a lost boss fight before the level is played (default 2)");
  simCmd
      ->add_option("--max-retries", sim.maxRetries,
                   "Retries of a lost level before the run stops (default 20)")
      ->check(CLI::Range(0, 100000));
  simCmd
      ->add_option("--fight-limit", sim.fightLimitSeconds,
                   "Simulated seconds after which a fight is a draw (default 600)")
      ->check(CLI::Range(1.0 / 60.0, 86400.0));
  // The merge has variables of its own because `simulate` also has --out and --json: what is given
  // before the word `merge` lands in `sim` and does not reach the merged report.
  std::vector<std::string> mergeDirs;
  std::string mergeOut = "simulate-out";
  bool mergeJson = false;
  // Nested under `simulate`, so `fusecraft simulate merge a b` marks both commands as parsed; the
  // dispatch below depends on this.
  CLI::App* mergeCmd = simCmd->add_subcommand("merge", "Combine shards into one report");
  mergeCmd->add_option("dirs", mergeDirs, "Output folders of the shards")->required();
  mergeCmd->add_option("--out", mergeOut, "Output folder of the merged report")->check(nonEmpty);
  mergeCmd->add_flag("--json", mergeJson, "Print the merged summary.json on stdout");
  fc::app::ServeOptions serve;
  CLI::App* serveCmd = cli.add_subcommand("serve", "Run the local service host");
  serveCmd->add_option("--root", serve.root,
                       "Folder served first (default: only the shipped sample)");
  serveCmd->add_option("--port", serve.port, "Port (default 8765; 0: the system chooses)");
  serveCmd->add_option("--host", serve.host, "Address to bind (default 127.0.0.1)");
  serveCmd->add_option("--data-dir", serve.dataDir,
                       "Folder of serve.db, the events received (default: the data folder)");

  std::string promoOut;
  CLI::App* promoCmd = cli.add_subcommand(
      "promo-media", "Draw the images of the sample cross-promotion set into a folder");
  promoCmd->add_option("--out", promoOut, "Folder of the images")->required()->check(nonEmpty);
  fc::app::PromoVideoOptions promoVideo;
  CLI::App* promoVideoCmd =
      cli.add_subcommand("promo-video", "Draw and encode a sample promotion clip");
  promoVideoCmd->add_option("--style", promoVideo.style, "tidewatch, orbitchef (or 0, 1)")
      ->required();
  promoVideoCmd->add_option("--out", promoVideo.out, "The video file to write (.mp4)")
      ->required()
      ->check(nonEmpty);
  promoVideoCmd->add_option("--seconds", promoVideo.seconds, "Length of one loop (default 2)")
      ->check(CLI::Range(0.5, 10.0));
  // Together with the limit on --seconds this bounds a clip to 10 x 60 = 600 frames; the defaults
  // give 2 x 30 = 60.
  promoVideoCmd->add_option("--fps", promoVideo.fps, "Frames a second (default 30)")
      ->check(CLI::Range(1, 60));
  promoVideoCmd->add_option("--size", promoVideo.size, "Width and height in pixels (default 240)")
      ->check(CLI::Range(16, 1024));
  promoVideoCmd
      ->add_option("--crf", promoVideo.crf, "H.264 quality, higher is smaller (default 24)")
      ->check(CLI::Range(0, 51));

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help also arrives here, as an exception: exit prints the help and returns 0, while for a
    // real error it prints the message and returns a nonzero code.
    return cli.exit(e);
  }
  // A command converts to true when it was on the command line. As one top-level command at most
  // can be, the order of these tests matters only for `merge`.
  if (*serveCmd) return fc::app::RunServe(serve);
  if (*promoCmd) return fc::app::RunPromoMedia(promoOut);
  if (*promoVideoCmd) return fc::app::RunPromoVideo(promoVideo);
  if (*validateCmd) return fc::app::RunValidate(validate);
  // Must be tested before simCmd, which is true for a merge as well; the other way round,
  // `simulate merge` would start a new simulation.
  if (*mergeCmd) return fc::app::RunSimulateMerge(mergeDirs, mergeOut, mergeJson);
  if (*simCmd) {
    // Fills both ends of the range in `sim`, so it has to run before RunSimulate. A refused text
    // ends the program with status 2 before any run starts.
    if (!fc::app::ParseLevelRange(levelRange, sim.fromLevel, sim.toLevel)) {
      std::cerr << "fusecraft simulate: --levels takes A-B with 1 <= A <= B, not " << levelRange
                << "\n";
      return 2;
    }
    // sscanf alone is too lenient: it reads "02/4" and "2/4x" as 2 and 4. Writing the numbers back
    // as "2/4" and comparing with the input refuses both. The index counts from 1, so "4/4" is the
    // last slice and "5/4" is refused. The bounds are looked at only once both numbers were read.
    if (!shard.empty() &&
        (std::sscanf(shard.c_str(), "%d/%d", &sim.shardIndex, &sim.shardCount) != 2 ||
         sim.shardCount < 1 || sim.shardIndex < 1 || sim.shardIndex > sim.shardCount ||
         shard != std::to_string(sim.shardIndex) + "/" + std::to_string(sim.shardCount))) {
      std::cerr << "fusecraft simulate: --shard takes I/N with 1 <= I <= N, not " << shard << "\n";
      return 2;
    }
    metaText.meta = meta;
    // An empty text means success. The call also writes into `sim`, so it must come before
    // RunSimulate.
    if (const std::string problem = fc::app::ApplyMetaOptions(metaText, sim); !problem.empty()) {
      std::cerr << "fusecraft simulate: " << problem << "\n";
      return 2;
    }
    return fc::app::RunSimulate(sim);
  }
  // Reached with `play` or with no subcommand; both filled the same `play`, so playCmd needs no
  // test of its own.
  return fc::app::RunPlay(play);
}
