/*
 * Turns the machine's interface list into a single kind of link. Each getifaddrs entry becomes a
 * NetworkInterfaceInfo, ClassifyInterfaces reduces the list to one value, and
 * DesktopReachability::Get keeps that value until it is too old. The list source and the clock are
 * passed in as functions, so both can be replaced. Get updates its cached fields without a lock,
 * so calls on one object must not overlap.
 */
#include "engine/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/core/Log.h"

namespace fc {

namespace {

bool IsCarrierName(const std::string& name) {
  for (const char* prefix : {"wwan", "wwp", "ppp", "rmnet"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

bool IsRoutable(const sockaddr* addr) {
  // getifaddrs leaves the address null for an interface that has none.
  if (addr == nullptr) return false;
  if (addr->sa_family == AF_INET) {
    uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr);
    if ((a >> 24) == 127) return false;                   // 127.0.0.0/8
    if ((a >> 16) == ((169u << 8) | 254u)) return false;  // 169.254.0.0/16, no DHCP answer
    return a != 0;
  }
  if (addr->sa_family == AF_INET6) {
    const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_LINKLOCAL(&a) || IN6_IS_ADDR_UNSPECIFIED(&a))
      return false;
    return true;
  }
  return false;  // link-layer entries (AF_PACKET) carry no address to route with
}

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

const char* NetworkReachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrier: return "ReachableViaCarrier";
    case NetworkReachability::ReachableViaLocalArea: return "ReachableViaLocalArea";
  }
  return "NotReachable";
}

NetworkReachability ClassifyInterfaces(const std::vector<NetworkInterfaceInfo>& interfaces) {
  bool carrier = false;
  for (auto& i : interfaces) {
    if (!i.up || !i.running || i.loopback || !i.routable) continue;
    // A carrier match cannot return yet, since a later entry may be local area; this keeps the
    // result independent of list order.
    if (!IsCarrierName(i.name)) return NetworkReachability::ReachableViaLocalArea;
    carrier = true;
  }
  return carrier ? NetworkReachability::ReachableViaCarrier : NetworkReachability::NotReachable;
}

std::vector<NetworkInterfaceInfo> SystemNetworkInterfaces() {
  std::vector<NetworkInterfaceInfo> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    Log::Warningf("network: cannot list interfaces: {}", std::strerror(errno));
    // An empty list classifies as NotReachable.
    return out;
  }
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    NetworkInterfaceInfo info;
    info.name = i->ifa_name ? i->ifa_name : "";
    info.up = (i->ifa_flags & IFF_UP) != 0;
    info.running = (i->ifa_flags & IFF_RUNNING) != 0;
    info.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    info.routable = IsRoutable(i->ifa_addr);
    out.push_back(std::move(info));
  }
  // The names were copied into strings above, so nothing in the result points into the freed list.
  freeifaddrs(list);
  return out;
}

DesktopReachability::DesktopReachability()
    : DesktopReachability(SystemNetworkInterfaces, SteadySeconds) {}

DesktopReachability::DesktopReachability(InterfaceSource source, TimeSource now,
                                         double refreshSeconds)
    : source_(std::move(source)), now_(std::move(now)), refreshSeconds_(refreshSeconds) {}

NetworkReachability DesktopReachability::Get() {
  double t = now_();
  // With a reading at 10.0 and a refresh of 1.0, 10.5 reuses it and 11.0 reads again. A clock at
  // 9.0 also reads again; otherwise the negative age would keep the old value until the clock
  // caught up.
  if (!haveReading_ || t - readAt_ >= refreshSeconds_ || t < readAt_) {
    reading_ = ClassifyInterfaces(source_());
    readAt_ = t;
    haveReading_ = true;
  }
  return reading_;
}

}  // namespace fc
