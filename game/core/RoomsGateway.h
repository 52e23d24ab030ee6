#pragma once
// What the menu asks of the rooms service. The online part of the game
// registers an implementation on the world (world.setService<RoomsGateway>);
// without one the menu plays offline: no room is ever joined, and the scenes
// load directly.
namespace game {

class RoomsGateway {
 public:
  virtual ~RoomsGateway() = default;
  virtual bool inLobby() const = 0;
  virtual bool inRoom() const = 0;
  // Connects when no connection exists (the sign-in's connect request); a failure is quiet.
  virtual void connect() = 0;
  // The player pressed the online button: connects, and a failure is told on the message line.
  virtual void connectForPlayer() { connect(); }
  // Whether a connection (or the lobby after it) is under way.
  virtual bool connecting() const { return false; }
  // Leaves the current room, staying listed as inactive; true when the service accepts.
  virtual bool leaveRoom(bool becomeInactive) = 0;
  // Loads a scene for everybody in the room (the room's master client leads).
  virtual void loadSceneForRoom(int buildIndex) = 0;
};

}  // namespace game
