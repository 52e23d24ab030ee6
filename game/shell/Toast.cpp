#include "game/shell/Toast.h"

#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"

namespace custom {

void Toast::message(const engine::World& world, std::string_view message) {
  // like a toast asked for with no current activity: nothing to show on
  auto* platform = world.service<engine::platform::PlatformServices>();
  if (!platform) return;
  platform->toast(message);
}

}  // namespace custom
