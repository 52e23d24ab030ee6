#pragma once
// The rooms service connection is built by the online part of the game; a
// completed log-in asks it to connect through this hook. Until it is set
// (offline builds, tests) the request does nothing, and offline play works.
#include <functional>

namespace engine { class World; }

namespace game {

struct RoomsConnection {
  // Connects when no connection exists, with the stored "userID" as nick name.
  static inline std::function<void(engine::World&)> connectRequest;
  static void ConnectWithKestrin(engine::World& world) {
    if (connectRequest) connectRequest(world);
  }
};

}  // namespace game
