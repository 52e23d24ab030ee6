// The device's rumble through SDL's haptics: on a phone its vibrator, on a desktop a gamepad's
// motors when one is plugged in, and nothing at all on most desktops.
#include <SDL.h>
#include <spdlog/spdlog.h>

#include <memory>

#include "engine/backends/sdl/SdlApp.h"

namespace engine::sdl {

namespace {

constexpr float kStrength = 0.75f;  // of the motor's full strength: a buzz, not a shake

// The first haptic device, opened at the first buzz and again after SDL closed it (the window's
// session ends every haptic device with it).
class Rumble {
 public:
  bool buzz(std::chrono::milliseconds length) {
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0) return false;
    if (!m_device || SDL_HapticOpened(0) == 0) m_device = open();
    return m_device && SDL_HapticRumblePlay(m_device, kStrength, static_cast<Uint32>(length.count())) == 0;
  }

 private:
  SDL_Haptic* open() {
    if (SDL_NumHaptics() < 1) {
      if (!m_saidNone) spdlog::info("nothing to vibrate on this machine");
      m_saidNone = true;
      return nullptr;
    }
    SDL_Haptic* device = SDL_HapticOpen(0);
    if (device && SDL_HapticRumbleInit(device) == 0) return device;
    if (!m_saidNone) spdlog::info("cannot vibrate: {}", SDL_GetError());
    m_saidNone = true;
    if (device) SDL_HapticClose(device);
    return nullptr;
  }

  SDL_Haptic* m_device = nullptr;
  bool m_saidNone = false;
};

}  // namespace

platform::DesktopPlatform::Vibrator hapticVibrator() {
  auto rumble = std::make_shared<Rumble>();
  return [rumble](std::chrono::milliseconds length) { return rumble->buzz(length); };
}

}  // namespace engine::sdl
