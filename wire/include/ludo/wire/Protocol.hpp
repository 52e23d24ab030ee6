#pragma once
// Operation numbers, error codes and small enums shared by the rooms service,
// the chat service and their clients. docs/protocol.md describes every message.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ludo::wire {

// The first element of every message.
enum class Op : std::uint8_t {
  // Requests to either service.
  Hello = 1,

  // Requests to the rooms service.
  JoinLobby = 10,
  LeaveLobby = 11,
  CreateRoom = 12,
  JoinRoom = 13,
  JoinOrCreateRoom = 14,
  LeaveRoom = 15,
  SetRoomProperties = 16,
  SetRoomFlags = 17,
  SetNickName = 18,
  LoadLevel = 19,
  Instantiate = 20,
  DestroyObject = 21,
  RemoteCall = 22,
  StreamState = 23,
  StartMatch = 24,
  RollDice = 25,
  MoveToken = 26,
  AskMatchOutcome = 27,
  QuickMatch = 28,
  CancelQuickMatch = 29,

  // Requests to the chat service.
  Subscribe = 40,
  Unsubscribe = 41,
  Publish = 42,

  // Answers from either service.
  Welcome = 100,
  Error = 101,
  Ack = 102,

  // Answers and events of the rooms service.
  JoinedLobby = 110,
  LeftLobby = 111,
  RoomList = 112,
  JoinedRoom = 113,
  LeftRoom = 114,
  PlayerEntered = 115,
  PlayerLeft = 116,
  MasterSwitched = 117,
  PropertiesChanged = 118,
  RoomFlagsChanged = 119,
  NickChanged = 120,
  LevelLoaded = 121,
  ObjectCreated = 122,
  ObjectDestroyed = 123,
  RemoteCallReceived = 124,
  StreamStateReceived = 125,
  RoomElsewhere = 126,
  MatchUpdate = 127,
  MatchOutcome = 128,
  QuickMatchFound = 129,

  // Answers and events of the chat service.
  Subscribed = 140,
  Unsubscribed = 141,
  ChatMessages = 142,
};

std::string_view opName(Op op);

// The code of an Error answer. The numbers are part of the protocol.
enum class ErrorCode : std::uint16_t {
  BadMessage = 1,       // not a message of this service, or fields of the wrong type
  MessageTooLarge = 2,  // bigger than the service's message limit
  RateLimited = 3,      // too many messages per second; the message was dropped
  HelloRequired = 4,    // the first message must be Hello
  AlreadyWelcomed = 5,  // a second Hello on one connection
  UnknownApplication = 6,
  UnsupportedVersion = 7,
  InvalidName = 8,    // empty, too long, not UTF-8, or holds control characters
  LimitExceeded = 9,  // a count or size limit of the service
  NotInRoom = 10,
  AlreadyInRoom = 11,
  NoSuchRoom = 12,
  RoomFull = 13,
  RoomClosed = 14,
  RoomExists = 15,
  ExpectedValuesDiffer = 16,  // the check-and-swap of a property change failed
  NotMasterClient = 17,
  NoSuchObject = 18,
  NotObjectOwner = 19,
  BadObjectId = 20,
  UnsupportedLobbyType = 21,
  NotSubscribed = 22,
  ServerBusy = 23,     // the service's connection or room limit is reached
  MatchRefused = 24,   // a match request the referee does not allow now, or match traffic it alone sends
  BadCredential = 25,  // a user id without its token, or with a wrong one
};

// Where a remote call runs. All runs on the sender at once and on every other
// member; Others skips the sender. The service delivers both to the others.
enum class RpcTarget : std::uint8_t { All = 0, Others = 1 };

enum class LobbyType : std::uint8_t { Default = 0 };

// What a MatchUpdate announces.
enum class MatchEventKind : std::uint8_t {
  Started = 0,  // the match began: the state is the opening board
  Rolled = 1,   // the turn holder's roll (its candidates are in the state)
  Moved = 2,    // a token moved, with what it earned
  Retired = 3,  // a seat left the match (gone past the grace period, or three turns timed out)
};

// Where a refereed match stands.
enum class MatchPhase : std::uint8_t {
  Roll = 0,  // the turn holder may roll
  Move = 1,  // the turn holder must move one of the candidates
  Over = 2,  // decided: the places are final
};

// Why a seat retired.
enum class RetireReason : std::uint8_t {
  None = 0,
  Left = 1,      // it left the room and did not come back within the grace period
  TimedOut = 2,  // three of its turns in a row ran out of time
};

enum class LeaveReason : std::uint8_t {
  Left = 0,          // the player asked to leave
  Disconnected = 1,  // the connection closed
  TimedOut = 2,      // the connection stopped answering
};

// Where a networked object was created: position and the rotation about the
// view axis in degrees.
struct Pose {
  float x = 0, y = 0, z = 0;
  float rotation = 0;
  bool operator==(const Pose&) const = default;
};

// Object ids are handed out by their creator: actor * kObjectIdsPerActor + n
// with n in 1..kObjectIdsPerActor-1, so a client never waits for an id and
// the service can tell at once whose range an id belongs to.
inline constexpr std::uint32_t kObjectIdsPerActor = 1000;

// Hard caps of the decoder, whatever the services' own limits are set to;
// they bound what one message can make the decoder allocate.
inline constexpr std::size_t kMaxArrayItems = 4096;
inline constexpr std::size_t kMaxMapItems = 1024;
inline constexpr std::size_t kMaxStringBytes = 1 << 20;
inline constexpr std::size_t kMaxNesting = 16;
// Values inside values: an array of arrays of arrays, no deeper.
inline constexpr std::size_t kMaxValueDepth = 4;

}  // namespace ludo::wire
