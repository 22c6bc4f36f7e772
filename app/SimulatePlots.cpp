// The report's plots, drawn with PLplot's cairo PNG device: win rate, fights, gems and fight
// time over the levels of the range, and what the meta features and boss fights added.
#include <plplot.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Simulate.h"
#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace fc::app {

namespace {

// The plotting library, reached at run time: only the simulator's reports draw plots, and the
// game's start should not load it and the libraries it pulls in. (Its header names each call
// after the library's c_-prefixed symbol, so these members carry the same names.)
struct Plplot {
  decltype(&::plsdev) plsdev = nullptr;
  decltype(&::plsfnam) plsfnam = nullptr;
  decltype(&::plsetopt) plsetopt = nullptr;
  decltype(&::plscol0) plscol0 = nullptr;
  decltype(&::plinit) plinit = nullptr;
  decltype(&::plcol0) plcol0 = nullptr;
  decltype(&::plschr) plschr = nullptr;
  decltype(&::plenv) plenv = nullptr;
  decltype(&::pllab) pllab = nullptr;
  decltype(&::plwidth) plwidth = nullptr;
  decltype(&::plline) plline = nullptr;
  decltype(&::plpoin) plpoin = nullptr;
  decltype(&::plptex) plptex = nullptr;
  decltype(&::plend) plend = nullptr;
};

std::string BindPlplot(SharedLibrary& lib, Plplot& a) {
  lib.Bind(a.plsdev, "c_plsdev");
  lib.Bind(a.plsfnam, "c_plsfnam");
  lib.Bind(a.plsetopt, "c_plsetopt");
  lib.Bind(a.plscol0, "c_plscol0");
  lib.Bind(a.plinit, "c_plinit");
  lib.Bind(a.plcol0, "c_plcol0");
  lib.Bind(a.plschr, "c_plschr");
  lib.Bind(a.plenv, "c_plenv");
  lib.Bind(a.pllab, "c_pllab");
  lib.Bind(a.plwidth, "c_plwidth");
  lib.Bind(a.plline, "c_plline");
  lib.Bind(a.plpoin, "c_plpoin");
  lib.Bind(a.plptex, "c_plptex");
  lib.Bind(a.plend, "c_plend");
  return {};
}

// Loaded on the first report; null (and one log line per plot) when it cannot be.
const Plplot* LoadPlplot() {
  std::string why;
  const Plplot* api = LoadLibraryOnce<Plplot>("libplplot.so.17", &BindPlplot, &why);
  if (!api) Log::Error("simulate: no plots: " + why);
  return api;
}

struct Series {
  const char* label;
  std::vector<PLFLT> y;
  int colour;  // index into the palette set below
};

// One line plot over the levels; true when the file was written.
bool LinePlot(const std::string& file, const char* title, const char* yLabel,
              const std::vector<PLFLT>& x, std::vector<Series> series, PLFLT yMin,
              PLFLT yMaxAtLeast, bool logY) {
  // A log axis is drawn over log10 of the values; amounts below 1 sit on the axis.
  if (logY)
    for (auto& s : series)
      for (PLFLT& v : s.y) v = std::log10(std::max<PLFLT>(v, 1));
  if (x.empty()) return false;
  const Plplot* api = LoadPlplot();
  if (!api) return false;
  const Plplot& pl = *api;
  PLFLT yMax = yMaxAtLeast;
  for (const auto& s : series)
    for (PLFLT v : s.y) yMax = std::max(yMax, v);
  if (yMax <= yMin) yMax = yMin + 1;
  yMax += (yMax - yMin) * 0.25;  // room for the legend above the lines
  const PLFLT xMin = x.front() - 0.5, xMax = x.back() + 0.5;

  pl.plsdev("pngcairo");
  pl.plsfnam(file.c_str());
  pl.plsetopt("geometry", "900x420");
  // White paper, dark ink, and a colour per series.
  pl.plscol0(0, 255, 255, 255);
  pl.plscol0(1, 40, 40, 40);
  pl.plscol0(2, 31, 119, 180);
  pl.plscol0(3, 214, 39, 40);
  pl.plscol0(4, 44, 160, 44);
  pl.plscol0(5, 148, 103, 189);
  pl.plinit();
  pl.plcol0(1);
  pl.plschr(0, 0.9);
  pl.plenv(xMin, xMax, yMin, yMax, 0, logY ? 22 : 2);
  pl.pllab("level", yLabel, title);
  for (size_t i = 0; i < series.size(); ++i) {
    const Series& s = series[i];
    pl.plcol0(s.colour);
    pl.plwidth(2);
    pl.plline(static_cast<PLINT>(x.size()), x.data(), s.y.data());
    pl.plpoin(static_cast<PLINT>(x.size()), const_cast<PLFLT*>(x.data()),
              const_cast<PLFLT*>(s.y.data()), 17);
    // The legend: a short stroke and the label in the top-left corner.
    const PLFLT ly = yMax - (yMax - yMin) * (0.07 + 0.07 * static_cast<PLFLT>(i));
    const PLFLT lx = xMin + (xMax - xMin) * 0.02;
    const PLFLT sx[2] = {lx, lx + (xMax - xMin) * 0.04};
    const PLFLT sy[2] = {ly, ly};
    pl.plline(2, sx, sy);
    pl.plcol0(1);
    pl.plptex(sx[1] + (xMax - xMin) * 0.01, ly, 1, 0, 0, s.label);
  }
  pl.plend();
  return std::filesystem::exists(file);
}

}  // namespace

std::vector<std::string> DrawPlots(const std::string& dir, const nlohmann::json& levels) {
  std::vector<PLFLT> x;
  Series firstTry{"first try", {}, 2}, eventually{"within the retries", {}, 4};
  Series fightsMean{"mean to win", {}, 2}, fightsP90{"90th percentile to win", {}, 3};
  Series fightsPlayed{"mean played (won or not)", {}, 4};
  Series gemsBefore{"before the level", {}, 2}, gemsAfter{"after the level", {}, 4};
  Series seconds{"mean simulated fight time", {}, 2};
  Series offline{"offline earnings", {}, 2}, gacha{"gacha", {}, 3};
  Series adRewards{"lucky rewards and unlock bonuses", {}, 4}, boss{"boss fights", {}, 5};
  bool added = false;  // anything from the meta features or boss fights to draw
  for (const auto& row : levels) {
    if (row.at("runs").get<int>() == 0) continue;
    x.push_back(row.at("level").get<double>());
    firstTry.y.push_back(row.at("firstTryWinRate").get<double>() * 100);
    eventually.y.push_back(row.at("winRate").get<double>() * 100);
    fightsMean.y.push_back(row.at("fightsMean").get<double>());
    fightsP90.y.push_back(row.at("fightsP90").get<double>());
    fightsPlayed.y.push_back(row.at("fightsPlayedMean").get<double>());
    gemsBefore.y.push_back(row.at("gemsBeforeMean").get<double>());
    gemsAfter.y.push_back(row.at("gemsAfterMean").get<double>());
    seconds.y.push_back(row.at("fightSecondsMean").get<double>());
    offline.y.push_back(row.at("offlineGemsMean").get<double>());
    gacha.y.push_back(row.at("gachaGemsMean").get<double>());
    adRewards.y.push_back(row.at("luckyGemsMean").get<double>() +
                          row.at("unlockGemsMean").get<double>());
    boss.y.push_back(row.at("bossGemsMean").get<double>());
    for (const Series* s : {&offline, &gacha, &adRewards, &boss}) added |= s->y.back() > 0;
  }
  struct Plot {
    const char* name;
    const char* title;
    const char* yLabel;
    std::vector<Series> series;
    PLFLT yMin, yMaxAtLeast;
    bool logY;
  };
  const Plot plots[] = {
      {"win_rate.png", "Win rate by level", "% of runs", {firstTry, eventually}, 0, 100, false},
      {"fights.png",
       "Fights per level",
       "fights",
       {fightsMean, fightsP90, fightsPlayed},
       0,
       1,
       false},
      {"gems.png",
       "Gems over the levels (mean, log scale)",
       "gems",
       {gemsBefore, gemsAfter},
       0,
       1,
       true},
      {"play_time.png", "Simulated fight time per level", "seconds", {seconds}, 0, 1, false},
  };
  std::vector<std::string> written;
  auto draw = [&](const Plot& p) {
    if (LinePlot((std::filesystem::path(dir) / p.name).string(), p.title, p.yLabel, x, p.series,
                 p.yMin, p.yMaxAtLeast, p.logY))
      written.emplace_back(p.name);
  };
  for (const auto& p : plots) draw(p);
  // Drawn only when the runs had something of them: a line of zeros says nothing.
  if (added)
    draw({"added.png",
          "Gems added by the meta features and boss fights (mean, log scale)",
          "gems",
          {offline, gacha, adRewards, boss},
          0,
          1,
          true});
  return written;
}

}  // namespace fc::app
