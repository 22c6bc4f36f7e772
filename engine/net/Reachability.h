// Whether the device has a network to reach the internet through, and by what kind of link:
// the cheap check the game runs every frame before it tries a real connection.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fc {

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

const char* NetworkReachabilityName(NetworkReachability r);

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual NetworkReachability Get() = 0;
};

// Answers whatever the test set.
class FakeReachability : public Reachability {
 public:
  explicit FakeReachability(NetworkReachability value = NetworkReachability::ReachableViaLocalArea)
      : value_(value) {}
  void Set(NetworkReachability value) { value_ = value; }
  NetworkReachability Get() override {
    ++calls_;
    return value_;
  }
  int calls() const { return calls_; }

 private:
  NetworkReachability value_;
  int calls_ = 0;
};

// One address of one network interface, as far as reachability cares.
struct NetworkInterfaceInfo {
  std::string name;
  bool up = false;       // administratively up
  bool running = false;  // has a link (carrier)
  bool loopback = false;
  bool routable = false;  // has an IPv4 or IPv6 address that is neither loopback nor link-local
};

// The reading from a list of interfaces: reachable when some non-loopback interface is up, has
// a link and a routable address. A mobile-broadband interface (wwan*, ppp*, rmnet*, wwp*) counts
// as the carrier; anything else as the local area. The local area wins when both are present,
// as a phone prefers its wireless LAN.
NetworkReachability ClassifyInterfaces(const std::vector<NetworkInterfaceInfo>& interfaces);

// The interfaces of this machine (getifaddrs); empty when they cannot be read.
std::vector<NetworkInterfaceInfo> SystemNetworkInterfaces();

// The desktop reading. A phone's reachability answer also means only "a route out exists", not
// "the internet answers"; on a desktop the same fact is an interface, other than loopback, that
// is up with a link and a routable address. Whether a server really answers is left to a real
// request, as on the phone. The answer is cached for `refreshSeconds` because the game asks
// every frame and listing the interfaces is a system call round trip.
class DesktopReachability : public Reachability {
 public:
  using InterfaceSource = std::function<std::vector<NetworkInterfaceInfo>()>;
  using TimeSource = std::function<double()>;  // seconds, monotonic

  DesktopReachability();
  DesktopReachability(InterfaceSource source, TimeSource now, double refreshSeconds = 1.0);
  NetworkReachability Get() override;

 private:
  InterfaceSource source_;
  TimeSource now_;
  double refreshSeconds_;
  bool haveReading_ = false;
  double readAt_ = 0;
  NetworkReachability reading_ = NetworkReachability::NotReachable;
};

}  // namespace fc
