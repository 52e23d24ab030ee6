#pragma once
// The game in a real window: SDL2 drawing, input, fonts and pictures. The
// only header the program needs; it includes nothing of SDL.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "engine/core/World.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/PlatformServices.h"

namespace engine::sdl {

// What a run of the frame loop did, for tests and benchmarks.
struct LoopStats {
  uint64_t frames = 0;        // world steps
  uint64_t redraws = 0;       // frames actually painted
  double screensPainted = 0;  // the painted shares of the screen, summed over the paints
};

struct WindowOptions {
  int width = 540, height = 960;                // window size in points
  std::optional<std::pair<int, int>> position;  // the window's top left on the desktop; centred without
  int fps = 60;
  // Once nothing has changed on screen for half a second the world steps
  // this often (still by the real time between steps) until something
  // changes or an event comes; 0 keeps fps always (so does a screenshot run).
  int idleFps = 10;
  std::filesystem::path assetsDir;
  std::optional<std::filesystem::path>
      screenshot;  // written as PNG after screenshotAfterFrames, then the loop ends
  int screenshotAfterFrames = 30;
  bool vsync = true;
  bool softwareRenderer = false;  // tests and benchmarks: same pixels on every machine
  bool hiddenWindow = false;
  // Called after every frame with the frame's number (from 1); tests push
  // events or change the world here.
  std::function<void(uint64_t frame)> afterFrame;
  LoopStats* stats = nullptr;  // filled in when given
};

// Runs the frame loop until quit (the window closed, or the game's
// World::requestQuit after the frame that asked): pumps events into the world (taps in the
// world's screen pixels, typing into the focused field, Escape as the back
// key, focus and quit to the platform and the world), steps the world by
// the real frame time and paints only what changed (everything after the
// window was uncovered); between frames it sleeps in SDL_WaitEventTimeout,
// and a screen that stands still is stepped at idleFps, so it costs next to
// nothing. The toast of a DesktopPlatform is
// drawn over everything. Returns the exit code: 0, or 1 when the window
// could not be opened or the screenshot not written (the reason is logged).
int runWindow(World& world, platform::PlatformServices& platform, const WindowOptions& options);

// Puts text on the system clipboard through SDL (for DesktopPlatform).
platform::DesktopPlatform::Clipboard clipboardSetter();

// Buzzes the first haptic device SDL knows (a phone's vibrator, a gamepad's rumble) while a
// window runs; false where there is none (for DesktopPlatform).
platform::DesktopPlatform::Vibrator hapticVibrator();

}  // namespace engine::sdl
