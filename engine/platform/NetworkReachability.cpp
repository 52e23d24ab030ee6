/*
 * Turns the system's interface list into plain records, then judges those by a separate function
 * that needs no real network.
 */
#include "engine/platform/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine::platform {

// An empty list gives NotReachable, as does a loopback with IPv4 beside a card that is up but has
// only an AF_PACKET entry.
Reachability reachabilityOf(const std::vector<InterfaceAddress>& addresses) {
  bool connected = std::any_of(addresses.begin(), addresses.end(), [](const InterfaceAddress& a) {
    return a.up && !a.loopback && (a.family == AF_INET || a.family == AF_INET6);
  });
  return connected ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
}

Reachability machineReachability() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    spdlog::warn("Network interfaces cannot be read ({}); treating the network as unreachable",
                 std::strerror(errno));
    return Reachability::NotReachable;
  }
  std::vector<InterfaceAddress> addresses;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // An interface may have no address, so ifa_addr can be null; family 0 then matches neither
    // IPv4 nor IPv6.
    addresses.push_back({(entry->ifa_flags & IFF_UP) != 0, (entry->ifa_flags & IFF_LOOPBACK) != 0,
                         entry->ifa_addr ? entry->ifa_addr->sa_family : 0});
  }
  // The records hold copies, so nothing points into the list any more.
  freeifaddrs(list);
  return reachabilityOf(addresses);
}

}  // namespace engine::platform
