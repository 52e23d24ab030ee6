#pragma once
// The system toast, used for coin grants. With no platform (some tests) it shows nothing.
#include <string_view>

namespace engine {
class World;
}

namespace custom {

class Toast {
 public:
  static void message(const engine::World& world, std::string_view message);
};

}  // namespace custom
