// The ways of playing the simulator knows. Each decides, before every fight, what to buy and
// what to merge; a new one is a class with Prepare and a line in the table at the end.
#include <algorithm>

#include "app/Simulate.h"

namespace fc::app {

using game::Race;

namespace {

// The cheaper race first; Melee on a tie, as the shop lists it.
Race Cheaper(const Shop& shop) {
  return shop.Price(Race::Ranger) < shop.Price(Race::Melee) ? Race::Ranger : Race::Melee;
}
Race Other(Race r) { return r == Race::Melee ? Race::Ranger : Race::Melee; }

// Buy while anything is affordable, merge every equal pair, strongest units in front.
class Greedy : public Strategy {
 public:
  void Prepare(Shop& shop) override {
    shop.MergeAll();
    for (;;) {
      const Race first = Cheaper(shop);
      if (!shop.Buy(first) && !shop.Buy(Other(first))) break;
      shop.MergeAll();
    }
    shop.StrongestInFront();
  }
};

// Merge first; buy only a unit a merge can use (one that completes a pair of level-0 units),
// and keep the price of one unit in reserve for the next level. After a lost fight it buys
// whatever the reserve allows, else a board too small to merge would never grow.
class Saver : public Strategy {
 public:
  void Prepare(Shop& shop) override {
    shop.MergeAll();
    auto reserve = [&] { return std::min(shop.Price(Race::Melee), shop.Price(Race::Ranger)); };
    auto affordable = [&](Race r) { return shop.Gems() - shop.Price(r) >= reserve(); };
    for (bool bought = true; bought;) {
      bought = false;
      for (Race r : {Race::Melee, Race::Ranger}) {
        int lone = 0;
        for (const auto& [cell, u] : shop.Board())
          if (u.race == r && u.level == 0) ++lone;
        if (lone % 2 == 1 && affordable(r) && shop.Buy(r)) {
          shop.MergeAll();
          bought = true;
        }
      }
    }
    if (shop.LostLastFight())
      for (;;) {
        const Race r = Cheaper(shop);
        if (!affordable(r) || !shop.Buy(r)) break;
        shop.MergeAll();
      }
    shop.StrongestInFront();
  }
};

// Greedy, then every purchase a rewarded ad offers (the ad buttons show while a price is out of
// reach) until the board is full, merged once more; and every other reward an ad pays.
class Ads : public Strategy {
 public:
  void Prepare(Shop& shop) override {
    greedy_.Prepare(shop);
    while (!shop.Full()) {
      const Race first = Cheaper(shop);
      if (!shop.BuyByAd(first) && !shop.BuyByAd(Other(first))) break;
    }
    shop.MergeAll();
    shop.StrongestInFront();
  }
  bool TakesAdRewards() const override { return true; }

 private:
  Greedy greedy_;
};

struct Entry {
  const char* name;
  std::unique_ptr<Strategy> (*make)();
};
const Entry kStrategies[] = {
    {"greedy", [] { return std::unique_ptr<Strategy>(new Greedy); }},
    {"saver", [] { return std::unique_ptr<Strategy>(new Saver); }},
    {"ads", [] { return std::unique_ptr<Strategy>(new Ads); }},
};

}  // namespace

std::unique_ptr<Strategy> MakeStrategy(const std::string& name) {
  for (const auto& e : kStrategies)
    if (name == e.name) return e.make();
  return nullptr;
}

std::vector<std::string> StrategyNames() {
  std::vector<std::string> out;
  for (const auto& e : kStrategies) out.emplace_back(e.name);
  return out;
}

}  // namespace fc::app
