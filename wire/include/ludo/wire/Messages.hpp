#pragma once
// Every message of both services as a plain struct. Each struct lists its
// fields in wire order in fields(); the codec encodes a message as the array
// [op, field 1, field 2, ...] and nested structs as arrays of their fields.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "ludo/wire/Protocol.hpp"
#include "ludo/wire/Value.hpp"

// Lists a struct's wire fields in order; the names serve the decoder's error texts.
#define LUDO_WIRE_FIELDS(...)                             \
  static constexpr const char* fieldNames = #__VA_ARGS__; \
  auto fields() { return std::tie(__VA_ARGS__); }         \
  auto fields() const { return std::tie(__VA_ARGS__); }

namespace ludo::wire {

using ActorNumber = std::uint32_t;
using RequestId = std::uint32_t;
using StringList = std::vector<std::string>;

// ---- shared by both services -------------------------------------------

struct Welcome {
  static constexpr Op op = Op::Welcome;
  RequestId reqId = 0;
  std::string userId;  // the user id as the service knows it from now on
  // The secret that goes with a user id the rooms service has just issued; empty otherwise.
  std::string token;
  LUDO_WIRE_FIELDS(reqId, userId, token)
  static constexpr std::size_t kRequiredFields = 2;  // an older service sends no token
  bool operator==(const Welcome&) const = default;
};

// Answers a request that failed. reqId and requestOp have the same types as the head kept in
// DecodeFailure, so even a request whose body could not be read can be named.
struct Error {
  static constexpr Op op = Op::Error;
  RequestId reqId = 0;
  std::uint8_t requestOp = 0;  // the op of the failed request, 0 when unreadable
  // The default has to be a listed code: the enum has no 0, and the decoder refuses numbers it
  // does not name.
  ErrorCode code = ErrorCode::BadMessage;
  std::string message;
  LUDO_WIRE_FIELDS(reqId, requestOp, code, message)
  bool operator==(const Error&) const = default;
};

// Confirms a request by its id and operation; for a SetRoomProperties request with id 7 the
// message is [102, 7, 16].
struct Ack {
  static constexpr Op op = Op::Ack;
  RequestId reqId = 0;
  std::uint8_t requestOp = 0;
  LUDO_WIRE_FIELDS(reqId, requestOp)
  bool operator==(const Ack&) const = default;
};

namespace rooms {

// ---- nested records ------------------------------------------------------

struct RoomOptions {
  // With these defaults the record travels as [true, true, 0, {}], one item of the request that
  // holds it.
  bool visible = true;
  bool open = true;
  std::uint32_t maxPlayers = 0;  // 0: the service's own limit
  // The map is sorted by key, so equal options encode to equal bytes whatever order the keys were
  // inserted in.
  PropertyMap properties;
  LUDO_WIRE_FIELDS(visible, open, maxPlayers, properties)
  bool operator==(const RoomOptions&) const = default;
};

// Travels as a nested array of three items, both alone in PlayerEntered and as an element of
// RoomSnapshot's players.
struct PlayerInfo {
  ActorNumber actor = 0;
  std::string userId;
  std::string nickName;
  LUDO_WIRE_FIELDS(actor, userId, nickName)
  bool operator==(const PlayerInfo&) const = default;
};

// One line of a RoomList. A room that goes away is still sent as an entry, with removed set,
// because a partial list has no other way to say so.
struct RoomListEntry {
  std::string name;
  std::uint32_t playerCount = 0;
  std::uint32_t maxPlayers = 0;
  bool open = true;
  bool removed = false;  // gone from the lobby: closed down, emptied or hidden
  LUDO_WIRE_FIELDS(name, playerCount, maxPlayers, open, removed)
  bool operator==(const RoomListEntry&) const = default;
};

// The state of a room as handed to one receiver. Since localActor differs from member to member, a
// snapshot made for one of them cannot be sent unchanged to another.
struct RoomSnapshot {
  std::string name;
  std::string lobby;
  bool visible = true;
  bool open = true;
  std::uint32_t maxPlayers = 0;
  // An actor number as found in players, not an index into that list.
  ActorNumber masterActor = 0;
  ActorNumber localActor = 0;       // the receiver's own actor number
  std::vector<PlayerInfo> players;  // in order of entering
  PropertyMap properties;
  // An empty level is sent as nil and keeps its place in the array; leaving the item out makes the
  // decoder report a missing field.
  std::optional<std::int32_t> level;  // the master's last level load, if any
  LUDO_WIRE_FIELDS(name, lobby, visible, open, maxPlayers, masterActor, localActor, players, properties,
                   level)
  bool operator==(const RoomSnapshot&) const = default;
};

// One token of a refereed match.
struct MatchToken {
  std::uint8_t square = 0;        // 0 in the yard; 1..52 the track, 53..76 the home columns
  std::int8_t stepsToCentre = 6;  // 6 in the yard or on the track, 5..1 in its column, -1 at the centre
  bool outOfYard = false;
  LUDO_WIRE_FIELDS(square, stepsToCentre, outOfYard)
  bool operator==(const MatchToken&) const = default;
};

// One seat of a refereed match and who plays it.
struct MatchSeat {
  std::uint8_t seat = 0;  // 1 Blue, 2 Yellow, 3 Green, 4 Red
  ActorNumber actor = 0;  // the member playing it (its actor number when the match started)
  std::string userId;
  std::string nickName;
  std::vector<MatchToken> tokens;  // four
  bool finished = false;
  bool retired = false;
  std::uint8_t timeouts = 0;  // its turns in a row that ran out of time
  LUDO_WIRE_FIELDS(seat, actor, userId, nickName, tokens, finished, retired, timeouts)
  bool operator==(const MatchSeat&) const = default;
};

// The whole match: enough to lay out a board exactly as the service holds it.
struct MatchSnapshot {
  MatchPhase phase = MatchPhase::Roll;
  std::uint8_t turn = 0;                 // the seat holding the turn; 0 once over
  std::uint8_t roll = 0;                 // the roll on the board (Move), or the last roll
  std::vector<std::uint8_t> candidates;  // Move: the turn holder's tokens that may use the roll
  std::vector<std::uint8_t> places;      // seats by place; the whole ranking once over
  std::vector<MatchSeat> seats;          // in the order of play
  std::uint32_t turnMsLeft = 0;          // time left to roll or to choose
  LUDO_WIRE_FIELDS(phase, turn, roll, candidates, places, seats, turnMsLeft)
  bool operator==(const MatchSnapshot&) const = default;
};

struct MatchCapture {
  std::uint8_t seat = 0;
  std::uint8_t token = 0;
  std::uint8_t square = 0;  // where it was captured
  LUDO_WIRE_FIELDS(seat, token, square)
  bool operator==(const MatchCapture&) const = default;
};

// What just happened in a refereed match.
struct MatchEvent {
  MatchEventKind kind = MatchEventKind::Started;
  std::uint8_t seat = 0;   // who rolled, moved or retired
  std::uint8_t face = 0;   // Rolled, Moved: the face
  std::int8_t token = -1;  // Moved: the token
  std::vector<std::uint8_t>
      squares;  // Moved: every square reached in order (the start square alone on leaving the yard)
  std::vector<MatchCapture> captures;  // Moved: the tokens sent home
  bool byServer = false;  // the service rolled or moved for the seat (a lone token, or time ran out)
  bool voidSix = false;   // Rolled: a third six in a row, not played
  RetireReason reason = RetireReason::None;  // Retired
  LUDO_WIRE_FIELDS(kind, seat, face, token, squares, captures, byServer, voidSix, reason)
  bool operator==(const MatchEvent&) const = default;
};

// How a refereed match ended for one of its players, as the service keeps it for a while.
struct MatchRecord {
  std::string matchId;     // the room's "MatchId" while it was played
  std::string room;        // the room's name
  bool cancelled = false;  // ended without a result: the service shut down, or every member left
  std::uint8_t seat = 0;   // the player's seat
  std::uint8_t place = 0;  // 1 for the winner, 2 the next...; 0 when cancelled
  std::uint8_t seats = 0;  // the seats of the match
  LUDO_WIRE_FIELDS(matchId, room, cancelled, seat, place, seats)
  bool operator==(const MatchRecord&) const = default;
};

// Describes a networked object inside ObjectCreated. The id range tells who created it (3002 /
// 1000 = 3), while the owner is carried as a field of its own.
struct ObjectInfo {
  std::uint32_t objectId = 0;
  ActorNumber ownerActor = 0;
  std::string resource;
  std::uint8_t group = 0;
  Pose pose;
  ValueList data;
  LUDO_WIRE_FIELDS(objectId, ownerActor, resource, group, pose, data)
  bool operator==(const ObjectInfo&) const = default;
};

// ---- requests --------------------------------------------------------------

struct Hello {
  static constexpr Op op = Op::Hello;
  RequestId reqId = 0;
  std::string appId;
  std::string appVersion;
  std::string userId;    // empty: the service issues one, with its token
  std::string nickName;  // the name shown to the others, chosen freely
  std::string token;     // the secret issued with `userId`
  LUDO_WIRE_FIELDS(reqId, appId, appVersion, userId, nickName, token)
  // An older client sends no token: it reads as empty, so its Hello gets the clear refusal of a
  // user id without its token (or, with no user id, an identity of its own).
  static constexpr std::size_t kRequiredFields = 5;
  bool operator==(const Hello&) const = default;
};

// Asks to enter a lobby. The decoder lets through any lobbyType that fits a byte, so the receiver
// has to check it; UnsupportedLobbyType exists for that answer.
struct JoinLobby {
  static constexpr Op op = Op::JoinLobby;
  RequestId reqId = 0;
  std::string lobby;
  LobbyType lobbyType = LobbyType::Default;
  LUDO_WIRE_FIELDS(reqId, lobby, lobbyType)
  bool operator==(const JoinLobby&) const = default;
};

// Has no field but the request id: [11, reqId].
struct LeaveLobby {
  static constexpr Op op = Op::LeaveLobby;
  RequestId reqId = 0;
  LUDO_WIRE_FIELDS(reqId)
  bool operator==(const LeaveLobby&) const = default;
};

// The options are one nested item: [12, reqId, name, [visible, open, maxPlayers, properties],
// [users]].
struct CreateRoom {
  static constexpr Op op = Op::CreateRoom;
  RequestId reqId = 0;
  std::string name;  // empty: the service makes one up
  RoomOptions options;
  StringList expectedUsers;
  LUDO_WIRE_FIELDS(reqId, name, options, expectedUsers)
  bool operator==(const CreateRoom&) const = default;
};

// Carries no room options, unlike the two requests that can create a room.
struct JoinRoom {
  static constexpr Op op = Op::JoinRoom;
  RequestId reqId = 0;
  std::string name;
  StringList expectedUsers;
  LUDO_WIRE_FIELDS(reqId, name, expectedUsers)
  bool operator==(const JoinRoom&) const = default;
};

// Has the same fields in the same order as CreateRoom; only the operation, 14 instead of 12, tells
// them apart, so a change to one layout does not reach the other.
struct JoinOrCreateRoom {
  static constexpr Op op = Op::JoinOrCreateRoom;
  RequestId reqId = 0;
  std::string name;
  RoomOptions options;
  StringList expectedUsers;
  LUDO_WIRE_FIELDS(reqId, name, options, expectedUsers)
  bool operator==(const JoinOrCreateRoom&) const = default;
};

struct LeaveRoom {
  static constexpr Op op = Op::LeaveRoom;
  RequestId reqId = 0;
  // The default serves code that builds the struct. A received message must contain the item,
  // since the decoder does not fill in defaults for missing fields.
  bool becomeInactive = false;
  LUDO_WIRE_FIELDS(reqId, becomeInactive)
  bool operator==(const LeaveRoom&) const = default;
};

// Both maps hold nil as a real value: {"a": nil} in changed removes "a", whereas a map without "a"
// says nothing about it.
struct SetRoomProperties {
  static constexpr Op op = Op::SetRoomProperties;
  RequestId reqId = 0;
  PropertyMap changed;   // a nil value removes the key
  PropertyMap expected;  // check-and-swap: applied only if these hold now (nil: key absent)
  LUDO_WIRE_FIELDS(reqId, changed, expected)
  bool operator==(const SetRoomProperties&) const = default;
};

// Each flag has three states, which a plain bool could not carry: [17, 5, nil, false] leaves open
// as it is and sets visible to false.
struct SetRoomFlags {
  static constexpr Op op = Op::SetRoomFlags;
  RequestId reqId = 0;
  std::optional<bool> open;  // nil: unchanged
  std::optional<bool> visible;
  LUDO_WIRE_FIELDS(reqId, open, visible)
  bool operator==(const SetRoomFlags&) const = default;
};

// The request names no actor; NickChanged, which reports a new name, does.
struct SetNickName {
  static constexpr Op op = Op::SetNickName;
  RequestId reqId = 0;
  std::string nickName;
  LUDO_WIRE_FIELDS(reqId, nickName)
  bool operator==(const SetNickName&) const = default;
};

struct LoadLevel {
  static constexpr Op op = Op::LoadLevel;
  RequestId reqId = 0;
  // Signed, so negative numbers pass the decoder; it checks only that the value fits 32 bits.
  std::int32_t level = 0;
  LUDO_WIRE_FIELDS(reqId, level)
  bool operator==(const LoadLevel&) const = default;
};

// The client chooses objectId itself, from its own range: actor 3 has 3001 to 3999. That is why
// the id is in the request and not in an answer.
struct Instantiate {
  static constexpr Op op = Op::Instantiate;
  RequestId reqId = 0;
  std::uint32_t objectId = 0;
  std::string resource;
  std::uint8_t group = 0;
  // Pose has no fields() list; the codec treats it as a special case, an array of four 32-bit
  // floats.
  Pose pose;
  ValueList data;
  LUDO_WIRE_FIELDS(reqId, objectId, resource, group, pose, data)
  bool operator==(const Instantiate&) const = default;
};

// Names the object by id alone. The number says whose range it came from, not who owns the object
// now.
struct DestroyObject {
  static constexpr Op op = Op::DestroyObject;
  RequestId reqId = 0;
  std::uint32_t objectId = 0;
  LUDO_WIRE_FIELDS(reqId, objectId)
  bool operator==(const DestroyObject&) const = default;
};

// A relay turns this into RemoteCallReceived: objectId, method and args are passed on, while reqId
// and target stay behind and the sender's actor number is put in front.
struct RemoteCall {
  static constexpr Op op = Op::RemoteCall;
  RequestId reqId = 0;
  std::uint32_t objectId = 0;
  std::string method;
  RpcTarget target = RpcTarget::All;
  ValueList args;
  LUDO_WIRE_FIELDS(reqId, objectId, method, target, args)
  bool operator==(const RemoteCall&) const = default;
};

// Relayed as StreamStateReceived with the sender's actor number in the place of reqId. The values
// have no names, so sender and receiver must agree on their order.
struct StreamState {
  static constexpr Op op = Op::StreamState;
  RequestId reqId = 0;
  std::uint32_t objectId = 0;
  ValueList values;
  LUDO_WIRE_FIELDS(reqId, objectId, values)
  bool operator==(const StreamState&) const = default;
};

// The master starts the refereed match of its room: the service closes the room, seats its
// members by order of entering and from then on alone decides the match.
struct StartMatch {
  static constexpr Op op = Op::StartMatch;
  RequestId reqId = 0;
  LUDO_WIRE_FIELDS(reqId)
  bool operator==(const StartMatch&) const = default;
};

// The turn holder asks for a roll. `face` 0: the service draws it; 1..6 is honoured only by a
// service started with fixed rolls allowed (tests), and refused otherwise.
struct RollDice {
  static constexpr Op op = Op::RollDice;
  RequestId reqId = 0;
  std::uint8_t face = 0;
  LUDO_WIRE_FIELDS(reqId, face)
  bool operator==(const RollDice&) const = default;
};

// The turn holder moves its token `token` (0..3) with the roll on the board.
struct MoveToken {
  static constexpr Op op = Op::MoveToken;
  RequestId reqId = 0;
  std::uint8_t token = 0;
  LUDO_WIRE_FIELDS(reqId, token)
  bool operator==(const MoveToken&) const = default;
};

// How the sender's match `matchId` ended: for a player who was away when it did.
struct AskMatchOutcome {
  static constexpr Op op = Op::AskMatchOutcome;
  RequestId reqId = 0;
  std::string matchId;
  LUDO_WIRE_FIELDS(reqId, matchId)
  bool operator==(const AskMatchOutcome&) const = default;
};

// Waits for strangers to play with: `players` (2 to 4) who put in the same `stake` each. The
// service pairs those waiting first come, first served, and tells each QuickMatchFound.
struct QuickMatch {
  static constexpr Op op = Op::QuickMatch;
  RequestId reqId = 0;
  std::uint32_t stake = 0;
  std::uint8_t players = 0;
  LUDO_WIRE_FIELDS(reqId, stake, players)
  bool operator==(const QuickMatch&) const = default;
};

// Stops waiting for a quick match (acknowledged also when not waiting).
struct CancelQuickMatch {
  static constexpr Op op = Op::CancelQuickMatch;
  RequestId reqId = 0;
  LUDO_WIRE_FIELDS(reqId)
  bool operator==(const CancelQuickMatch&) const = default;
};

// ---- answers and events ------------------------------------------------------

struct JoinedLobby {
  // The fields match those of JoinLobby, so the answer repeats the lobby it is about.
  static constexpr Op op = Op::JoinedLobby;
  RequestId reqId = 0;
  std::string lobby;
  LobbyType lobbyType = LobbyType::Default;
  LUDO_WIRE_FIELDS(reqId, lobby, lobbyType)
  bool operator==(const JoinedLobby&) const = default;
};

// Answers LeaveLobby; the request id is all that links the two.
struct LeftLobby {
  static constexpr Op op = Op::LeftLobby;
  RequestId reqId = 0;
  LUDO_WIRE_FIELDS(reqId)
  bool operator==(const LeftLobby&) const = default;
};

// Has no request id, as it is an event and not an answer. A receiver must look at full first:
// false means merging the entries by name, true means dropping the old list.
struct RoomList {
  static constexpr Op op = Op::RoomList;
  bool full = false;  // true: replaces the list; false: changes to it
  std::vector<RoomListEntry> rooms;
  LUDO_WIRE_FIELDS(full, rooms)
  bool operator==(const RoomList&) const = default;
};

// Carries the whole room state, so the receiver needs no earlier event to start from.
struct JoinedRoom {
  static constexpr Op op = Op::JoinedRoom;
  RequestId reqId = 0;
  // Tells the two outcomes of JoinOrCreateRoom apart.
  bool created = false;
  RoomSnapshot room;
  LUDO_WIRE_FIELDS(reqId, created, room)
  bool operator==(const JoinedRoom&) const = default;
};

// Confirms to the one who left; PlayerLeft is the event that names a leaving actor.
struct LeftRoom {
  static constexpr Op op = Op::LeftRoom;
  RequestId reqId = 0;
  LUDO_WIRE_FIELDS(reqId)
  bool operator==(const LeftRoom&) const = default;
};

// The player is one nested item: [115, [actor, userId, nickName]].
struct PlayerEntered {
  static constexpr Op op = Op::PlayerEntered;
  PlayerInfo player;
  LUDO_WIRE_FIELDS(player)
  bool operator==(const PlayerEntered&) const = default;
};

// Sends the actor number alone, so a receiver has to look up the name in what it already knows. A
// reason above 2 fails to decode.
struct PlayerLeft {
  static constexpr Op op = Op::PlayerLeft;
  ActorNumber actor = 0;
  LeaveReason reason = LeaveReason::Left;
  LUDO_WIRE_FIELDS(actor, reason)
  bool operator==(const PlayerLeft&) const = default;
};

// Gives the new master only; the old one is whatever the receiver had stored before.
struct MasterSwitched {
  static constexpr Op op = Op::MasterSwitched;
  ActorNumber masterActor = 0;
  LUDO_WIRE_FIELDS(masterActor)
  bool operator==(const MasterSwitched&) const = default;
};

// Holds just the changed keys, not the full map. encodePropertiesChanged writes this layout
// without building the struct, so a change to the fields has to be made there too.
struct PropertiesChanged {
  static constexpr Op op = Op::PropertiesChanged;
  ActorNumber senderActor = 0;
  PropertyMap changed;  // nil: the key was removed
  LUDO_WIRE_FIELDS(senderActor, changed)
  bool operator==(const PropertiesChanged&) const = default;
};

// Carries both flags as plain values, unlike the optional ones in SetRoomFlags: a receiver can
// overwrite both.
struct RoomFlagsChanged {
  static constexpr Op op = Op::RoomFlagsChanged;
  ActorNumber senderActor = 0;
  bool open = true;
  bool visible = true;
  LUDO_WIRE_FIELDS(senderActor, open, visible)
  bool operator==(const RoomFlagsChanged&) const = default;
};

// The actor number identifies the player; the name is only the new value.
struct NickChanged {
  static constexpr Op op = Op::NickChanged;
  ActorNumber actor = 0;
  std::string nickName;
  LUDO_WIRE_FIELDS(actor, nickName)
  bool operator==(const NickChanged&) const = default;
};

// Reports a level load together with the actor it came from; RoomSnapshot's level gives the same
// kind of number to those who enter later.
struct LevelLoaded {
  static constexpr Op op = Op::LevelLoaded;
  ActorNumber senderActor = 0;
  std::int32_t level = 0;
  LUDO_WIRE_FIELDS(senderActor, level)
  bool operator==(const LevelLoaded&) const = default;
};

// The pose lies three arrays deep here: message, object, pose. This counts towards kMaxNesting.
struct ObjectCreated {
  static constexpr Op op = Op::ObjectCreated;
  ObjectInfo object;
  LUDO_WIRE_FIELDS(object)
  bool operator==(const ObjectCreated&) const = default;
};

// Ids stand alone here, so the receiver must still know the object from ObjectCreated.
struct ObjectDestroyed {
  static constexpr Op op = Op::ObjectDestroyed;
  std::uint32_t objectId = 0;
  LUDO_WIRE_FIELDS(objectId)
  bool operator==(const ObjectDestroyed&) const = default;
};

// encodeCallReceived writes these fields directly from a RemoteCall, so their order and number
// must stay the same in both places.
struct RemoteCallReceived {
  static constexpr Op op = Op::RemoteCallReceived;
  ActorNumber senderActor = 0;
  std::uint32_t objectId = 0;
  std::string method;
  ValueList args;
  LUDO_WIRE_FIELDS(senderActor, objectId, method, args)
  bool operator==(const RemoteCallReceived&) const = default;
};

// encodeStreamReceived writes this layout directly from a StreamState; keep the two in step.
struct StreamStateReceived {
  static constexpr Op op = Op::StreamStateReceived;
  ActorNumber senderActor = 0;
  std::uint32_t objectId = 0;
  ValueList values;
  LUDO_WIRE_FIELDS(senderActor, objectId, values)
  bool operator==(const StreamStateReceived&) const = default;
};

// The room asked for lives on another node of the realm: enter it there.
struct RoomElsewhere {
  static constexpr Op op = Op::RoomElsewhere;
  // Echoes the request that asked for the room, so the client knows which attempt to repeat at the
  // address.
  RequestId reqId = 0;
  std::string name;
  std::string address;  // the owning node's rooms service, "ws://host:port"
  LUDO_WIRE_FIELDS(reqId, name, address)
  bool operator==(const RoomElsewhere&) const = default;
};

// The answer to AskMatchOutcome: nothing when the service knows no end of that match of the
// sender's (it is still being played, or the service has forgotten it or never held it).
struct MatchOutcome {
  static constexpr Op op = Op::MatchOutcome;
  RequestId reqId = 0;
  std::optional<MatchRecord> record;
  LUDO_WIRE_FIELDS(reqId, record)
  bool operator==(const MatchOutcome&) const = default;
};

// Every member of a refereed room gets every update, in one order: `seq` counts up from 1.
struct MatchUpdate {
  static constexpr Op op = Op::MatchUpdate;
  std::uint32_t seq = 0;
  MatchEvent event;
  MatchSnapshot state;  // the match after the event
  LUDO_WIRE_FIELDS(seq, event, state)
  bool operator==(const MatchUpdate&) const = default;
};

// Partners for a quick match were found: every one of `users` (in the order they asked, this
// client among them) enters the room `room` with JoinOrCreateRoom, holding places for the others.
struct QuickMatchFound {
  static constexpr Op op = Op::QuickMatchFound;
  std::string room;
  std::uint32_t stake = 0;
  std::uint8_t players = 0;
  StringList users;
  LUDO_WIRE_FIELDS(room, stake, players, users)
  bool operator==(const QuickMatchFound&) const = default;
};

using ClientMessage = std::variant<Hello, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinOrCreateRoom,
                                   LeaveRoom, SetRoomProperties, SetRoomFlags, SetNickName, LoadLevel,
                                   Instantiate, DestroyObject, RemoteCall, StreamState, StartMatch, RollDice,
                                   MoveToken, AskMatchOutcome, QuickMatch, CancelQuickMatch>;

using ServerMessage =
    std::variant<Welcome, Error, Ack, JoinedLobby, LeftLobby, RoomList, JoinedRoom, LeftRoom, PlayerEntered,
                 PlayerLeft, MasterSwitched, PropertiesChanged, RoomFlagsChanged, NickChanged, LevelLoaded,
                 ObjectCreated, ObjectDestroyed, RemoteCallReceived, StreamStateReceived, RoomElsewhere,
                 MatchUpdate, MatchOutcome, QuickMatchFound>;

}  // namespace rooms

namespace chat {

struct Hello {
  static constexpr Op op = Op::Hello;
  RequestId reqId = 0;
  std::string appId;
  std::string appVersion;
  std::string userId;  // issued by the rooms service
  std::string token;   // the secret issued with it
  LUDO_WIRE_FIELDS(reqId, appId, appVersion, userId, token)
  static constexpr std::size_t kRequiredFields = 4;  // as the rooms service's Hello
  bool operator==(const Hello&) const = default;
};

// One history setting applies to all the listed channels. With historyLength 20 and sinceMessageId
// 100, at most 20 messages are asked for, all with ids above 100.
struct Subscribe {
  static constexpr Op op = Op::Subscribe;
  RequestId reqId = 0;
  StringList channels;
  std::int32_t historyLength = 0;    // -1: all kept history, 0: none, n: the last n
  std::uint64_t sinceMessageId = 0;  // history only after this id; 0: from the start
  LUDO_WIRE_FIELDS(reqId, channels, historyLength, sinceMessageId)
  bool operator==(const Subscribe&) const = default;
};

// Takes a list, so several channels can be left in one message.
struct Unsubscribe {
  static constexpr Op op = Op::Unsubscribe;
  RequestId reqId = 0;
  StringList channels;
  LUDO_WIRE_FIELDS(reqId, channels)
  bool operator==(const Unsubscribe&) const = default;
};

// Names one channel and no sender; the sender appears only in ChatMessages.
struct Publish {
  static constexpr Op op = Op::Publish;
  RequestId reqId = 0;
  std::string channel;
  std::string message;
  LUDO_WIRE_FIELDS(reqId, channel, message)
  bool operator==(const Publish&) const = default;
};

// Lists channels, as the request does, so the answer can be read without keeping the request.
struct Subscribed {
  static constexpr Op op = Op::Subscribed;
  RequestId reqId = 0;
  StringList channels;
  LUDO_WIRE_FIELDS(reqId, channels)
  bool operator==(const Subscribed&) const = default;
};

// Has the same layout as Subscribed; only the operation, 141 instead of 140, differs.
struct Unsubscribed {
  static constexpr Op op = Op::Unsubscribed;
  RequestId reqId = 0;
  StringList channels;
  LUDO_WIRE_FIELDS(reqId, channels)
  bool operator==(const Unsubscribed&) const = default;
};

// Messages of one channel with consecutive ids starting at firstMessageId;
// senders[i] sent messages[i].
struct ChatMessages {
  // With firstMessageId 40 and three messages the ids are 40, 41 and 42. A gap in the ids needs a
  // second ChatMessages, and a sender has to keep both lists the same length.
  static constexpr Op op = Op::ChatMessages;
  std::string channel;
  std::uint64_t firstMessageId = 0;
  StringList senders;
  StringList messages;
  LUDO_WIRE_FIELDS(channel, firstMessageId, senders, messages)
  bool operator==(const ChatMessages&) const = default;
};

using ClientMessage = std::variant<Hello, Subscribe, Unsubscribe, Publish>;
using ServerMessage = std::variant<Welcome, Error, Ack, Subscribed, Unsubscribed, ChatMessages>;

}  // namespace chat

}  // namespace ludo::wire
