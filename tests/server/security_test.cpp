// The service speaks for every sender: events name the actor the service
// knows, a client can only touch the room it is in and the objects it owns,
// and room contents are bounded.

#include <gtest/gtest.h>

#include "tests/server/support/ServerProcess.hpp"
#include "tests/server/support/WireClient.hpp"

using namespace ludo;
using namespace ludo::testing;
using namespace ludo::wire::rooms;
using wire::ErrorCode;

namespace {

RoomOptions twoPlayers(wire::PropertyMap properties = {}) { return {true, true, 2, std::move(properties)}; }

// Whoever names a room first creates it and later callers join it, so the order of calls decides
// who is the creator. The returned JoinedRoom carries the caller's actor number.
JoinedRoom enter(WireClient& client, const std::string& room, RoomOptions options = twoPlayers()) {
  client.send(JoinOrCreateRoom{10, room, std::move(options), {}});
  return client.expectRooms<JoinedRoom>();
}

// Only for requests that must be refused: it waits for an Error, which a request that succeeds
// does not bring.
ErrorCode errorFor(WireClient& client, const ClientMessage& request) {
  client.send(request);
  return client.expectRooms<wire::Error>().code;
}

// Two members, a and b, share room 1234 while the stranger sits alone in 9999. Before each test a
// already owns one object, numbered actorA * 1000 + 1, which is 1001 for actor 1.
class TwoRooms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.started());
    for (WireClient* c : {&a, &b, &stranger}) ASSERT_TRUE(c->connect(server.roomsPort()));
    a.helloRooms("Guest1");
    b.helloRooms("Guest2");
    stranger.helloRooms("Guest3");
    // a must enter before b: as creator it is the master that OnlyTheMasterLoadsLevels relies on.
    actorA = enter(a, "1234").room.localActor;
    actorB = enter(b, "1234").room.localActor;
    a.expectRooms<PlayerEntered>();
    enter(stranger, "9999");
    a.send(Instantiate{11, actorA * 1000 + 1, "dice", 0, {}, {}});
    a.expectRooms<wire::Ack>();
    // Once b has heard of the object, it exists in the room and tests can use it from either
    // client.
    b.expectRooms<ObjectCreated>();
  }
  // Limits this low let PropertiesAreBounded pass them with five keys or one 100-byte string.
  ServerProcess server{{"--max-properties", "4", "--max-property-bytes", "64"}};
  // Declared after the server, so the clients are destroyed before it.
  WireClient a, b, stranger;
  wire::ActorNumber actorA = 0, actorB = 0;
};

}  // namespace

TEST_F(TwoRooms, EventsNameTheSenderTheServiceKnows) {
  // The request has no sender field, so the senderActor b receives can only come from the service.
  a.send(RemoteCall{12, actorA * 1000 + 1, "DiceAnimationStart", wire::RpcTarget::All, {6}});
  RemoteCallReceived call = b.expectRooms<RemoteCallReceived>();
  EXPECT_EQ(call.senderActor, actorA);
  EXPECT_EQ(call.method, "DiceAnimationStart");
  EXPECT_EQ(call.args, wire::ValueList{6});

  // A remote call to All has already run on its sender: it does not come back.
  b.send(SetRoomProperties{13, {{"Player", 3}}, {}});
  PropertiesChanged change = a.expectRooms<PropertiesChanged>();
  EXPECT_EQ(change.senderActor, actorB);
  // Silence for 300 ms passes, and so does a message of another type; only an echoed call fails.
  auto next = a.nextRooms(300ms);
  EXPECT_FALSE(next && std::holds_alternative<RemoteCallReceived>(*next));
}

TEST_F(TwoRooms, NothingReachesAnotherRoom) {
  // The stranger's room has no object 1001: ids are looked up in the sender's own room.
  EXPECT_EQ(errorFor(stranger, RemoteCall{1, actorA * 1000 + 1, "cut", wire::RpcTarget::All, {}}),
            ErrorCode::NoSuchObject);
  EXPECT_EQ(errorFor(stranger, StreamState{1, actorA * 1000 + 1, {1}}), ErrorCode::NoSuchObject);
  stranger.send(SetRoomProperties{2, {{"Player", 99}}, {}});
  // The Ack shows the change was handled, so a is watched only after a leak could have happened.
  stranger.expectRooms<wire::Ack>();
  auto leaked = a.nextRooms(300ms);
  EXPECT_FALSE(leaked && std::holds_alternative<PropertiesChanged>(*leaked));

  WireClient lobbyOnly;
  ASSERT_TRUE(lobbyOnly.connect(server.roomsPort()));
  lobbyOnly.helloRooms("Guest4");
  EXPECT_EQ(errorFor(lobbyOnly, SetRoomProperties{1, {{"Player", 1}}, {}}), ErrorCode::NotInRoom);
  // The refusal is NotInRoom rather than NoSuchObject: membership is settled before the object id
  // matters.
  EXPECT_EQ(errorFor(lobbyOnly, RemoteCall{1, 1001, "cut", wire::RpcTarget::All, {}}), ErrorCode::NotInRoom);
  EXPECT_EQ(errorFor(lobbyOnly, LoadLevel{1, 1}), ErrorCode::NotInRoom);
  EXPECT_EQ(errorFor(lobbyOnly, LeaveRoom{1, false}), ErrorCode::NotInRoom);
}

TEST_F(TwoRooms, OwnersAloneStreamAndDestroyTheirObjects) {
  // b shares the room, so the object is found and ownership alone is the reason for refusal.
  EXPECT_EQ(errorFor(b, StreamState{1, actorA * 1000 + 1, {"Green_1"}}), ErrorCode::NotObjectOwner);
  EXPECT_EQ(errorFor(b, DestroyObject{1, actorA * 1000 + 1}), ErrorCode::NotObjectOwner);
  // Object ids come from the creator's own range.
  EXPECT_EQ(errorFor(b, Instantiate{1, actorA * 1000 + 2, "dice", 0, {}, {}}), ErrorCode::BadObjectId);
  // The range's first number is refused even to its own actor: for actor 2, that is 2000.
  EXPECT_EQ(errorFor(b, Instantiate{1, actorB * 1000, "dice", 0, {}, {}}), ErrorCode::BadObjectId);
  // The id is in a's range but has been taken since SetUp.
  EXPECT_EQ(errorFor(a, Instantiate{1, actorA * 1000 + 1, "dice", 0, {}, {}}), ErrorCode::BadObjectId);
  // Anyone in the room may call a method on any object.
  b.send(RemoteCall{2, actorA * 1000 + 1, "UpDiceE", wire::RpcTarget::All, {}});
  // The sender named is the caller, b, and not the object's owner.
  EXPECT_EQ(a.expectRooms<RemoteCallReceived>().senderActor, actorB);
}

TEST_F(TwoRooms, OnlyTheMasterLoadsLevels) {
  EXPECT_EQ(errorFor(b, LoadLevel{1, 1}), ErrorCode::NotMasterClient);
  a.send(LoadLevel{2, 1});
  EXPECT_EQ(b.expectRooms<LevelLoaded>().senderActor, actorA);
}

TEST_F(TwoRooms, PropertiesAreBounded) {
  EXPECT_EQ(errorFor(a, SetRoomProperties{1, {{"k1", 1}, {"k2", 1}, {"k3", 1}, {"k4", 1}, {"k5", 1}}, {}}),
            ErrorCode::LimitExceeded);
  // One key is well within the count of four, so it is the 100-byte value against 64 that is
  // refused.
  EXPECT_EQ(errorFor(a, SetRoomProperties{1, {{"big", std::string(100, 'x')}}, {}}),
            ErrorCode::LimitExceeded);
  // This key also exceeds the 64 bytes, yet the answer is InvalidName, so a bad name takes
  // precedence over the size limit.
  EXPECT_EQ(errorFor(a, SetRoomProperties{1, {{std::string(100, 'k'), 1}}, {}}), ErrorCode::InvalidName);
  EXPECT_EQ(errorFor(a, SetRoomProperties{1, {{"", 1}}, {}}), ErrorCode::InvalidName);
  // A refused change leaves the room as it was.
  a.send(SetRoomProperties{2, {{"k1", 1}}, {{"k2", nullptr}}});
  EXPECT_EQ(a.expectRooms<PropertiesChanged>().changed, (wire::PropertyMap{{"k1", 1}}));
}

TEST(RoomNames, NamesAreChecked) {
  ServerProcess server{{"--max-name-bytes", "24", "--max-players", "4"}};
  WireClient client;
  ASSERT_TRUE(client.connect(server.roomsPort()));
  client.helloRooms("Guest1");
  EXPECT_EQ(errorFor(client, JoinRoom{1, "", {}}), ErrorCode::InvalidName);
  // The name is 25 bytes long, one over the limit.
  EXPECT_EQ(errorFor(client, JoinRoom{1, "a-room-name-over-24-bytes", {}}), ErrorCode::InvalidName);
  // Only three bytes long, so it is the tab that makes this name invalid.
  EXPECT_EQ(errorFor(client, JoinOrCreateRoom{1, "r\t1", twoPlayers(), {}}), ErrorCode::InvalidName);
  EXPECT_EQ(errorFor(client, JoinLobby{1, "a-lobby-name-over-24-bytes", wire::LobbyType::Default}),
            ErrorCode::InvalidName);
  EXPECT_EQ(errorFor(client, CreateRoom{1, "r1", {true, true, 5, {}}, {}}), ErrorCode::LimitExceeded);
  EXPECT_EQ(errorFor(client, JoinLobby{1, "kkkk", static_cast<wire::LobbyType>(2)}),
            ErrorCode::UnsupportedLobbyType);
  // A room created without a name gets one.
  client.send(CreateRoom{1, "", twoPlayers(), {}});
  // An empty name is refused when joining, as above, but accepted when creating.
  EXPECT_FALSE(client.expectRooms<JoinedRoom>().room.name.empty());
}
