#pragma once
// A rooms service that only counts the menu's connect requests.
#include "game/core/RoomsGateway.h"

namespace testrooms {

struct CountingRooms : game::RoomsGateway {
  int connects = 0;
  bool inLobby() const override { return false; }
  bool inRoom() const override { return false; }
  void connect() override { ++connects; }
  bool leaveRoom(bool) override { return false; }
  void loadSceneForRoom(int) override {}
};

}  // namespace testrooms
