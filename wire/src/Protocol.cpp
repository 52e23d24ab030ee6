/*
 * Turns an operation code into fixed readable text through a single switch, holding no state and
 * touching nothing else. Each case returns its enumerator's own spelling, so Op::RollDice gives
 * "RollDice", and a value that matches no case gives "unknown". The mapping runs one way only,
 * from code to text.
 */
#include "ludo/wire/Protocol.hpp"

namespace ludo::wire {

// The returned view points at a string literal, which lives for the whole program, so callers may
// keep it without copying and never free it.
std::string_view opName(Op op) {
  // There is no default label, which lets compilers that check enum switches warn when an
  // enumerator has no case here.
  switch (op) {
    case Op::Hello: return "Hello";
    case Op::JoinLobby: return "JoinLobby";
    case Op::LeaveLobby: return "LeaveLobby";
    case Op::CreateRoom: return "CreateRoom";
    case Op::JoinRoom: return "JoinRoom";
    case Op::JoinOrCreateRoom: return "JoinOrCreateRoom";
    case Op::LeaveRoom: return "LeaveRoom";
    case Op::SetRoomProperties: return "SetRoomProperties";
    case Op::SetRoomFlags: return "SetRoomFlags";
    case Op::SetNickName: return "SetNickName";
    case Op::LoadLevel: return "LoadLevel";
    case Op::Instantiate: return "Instantiate";
    case Op::DestroyObject: return "DestroyObject";
    case Op::RemoteCall: return "RemoteCall";
    case Op::StreamState: return "StreamState";
    case Op::StartMatch: return "StartMatch";
    case Op::RollDice: return "RollDice";
    case Op::MoveToken: return "MoveToken";
    case Op::AskMatchOutcome: return "AskMatchOutcome";
    case Op::QuickMatch: return "QuickMatch";
    case Op::CancelQuickMatch: return "CancelQuickMatch";
    case Op::Subscribe: return "Subscribe";
    case Op::Unsubscribe: return "Unsubscribe";
    case Op::Publish: return "Publish";
    case Op::Welcome: return "Welcome";
    case Op::Error: return "Error";
    case Op::Ack: return "Ack";
    case Op::JoinedLobby: return "JoinedLobby";
    case Op::LeftLobby: return "LeftLobby";
    case Op::RoomList: return "RoomList";
    case Op::JoinedRoom: return "JoinedRoom";
    case Op::LeftRoom: return "LeftRoom";
    case Op::PlayerEntered: return "PlayerEntered";
    case Op::PlayerLeft: return "PlayerLeft";
    case Op::MasterSwitched: return "MasterSwitched";
    case Op::PropertiesChanged: return "PropertiesChanged";
    case Op::RoomFlagsChanged: return "RoomFlagsChanged";
    case Op::NickChanged: return "NickChanged";
    case Op::LevelLoaded: return "LevelLoaded";
    case Op::ObjectCreated: return "ObjectCreated";
    case Op::ObjectDestroyed: return "ObjectDestroyed";
    case Op::RemoteCallReceived: return "RemoteCallReceived";
    case Op::StreamStateReceived: return "StreamStateReceived";
    case Op::RoomElsewhere: return "RoomElsewhere";
    case Op::MatchUpdate: return "MatchUpdate";
    case Op::MatchOutcome: return "MatchOutcome";
    case Op::QuickMatchFound: return "QuickMatchFound";
    case Op::Subscribed: return "Subscribed";
    case Op::Unsubscribed: return "Unsubscribed";
    case Op::ChatMessages: return "ChatMessages";
  }
  // Reached when op holds a number outside the listed cases, as can happen when an integer is cast
  // to Op; without this return, such a value would run off the end of the function, which is
  // undefined behaviour.
  return "unknown";
}

}  // namespace ludo::wire
