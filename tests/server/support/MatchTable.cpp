/*
 * Seats two clients in one room of a fresh server, starts the match and follows single requests
 * through to their answers. Each client has its own queue of messages, so start() and play() read
 * both sides: what one got is the yardstick for what the other must get. The constructor leaves
 * the actor numbers at 0 when the server or a connection fails.
 */
#include "tests/server/support/MatchTable.hpp"

namespace ludo::testing {

using namespace wire::rooms;

MatchTable::MatchTable(std::vector<std::string> serverArgs, const std::string& room)
    : server(std::move(serverArgs)), roomName(room) {
  if (!server.started()) return;
  if (!blue.connect(server.roomsPort()) || !green.connect(server.roomsPort())) return;
  blue.helloRooms("BlueUser");
  green.helloRooms("GreenUser");
  blue.send(JoinOrCreateRoom{1, room, {false, true, 2, {{"Player", 1}}}, {}});
  blueActor = blue.expectRooms<JoinedRoom>().room.localActor;
  green.send(JoinRoom{1, room, {}});
  greenActor = green.expectRooms<JoinedRoom>().room.localActor;
  // Takes the notice of Green's entry off Blue's queue, so that it is not left for a later read.
  blue.expectRooms<PlayerEntered>();
}

MatchUpdate MatchTable::start() {
  blue.send(StartMatch{nextRequest++});
  // the service names the match before it answers
  for (auto m = blue.nextRooms(); m && !std::holds_alternative<wire::Ack>(*m); m = blue.nextRooms())
    if (auto* change = std::get_if<PropertiesChanged>(&*m); change && change->changed.count("MatchId"))
      matchId = change->changed.at("MatchId").asString();
  EXPECT_FALSE(matchId.empty()) << "the service named no match";
  MatchUpdate opening = blue.expectRooms<MatchUpdate>();
  // expectRooms skips whatever Green has queued ahead of its update, so only the updates are
  // compared.
  EXPECT_EQ(green.expectRooms<MatchUpdate>(), opening);
  return opening;
}

MatchStep MatchTable::play(int seat, const ClientMessage& request) {
  MatchStep step;
  WireClient& sender = client(seat);
  const wire::RequestId reqId = std::visit([](const auto& m) { return m.reqId; }, request);
  sender.send(request);
  for (;;) {
    std::optional<ServerMessage> m = sender.nextRooms();
    if (!m) {
      ADD_FAILURE() << "no answer to request " << reqId;
      return step;
    }
    // Only the answer with this request's id ends the loop; whatever arrives after it stays queued
    // for the next call.
    if (auto* ack = std::get_if<wire::Ack>(&*m); ack && ack->reqId == reqId) break;
    if (auto* error = std::get_if<wire::Error>(&*m); error && error->reqId == reqId) {
      step.error = *error;
      break;
    }
    if (auto* update = std::get_if<MatchUpdate>(&*m)) step.updates.push_back(*update);
    // An update lands in both lists, a property change only in this one.
    if (std::holds_alternative<MatchUpdate>(*m) || std::holds_alternative<PropertiesChanged>(*m))
      step.announced.push_back(*m);
  }
  // The other member gets the same announcements in the same order, and nothing else.
  WireClient& watcher = other(seat);
  for (const ServerMessage& expected : step.announced) {
    std::optional<ServerMessage> m = watcher.nextRooms();
    if (!m) {
      ADD_FAILURE() << "the other member missed an announcement";
      break;
    }
    EXPECT_EQ(*m, expected);
  }
  return step;
}

MatchUpdate MatchTable::nextUpdate(WireClient& c, std::chrono::milliseconds timeout) {
  return c.expectRooms<MatchUpdate>(timeout);
}

}  // namespace ludo::testing
