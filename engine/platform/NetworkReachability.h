#pragma once
// Whether the machine has a network: any interface that is up, is not the loopback, and has
// an IPv4 or IPv6 address. A desktop cannot tell a carrier network from a local one.

#include "engine/platform/PlatformServices.h"

#include <vector>

namespace engine::platform {

struct InterfaceAddress {
  bool up = false;
  bool loopback = false;
  int family = 0;  // AF_INET, AF_INET6, AF_PACKET...
};

Reachability reachabilityOf(const std::vector<InterfaceAddress>& addresses);

// Reads the machine's interfaces (getifaddrs); when they cannot be read, logs why and
// answers NotReachable.
Reachability machineReachability();

}  // namespace engine::platform
