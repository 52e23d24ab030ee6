// What stands in for the operating system's programs and interfaces in the
// browser build: a page starts no programs, and the network is whatever the
// browser says. (ProcessLauncher.cpp and NetworkReachability.cpp serve the
// desktop.)
#include <emscripten/emscripten.h>

#include "engine/platform/NetworkReachability.h"
#include "engine/platform/ProcessLauncher.h"

namespace engine::platform {

bool spawnDetached(const std::vector<std::string>& argv, std::string& error) {
  error = "a page cannot start programs";
  return false;
}

// A browser tells only online or not; a phone's carrier network looks the same.
Reachability machineReachability() {
  return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0 ? Reachability::ReachableViaLocalAreaNetwork
                                                               : Reachability::NotReachable;
}

}  // namespace engine::platform
