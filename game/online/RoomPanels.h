#pragma once
// The menu's online panel while rooms are made and joined: the create panel
// (this phone's code, the room's size of 2, 3 or 4 players with what each puts
// at stake, the code field, Join and Create), the created-room panel of the
// room's creator (its code, the players count, Start, Leave) and the
// joined-room panel of the one who typed the code (its code, the count, Leave).
// It shows the one that fits the session each frame, so no answer of the
// service (or the lack of one) can leave the wrong panel up.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Methods.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace game::online {

class OnlineSession;

// Data: what the waiting panels write.
inline constexpr const char* kPlayersInGamePrefix = "Players in your game = ";
inline constexpr const char* kWaitingForFriend = "WAITING... FOR YOUR FRIEND";
inline constexpr const char* kFriendCanStart = "Your friend is here: press START";
inline constexpr const char* kWaitingForCreator = "Waiting for your friend to start the match";
inline constexpr const char* kEveryoneCanStart = "Everyone is here: press START";
inline constexpr const char* kWaitingForPlayers = "WAITING... FOR MORE PLAYERS";
inline constexpr const char* kThreeMayStart = "Three are in: press START, or wait for a fourth";
inline constexpr const char* kWaitingForStart = "Waiting for the room's creator to start the match";

/// The created-room panel's line: who the room still waits for, or that its creator may start.
std::string creatorWaitingLine(int players, int roomSize, int secondsUntilThreeMayStart);
/// The joined-room panel's line.
std::string joinerWaitingLine(int players, int roomSize);
class RoomPanels : public engine::Behaviour {
  ENGINE_COMPONENT(RoomPanels)
  ENGINE_METHODS(RoomPanels, {"createRoom", &RoomPanels::createRoom}, {"joinRoom", &RoomPanels::joinRoom},
                 {"startMatch", &RoomPanels::startMatch}, {"leaveRoom", &RoomPanels::leaveRoom})
 public:
  engine::Ref<engine::GameObject> createPanel;
  engine::Ref<engine::GameObject> createdPanel;
  engine::Ref<engine::GameObject> joinedPanel;
  engine::Ref<engine::GameObject> offlineNote;  // "rooms open once connected": only without a session
  engine::Ref<engine::InputField> codeField;
  engine::Ref<engine::Button> joinButton, createButton, startButton;
  engine::Ref<engine::Button> playNowButton;  // opens the quick match panel
  engine::Ref<engine::Text> createdCode, createdCount, createdWaiting;
  engine::Ref<engine::Text> joinedCode, joinedCount, joinedWaiting;
  std::array<engine::Ref<engine::Button>, 3> sizeButtons;  // rooms of 2, 3 and 4 players
  engine::Ref<engine::Text> stakeText;                     // what each puts in, for the size chosen
  engine::Ref<engine::Text> createdStake, joinedStake;     // the same, for the room entered
  int roomSize = 2;                                        // the size a room is created for

  void onEnable() override;
  void onDisable() override;
  void update() override;

  /// The size buttons: the room this phone creates is for `players` (2 to 4).
  void chooseSize(int players);
  /// Create: opens the room under this phone's offered code, for the size chosen.
  void createRoom();
  /// Join: enters the room whose code is typed in the code field.
  void joinRoom();
  /// Start (the creator, with the friend in): loads the match on both phones.
  void startMatch();
  /// Leave: back to the create panel and the lobby.
  void leaveRoom();

  void exposeFields(engine::FieldSink& s) const override;

 private:
  OnlineSession* session() const;
  void refresh();
};

}  // namespace game::online
