#pragma once
// The frame every headless test steps by, and stepping a world by it.
#include "engine/core/World.h"

namespace testsupport {

/// One frame at 60 frames a second, as the console and the window run by default.
inline constexpr double kFrame = 1.0 / 60.0;

/// Steps `world` by whole frames for about `seconds` of game time.
inline void runFrames(engine::World& world, double seconds, double frame = kFrame) {
  const int frames = static_cast<int>(seconds / frame + 0.5);
  for (int i = 0; i < frames; ++i) world.step(frame);
}

/// Steps `world` a frame at a time until `done()` holds; false when `limit` seconds pass first.
template <class Pred>
bool runUntilTrue(engine::World& world, Pred done, double limit = 10) {
  const double end = world.time() + limit;
  while (!done()) {
    if (world.time() > end) return false;
    world.step(kFrame);
  }
  return true;
}

}  // namespace testsupport
