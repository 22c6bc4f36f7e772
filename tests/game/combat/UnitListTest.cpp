// The unit list's version: what changes the list gives it a new one, what only reads it does not.
#include <gtest/gtest.h>

#include <functional>

#include "tests/game/combat/CombatFixture.h"

namespace game::test {
namespace {

class UnitListTest : public CombatFixture {};

TEST_F(UnitListTest, EveryChangeAndNoReadGivesANewVersion) {
  Unit* a = MakeUnit(Race::Melee, Team::Player, {0, 0, 0}, MakeStat(100, 10));
  Unit* b = MakeUnit(Race::Melee, Team::Player, {1, 0, 0}, MakeStat(100, 10));
  auto isA = [a](const fc::Ref<Unit>& r) { return r.Get() == a; };
  auto none = [](const fc::Ref<Unit>&) { return false; };
  struct Case {
    const char* what;
    std::function<void(UnitList&)> act;
    bool changes;
    size_t sizeAfter;
  };
  const Case cases[] = {
      {"push_back", [&](UnitList& l) { l.push_back(b); }, true, 3},
      {"emplace_back", [&](UnitList& l) { l.emplace_back(b); }, true, 3},
      {"a write through operator[]", [&](UnitList& l) { l[0] = b; }, true, 2},
      {"a swap of two places", [](UnitList& l) { std::swap(l[0], l[1]); }, true, 2},
      {"EraseIf that removes", [&](UnitList& l) { EXPECT_EQ(l.EraseIf(isA), 1u); }, true, 1},
      {"clear", [](UnitList& l) { l.clear(); }, true, 0},
      {"copy assignment", [&](UnitList& l) { l = UnitList{a}; }, true, 1},
      {"move assignment",
       [&](UnitList& l) {
         l = UnitList{b, b, b};
       },
       true, 3},
      {"EraseIf that removes nothing", [&](UnitList& l) { EXPECT_EQ(l.EraseIf(none), 0u); }, false,
       2},
      {"reserve", [](UnitList& l) { l.reserve(64); }, false, 2},
      {"reads",
       [](UnitList& l) {
         const UnitList& c = l;
         size_t n = 0;
         for (const auto& r : c) n += r ? 1 : 0;
         EXPECT_EQ(n, c.size());
         EXPECT_TRUE(c[0] == c.front());
         EXPECT_FALSE(c.empty());
       },
       false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnitList list{a, b};
    const uint64_t before = list.version();
    c.act(list);
    EXPECT_EQ(list.version() != before, c.changes);
    EXPECT_EQ(list.size(), c.sizeAfter);
  }
  // Clearing an empty list changes nothing.
  UnitList empty;
  const uint64_t v = empty.version();
  empty.clear();
  EXPECT_EQ(empty.version(), v);
}

TEST_F(UnitListTest, NoTwoListsShareAVersion) {
  // A reader keys on the list's address and version: a copy, a moved-from list and a list made
  // later (perhaps where another was) must not answer a version seen before.
  Unit* a = MakeUnit(Race::Melee, Team::Player, {0, 0, 0}, MakeStat(100, 10));
  std::vector<uint64_t> seen;
  UnitList first{a};
  seen.push_back(first.version());
  UnitList copy = first;
  seen.push_back(copy.version());
  EXPECT_TRUE(copy == first);
  UnitList moved = std::move(copy);
  seen.push_back(moved.version());
  seen.push_back(copy.version());
  for (int i = 0; i < 3; ++i) {
    auto made = std::make_unique<UnitList>(first);
    seen.push_back(made->version());
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

}  // namespace
}  // namespace game::test
