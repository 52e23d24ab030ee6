/*
 * Runs a server for each test and drives its clients by calling their service() in a loop. A test
 * gets a client from addRooms(), connected() or inRoom(), each of which goes a stage further than
 * the one before. It then acts on the client and waits in pumpUntil() for a condition on the
 * client's state or on what its listener wrote down. All clients are serviced together, so one can
 * react to another while the test waits for either. Chat clients take part once the test has put
 * them in chats.
 */
#pragma once
// The real server, clients of it, and a loop that services them all until
// something has happened or the time is up.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ludo/net/ChatClient.hpp"
#include "ludo/net/RoomsClient.hpp"
#include "tests/server/support/ServerProcess.hpp"

namespace ludo::testing {

using namespace std::chrono_literals;

// Writes down every callback as a short line, for tests to read back.
class RecordingListener : public net::RoomsListener {
 public:
  // Holds the callbacks in the order they came, so a test can check the sequence; the other
  // members keep the data that does not fit in a line.
  std::vector<std::string> events;
  std::vector<net::RoomInfo> lastRoomList;
  std::vector<net::NetObject> created;
  // Set by a failed create as well as a failed join, the later one replacing the earlier. The
  // event line tells which it was.
  std::optional<std::pair<net::ErrorCode, std::string>> joinFailure;
  std::vector<net::ServerError> errors;
  std::vector<std::string> calls;  // remote calls with no handler: "method arg..."

  // Compares whole lines, so an event with a value must be given in full, such as "left:2".
  bool has(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }
  int count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }

  void onConnectedToMaster() override { events.push_back("connectedToMaster"); }
  void onJoinedLobby() override { events.push_back("joinedLobby"); }
  void onLeftLobby() override { events.push_back("leftLobby"); }
  void onRoomListUpdate(const std::vector<net::RoomInfo>& rooms) override {
    events.push_back("roomListUpdate");
    lastRoomList = rooms;
  }
  void onCreatedRoom() override { events.push_back("createdRoom"); }
  void onCreateRoomFailed(net::ErrorCode code, const std::string& message) override {
    events.push_back("createRoomFailed");
    joinFailure = {code, message};
  }
  void onJoinedRoom() override { events.push_back("joinedRoom"); }
  void onJoinRoomFailed(net::ErrorCode code, const std::string& message) override {
    events.push_back("joinRoomFailed");
    joinFailure = {code, message};
  }
  void onLeftRoom() override { events.push_back("leftRoom"); }
  void onDisconnected(net::DisconnectCause cause) override {
    events.push_back(std::string("disconnected:") + net::describe(cause));
    lastCause = cause;
  }
  void onRoomPropertiesChanged(const net::PropertyMap& changed) override {
    std::string line = "properties";
    // All properties of one change go on a single line, in the map's order, so a test can tell one
    // change of two keys from two changes.
    for (const auto& [key, value] : changed) line += " " + key + "=" + wire::describe(value);
    events.push_back(line);
  }
  void onPlayerEnteredRoom(const net::Player& p) override {
    events.push_back("entered:" + std::to_string(p.actor));
  }
  void onPlayerLeftRoom(const net::Player& p) override {
    events.push_back("left:" + std::to_string(p.actor));
  }
  void onMasterClientSwitched(const net::Player& p) override {
    events.push_back("master:" + std::to_string(p.actor));
  }
  void onLevelLoad(int level) override { events.push_back("level:" + std::to_string(level)); }
  void onObjectCreated(net::NetObject object) override {
    events.push_back("created:" + object.resource());
    created.push_back(object);
  }
  void onObjectDestroyed(net::NetObject object) override {
    events.push_back("destroyed:" + std::to_string(object.id()));
  }
  void onRemoteCall(net::NetObject, const net::RemoteCall& call) override {
    std::string line = call.method;
    for (const auto& arg : call.args) line += " " + wire::describe(arg);
    // Kept twice: bare in calls, to compare the calls alone, and with "call:" in events, to see
    // where it fell among the other callbacks.
    calls.push_back(line);
    events.push_back("call:" + line);
  }
  void onServerError(const net::ServerError& error) override {
    events.push_back("error:" + std::to_string(static_cast<int>(error.code)));
    errors.push_back(error);
  }
  void onMatchUpdate(const wire::rooms::MatchUpdate& update) override {
    events.push_back("match:" + std::to_string(update.seq));
    lastUpdate = update;
  }

  // Only the newest update is kept; the seq of each earlier one can still be read from events.
  std::optional<wire::rooms::MatchUpdate> lastUpdate;

  net::DisconnectCause lastCause = net::DisconnectCause::None;
};

// A rooms client with its recording listener.
struct RoomsPeer {
  // The client is given the address of log, so a peer must not move while it is registered.
  explicit RoomsPeer(net::ClientSettings settings) : client(std::move(settings)) { client.addListener(&log); }
  // log is declared after client and so is destroyed before it. The listener has to be taken off
  // here, while both still exist.
  ~RoomsPeer() { client.removeListener(&log); }
  net::RoomsClient client;
  RecordingListener log;
};

class NetHarness : public ::testing::Test {
 protected:
  explicit NetHarness(std::vector<std::string> serverArgs = {})
      : server(onOneAddress(std::move(serverArgs))) {}

  // Every player of these tests comes from one address: the limit of failed joins per address is
  // not what they are about.
  static std::vector<std::string> onOneAddress(std::vector<std::string> serverArgs) {
    // Goes in front of the test's own arguments, which keep their order behind it.
    serverArgs.insert(serverArgs.begin(), {"--failed-joins-per-minute", "10000"});
    return serverArgs;
  }

  // A fatal check here keeps the test body from running against a server that did not start.
  void SetUp() override { ASSERT_TRUE(server.started()); }

  net::ClientSettings roomsSettings() const {
    net::ClientSettings s;
    // The port is asked of the running server, so settings are to be made only after it has
    // started.
    s.port = server.roomsPort();
    s.appVersion = "0.1";
    return s;
  }
  net::ClientSettings chatSettings() const {
    net::ClientSettings s = roomsSettings();
    s.port = server.chatPort();
    return s;
  }

  RoomsPeer& addRooms() {
    // Each peer has its own allocation, so the vector can grow without moving it: references
    // already handed out and the registered listener address stay good.
    rooms.push_back(std::make_unique<RoomsPeer>(roomsSettings()));
    return *rooms.back();
  }

  // A new device shown as `userId`, issued its identity and connected to the master side.
  RoomsPeer& connected(const std::string& userId) {
    RoomsPeer& peer = addRooms();
    peer.client.setNickName(userId);
    peer.client.setAutomaticallySyncScene(true);
    EXPECT_TRUE(peer.client.connect());
    // A timeout is recorded as a failure but does not stop the test, so the caller may get back a
    // peer that is not connected.
    EXPECT_TRUE(pumpUntil([&] { return peer.client.isConnectedAndReady(); })) << userId << " did not connect";
    return peer;
  }

  // A client in `room` (joined or created).
  RoomsPeer& inRoom(const std::string& userId, const std::string& room, int maxPlayers = 2,
                    net::PropertyMap properties = {}) {
    RoomsPeer& peer = connected(userId);
    net::RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.customRoomProperties = std::move(properties);
    EXPECT_TRUE(peer.client.joinOrCreateRoom(room, options));
    EXPECT_TRUE(pumpUntil([&] { return peer.client.state() == net::ClientState::InRoom; }))
        << userId << " did not enter";
    return peer;
  }

  void serviceAll() {
    for (auto& peer : rooms) peer->client.service();
    // These pointers are not owned here. A chat client must outlive the last pump or be taken out
    // of the list before it goes.
    for (net::ChatClient* chat : chats) chat->service();
  }

  // Services every client until `done` holds; false when time ran out.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      serviceAll();
      // Checked after servicing and before the clock, so there is at least one full pass even with
      // a timeout of zero, and a condition met in the last pass still counts.
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      // Gives the server time to answer and keeps the wait from using a whole core.
      std::this_thread::sleep_for(1ms);
    }
  }

  // Services everyone for a while, to see that nothing more arrives.
  void pumpFor(std::chrono::milliseconds time) {
    // The condition never holds, so the loop runs for the full time, and its false result means
    // nothing here.
    pumpUntil([] { return false; }, time);
  }

  // Declared before rooms so that it is destroyed after them: the clients go while their server is
  // still there.
  ServerProcess server;
  std::vector<std::unique_ptr<RoomsPeer>> rooms;
  std::vector<net::ChatClient*> chats;
};

}  // namespace ludo::testing
