/*
 * Tests how a list of network interfaces is reduced to one reachability value and how long that
 * value is cached. The classification works on plain data, and the desktop class receives its
 * interface reader and its clock as callbacks, so a test can pull the cable or advance time
 * without waiting. One test reads the real interfaces of the machine it runs on.
 */
#include <gtest/gtest.h>

#include "engine/net/Reachability.h"

namespace fc {
namespace {

using R = NetworkReachability;

// The struct takes loopback before routable, while the parameters here come the other way round.
// All are bools, so a mix-up would compile silently.
NetworkInterfaceInfo Iface(std::string name, bool up, bool running, bool routable,
                           bool loopback = false) {
  return {std::move(name), up, running, loopback, routable};
}

TEST(ClassifyInterfaces, NeedsAnUpLinkedRoutableInterfaceOtherThanLoopback) {
  struct Case {
    std::string name;
    std::vector<NetworkInterfaceInfo> list;
    R expected;
  };
  // The wwan0 and eth0 rows have the same flags, so only the interface name separates carrier from
  // local area.
  const Case cases[] = {
      {"nothing", {}, R::NotReachable},
      {"loopback only", {Iface("lo", true, true, true, true)}, R::NotReachable},
      {"cable unplugged", {Iface("eth0", true, false, true)}, R::NotReachable},
      {"switched off", {Iface("eth0", false, false, true)}, R::NotReachable},
      {"link-local only", {Iface("eth0", true, true, false)}, R::NotReachable},
      {"ethernet",
       {Iface("lo", true, true, true, true), Iface("eth0", true, true, true)},
       R::ReachableViaLocalArea},
      {"mobile broadband", {Iface("wwan0", true, true, true)}, R::ReachableViaCarrier},
      {"both, the local area wins",
       {Iface("wwan0", true, true, true), Iface("wlan0", true, true, true)},
       R::ReachableViaLocalArea},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyInterfaces(c.list), c.expected) << c.name;
}

TEST(DesktopReachability, RereadsTheInterfacesOnlyAfterTheRefreshInterval) {
  int reads = 0;
  bool cableIn = true;
  double now = 100;
  DesktopReachability reach(
      [&] {
        ++reads;
        return std::vector<NetworkInterfaceInfo>{Iface("eth0", true, cableIn, true)};
      },
      [&] { return now; }, 1.0);
  EXPECT_EQ(reach.Get(), R::ReachableViaLocalArea);
  cableIn = false;
  now += 0.5;
  EXPECT_EQ(reach.Get(), R::ReachableViaLocalArea);  // cached
  EXPECT_EQ(reads, 1);
  // The clock now reads 101, exactly one interval after the first read, which already counts as
  // expired.
  now += 0.5;
  EXPECT_EQ(reach.Get(), R::NotReachable);
  EXPECT_EQ(reads, 2);
}

TEST(DesktopReachability, ReadsThisMachine) {
  // Every Linux machine, containers included, has a loopback interface.
  bool sawLoopback = false;
  for (auto& i : SystemNetworkInterfaces()) sawLoopback |= i.loopback;
  EXPECT_TRUE(sawLoopback);
}

TEST(FakeReachability, AnswersWhatWasSet) {
  FakeReachability reach;
  EXPECT_EQ(reach.Get(), R::ReachableViaLocalArea);
  reach.Set(R::NotReachable);
  EXPECT_EQ(reach.Get(), R::NotReachable);
  EXPECT_EQ(reach.calls(), 2);
  EXPECT_STREQ(NetworkReachabilityName(R::ReachableViaCarrier), "ReachableViaCarrier");
}

}  // namespace
}  // namespace fc
