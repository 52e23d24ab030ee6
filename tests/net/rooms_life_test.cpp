// A room's whole life through the rooms client: connect, lobby, create,
// join, the failures, leave, and what the lobby's list shows meanwhile.

#include <csignal>

#include <gtest/gtest.h>

#include "tests/net/NetHarness.hpp"

using namespace ludo;
using namespace ludo::testing;
using net::ErrorCode;

namespace {

// The initial room properties the game gives a room it opens.
net::PropertyMap gameProperties() {
  // The values mix ints, bools and strings, and the joiner's copy is later compared with this
  // whole map, so a lost entry or a changed type would show.
  return {{"Player", 1},
          {"TotalPlayerIndex", 0},
          {"notPlayer1", false},
          {"notPlayer2", false},
          {"notPlayer3", false},
          {"notPlayer4", false},
          {"Let's Play", false},
          {"Blue", 0},
          {"Yellow", 0},
          {"Green", 0},
          {"Red", 0},
          {"NickName1", ""},
          {"NickName2", ""}};
}

// Finds a room by name, or gives null when it is not listed. The result points into the list
// passed in, so the tests look it up afresh after each pump and don't keep it.
const net::RoomInfo* listed(const std::vector<net::RoomInfo>& list, const std::string& name) {
  for (const auto& room : list)
    if (room.name == name) return &room;
  return nullptr;
}

using RoomLife = NetHarness;

}  // namespace

TEST_F(RoomLife, FromLobbyToRoomAndBack) {
  RoomsPeer& a = connected("Guest1");
  RoomsPeer& b = connected("Guest2");
  // The whole event list is compared, here and below, so an extra or repeated callback fails as
  // surely as a missing one.
  EXPECT_EQ(a.log.events, std::vector<std::string>{"connectedToMaster"});
  EXPECT_FALSE(a.client.userId().empty()) << "issued by the service";
  EXPECT_EQ(a.client.token().size(), 32u);

  ASSERT_TRUE(a.client.joinLobby("kkkk"));
  ASSERT_TRUE(b.client.joinLobby("kkkk"));
  ASSERT_TRUE(pumpUntil([&] { return a.client.inLobby() && b.client.inLobby(); }));
  EXPECT_TRUE(b.client.roomList().empty());

  net::RoomOptions options;
  options.maxPlayers = 2;
  options.customRoomProperties = gameProperties();
  ASSERT_TRUE(a.client.joinOrCreateRoom("1234", options));
  ASSERT_TRUE(pumpUntil([&] { return a.client.inRoom(); }));
  // Created, then joined, in that order.
  EXPECT_EQ(a.log.events, (std::vector<std::string>{"connectedToMaster", "joinedLobby", "roomListUpdate",
                                                    "createdRoom", "joinedRoom"}));
  EXPECT_TRUE(a.client.isMasterClient());
  EXPECT_EQ(a.client.localActor(), 1u);
  EXPECT_EQ(a.client.currentRoom()->playerCount(), 1);

  // The lobby hears of the room.
  ASSERT_TRUE(pumpUntil([&] { return listed(b.client.roomList(), "1234"); }));
  EXPECT_EQ(listed(b.client.roomList(), "1234")->playerCount, 1);
  EXPECT_EQ(listed(b.client.roomList(), "1234")->maxPlayers, 2);

  ASSERT_TRUE(b.client.joinRoom("1234"));
  // The two clients learn of the join separately: b being inside does not mean a has been told.
  // The number in "entered:2" is the actor number of the newcomer.
  ASSERT_TRUE(pumpUntil([&] { return b.client.inRoom() && a.log.has("entered:2"); }));
  EXPECT_FALSE(b.log.has("createdRoom"));
  EXPECT_EQ(b.client.localActor(), 2u);
  EXPECT_FALSE(b.client.isMasterClient());
  // b passed no properties of its own, so these are the ones a gave when creating the room.
  EXPECT_EQ(b.client.currentRoom()->customProperties(), gameProperties());
  EXPECT_EQ(b.client.currentRoom()->players().front().userId, a.client.userId());
  EXPECT_EQ(b.client.currentRoom()->players().front().nickName, "Guest1");
  EXPECT_EQ(a.client.currentRoom()->playerCount(), 2);

  // Leaving returns to the master side, where the game rejoins its lobby.
  b.log.events.clear();
  // Even with becomeInactive set, a sees the player leave and the count drop to 1, and the return
  // further down gets a new actor number. No place is held for b.
  ASSERT_TRUE(b.client.leaveRoom(/*becomeInactive=*/true));
  ASSERT_TRUE(pumpUntil([&] { return b.log.has("connectedToMaster") && a.log.has("left:2"); }));
  EXPECT_EQ(b.log.events, (std::vector<std::string>{"leftRoom", "connectedToMaster"}));
  EXPECT_EQ(a.client.currentRoom()->playerCount(), 1);
  ASSERT_TRUE(b.client.joinLobby("kkkk"));
  ASSERT_TRUE(pumpUntil([&] { return listed(b.client.roomList(), "1234"); }));
  EXPECT_EQ(listed(b.client.roomList(), "1234")->playerCount, 1);

  // Coming back gives the next actor number, never an old one.
  ASSERT_TRUE(b.client.joinRoom("1234"));
  ASSERT_TRUE(pumpUntil([&] { return b.client.inRoom(); }));
  EXPECT_EQ(b.client.localActor(), 3u);

  // The last one out closes the room; the lobby hears that too.
  RoomsPeer& watcher = connected("Guest3");
  ASSERT_TRUE(watcher.client.joinLobby("kkkk"));
  // The room has to be seen in the list first. Without this wait the one for its disappearance
  // could succeed at once on a list that had not arrived yet.
  ASSERT_TRUE(pumpUntil([&] { return listed(watcher.client.roomList(), "1234"); }));
  a.client.leaveRoom();
  b.client.leaveRoom();
  ASSERT_TRUE(pumpUntil([&] { return !listed(watcher.client.roomList(), "1234"); }));
  // The client's roomList() drops a closed room, while the update passed to the listener still
  // carries an entry for it, marked removed.
  EXPECT_TRUE(watcher.log.lastRoomList.back().removed);
}

TEST_F(RoomLife, JoinFailuresCarryCodeAndMessage) {
  // a and b fill the room and stay in it, so that c meets a full room in the cases below.
  RoomsPeer& a = inRoom("Guest1", "1234");
  RoomsPeer& b = inRoom("Guest2", "1234");
  (void)b;
  RoomsPeer& c = connected("Guest3");

  struct Case {
    const char* what;
    std::function<void()> act;
    const char* callback;
    ErrorCode code;
    const char* message;
  };
  net::RoomOptions two;
  two.maxPlayers = 2;
  // The callback follows the call made: join-or-create on a full room reports joinRoomFailed and
  // does not open another room, while a plain create reports createRoomFailed. The lambdas capture
  // c and two by reference, so both must outlive the table.
  const Case cases[] = {
      {"no such room", [&] { c.client.joinRoom("4321"); }, "joinRoomFailed", ErrorCode::NoSuchRoom,
       "no such room"},
      {"room full", [&] { c.client.joinRoom("1234"); }, "joinRoomFailed", ErrorCode::RoomFull, "room full"},
      {"join-or-create a full room", [&] { c.client.joinOrCreateRoom("1234", two); }, "joinRoomFailed",
       ErrorCode::RoomFull, "room full"},
      {"create a room that exists", [&] { c.client.createRoom("1234", two); }, "createRoomFailed",
       ErrorCode::RoomExists, "room already exists"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Both are cleared before acting: a failure left from the previous case would satisfy the wait
    // immediately, and the event list must hold this case's callback alone.
    c.log.events.clear();
    c.log.joinFailure.reset();
    k.act();
    // Failed joins and failed creates both land in joinFailure, so one wait serves every case.
    ASSERT_TRUE(pumpUntil([&] { return c.log.joinFailure.has_value(); }));
    EXPECT_EQ(c.log.events, std::vector<std::string>{k.callback});
    EXPECT_EQ(c.log.joinFailure->first, k.code);
    EXPECT_EQ(c.log.joinFailure->second, k.message);
    // A refused join does not cost the connection, which is what lets the next case reuse c.
    EXPECT_TRUE(c.client.isConnectedAndReady());
  }

  // A closed room turns newcomers away even with places free.
  a.client.setRoomOpen(false);
  // Frees a place, so that the refusal below can only come from the room being closed and not from
  // it being full.
  b.client.leaveRoom();
  // Waits until a has seen both changes come back; joining earlier could meet the room while it
  // was still full or open.
  ASSERT_TRUE(pumpUntil([&] { return a.log.has("left:2") && !a.client.currentRoom()->isOpen(); }));
  c.log.joinFailure.reset();
  c.client.joinRoom("1234");
  ASSERT_TRUE(pumpUntil([&] { return c.log.joinFailure.has_value(); }));
  EXPECT_EQ(c.log.joinFailure->first, ErrorCode::RoomClosed);
  EXPECT_EQ(c.log.joinFailure->second, "room closed");
}

TEST_F(RoomLife, RaceOfTwentyForTwoPlaces) {
  std::vector<RoomsPeer*> peers;
  for (int i = 0; i < 20; ++i) peers.push_back(&connected("Guest" + std::to_string(i)));
  net::RoomOptions two;
  two.maxPlayers = 2;
  // The requests go out one after another with no pumping in between, so all twenty are under way
  // before any client handles an answer.
  for (RoomsPeer* p : peers) ASSERT_TRUE(p->client.joinOrCreateRoom("5555", two));
  auto settled = [&] {
    // A peer is settled once it is inside or has been refused; waiting for two insiders alone
    // would leave late answers unchecked.
    return std::all_of(peers.begin(), peers.end(),
                       [](RoomsPeer* p) { return p->client.inRoom() || p->log.joinFailure.has_value(); });
  };
  ASSERT_TRUE(pumpUntil(settled));
  int inside = 0;
  for (RoomsPeer* p : peers) {
    if (p->client.inRoom()) {
      ++inside;
      continue;
    }
    // The eighteen losers are refused by the room that exists; none of them gets a second room
    // named 5555.
    EXPECT_EQ(p->log.joinFailure->first, ErrorCode::RoomFull);
    EXPECT_EQ(p->log.joinFailure->second, "room full");
  }
  EXPECT_EQ(inside, 2);
}

TEST_F(RoomLife, MasterPassesToTheLowestRemainingActor) {
  RoomsPeer& a = inRoom("Guest1", "1234", 3);
  RoomsPeer& b = inRoom("Guest2", "1234", 3);
  RoomsPeer& c = inRoom("Guest3", "1234", 3);
  // a must know of all three before it leaves, so that the events checked next start from a full
  // room.
  ASSERT_TRUE(pumpUntil([&] { return a.client.currentRoom()->playerCount() == 3; }));

  a.client.leaveRoom();
  ASSERT_TRUE(pumpUntil([&] { return b.log.has("master:2") && c.log.has("master:2"); }));
  EXPECT_TRUE(b.client.isMasterClient());
  EXPECT_FALSE(c.client.isMasterClient());
  // The player-left event comes before the switch.
  auto at = [](const RecordingListener& l, const std::string& e) {
    // Gives the position of the first match, or the list's size when there is none. A missing
    // "left:1" would therefore sort after "master:2" and fail the comparison.
    return std::find(l.events.begin(), l.events.end(), e) - l.events.begin();
  };
  EXPECT_LT(at(c.log, "left:1"), at(c.log, "master:2"));

  // A disconnect hands the master role on just as leaving does: from actor 2 to actor 3.
  b.client.disconnect();
  // the service may tell c before b's own close has finished, so wait for both
  ASSERT_TRUE(pumpUntil(
      [&] { return c.log.has("master:3") && b.log.has("disconnected:disconnected by this client"); }));
  EXPECT_TRUE(c.client.isMasterClient());
}

TEST_F(RoomLife, ConnectionFailuresAreReported) {
  // Nobody listens on the port of a stopped server.
  ServerProcess gone;
  net::ClientSettings settings = roomsSettings();
  // The port is read while the server still runs and the server is stopped afterwards, which
  // leaves a port that was really in use and now has no listener.
  settings.port = gone.roomsPort();
  gone.stop(SIGTERM);
  RoomsPeer& unreachable = *rooms.emplace_back(std::make_unique<RoomsPeer>(settings));
  // connect() returning true means only that the attempt began. The failure arrives later, through
  // the listener, while pumping.
  ASSERT_TRUE(unreachable.client.connect());
  ASSERT_TRUE(pumpUntil([&] { return unreachable.log.lastCause != net::DisconnectCause::None; }));
  EXPECT_EQ(unreachable.log.lastCause, net::DisconnectCause::ConnectFailed);

  // The service turns down an application it does not serve.
  settings = roomsSettings();
  settings.appId = "another-game";
  RoomsPeer& refused = *rooms.emplace_back(std::make_unique<RoomsPeer>(settings));
  ASSERT_TRUE(refused.client.connect());
  ASSERT_TRUE(pumpUntil([&] { return refused.log.lastCause != net::DisconnectCause::None; }));
  // Here the service was reached and answered, hence HelloRefused and not the ConnectFailed of a
  // port with nobody on it.
  EXPECT_EQ(refused.log.lastCause, net::DisconnectCause::HelloRefused);
  EXPECT_EQ(refused.client.closeReason(), "unknown application id");
  EXPECT_FALSE(refused.log.has("connectedToMaster"));

  // A client can connect again after a disconnect, as the user it was issued.
  RoomsPeer& again = connected("Guest2");
  // Copied before the disconnect, so the second connect does not depend on what the client keeps
  // afterwards.
  const std::string issued = again.client.userId(), token = again.client.token();
  again.client.disconnect();
  ASSERT_TRUE(pumpUntil([&] { return again.client.state() == net::ClientState::Disconnected; }));
  ASSERT_TRUE(again.client.connect(issued, token));
  // The log still holds the event of the first connection, so the count must reach 2; merely
  // looking for the event would succeed at once.
  ASSERT_TRUE(pumpUntil([&] { return again.log.count("connectedToMaster") == 2; }));
  EXPECT_EQ(again.client.userId(), issued);

  // Without its token the user id is refused, with the reason.
  RoomsPeer& impostor = addRooms();
  // The same id that was accepted a moment ago with its token. The cause says only that the hello
  // was refused; helloRefusal() tells why.
  ASSERT_TRUE(impostor.client.connect(issued));
  ASSERT_TRUE(pumpUntil([&] { return impostor.log.lastCause != net::DisconnectCause::None; }));
  EXPECT_EQ(impostor.log.lastCause, net::DisconnectCause::HelloRefused);
  EXPECT_EQ(impostor.client.helloRefusal(), net::ErrorCode::BadCredential);
}

TEST_F(RoomLife, VersionsNeverMeet) {
  RoomsPeer& old = inRoom("Guest1", "1234");
  RoomsPeer& next = addRooms();
  // Set before connecting, so the client introduces itself with the other version from the start.
  next.client.setGameVersion("0.2");
  ASSERT_TRUE(next.client.connect());
  ASSERT_TRUE(pumpUntil([&] { return next.client.isConnectedAndReady(); }));
  net::RoomOptions two;
  two.maxPlayers = 2;
  ASSERT_TRUE(next.client.joinOrCreateRoom("1234", two));
  ASSERT_TRUE(pumpUntil([&] { return next.client.inRoom(); }));
  // Same name, another room: each is alone and master of its own.
  EXPECT_TRUE(next.log.has("createdRoom"));
  EXPECT_EQ(next.client.currentRoom()->playerCount(), 1);
  // Gives a wrongly sent "entered:2" time to reach the old client before its absence is checked.
  pumpFor(50ms);
  EXPECT_FALSE(old.log.has("entered:2"));
}
