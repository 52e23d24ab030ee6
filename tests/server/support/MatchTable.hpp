#pragma once
// Two raw clients at a refereed match on a real server: Blue (the room's
// first member and master) and Green. Each request is followed until its
// answer, and every member's share of what the service announced meanwhile
// is read and compared, so a test sees one order of events for both.

#include <optional>
#include <string>
#include <vector>

#include "tests/server/support/ServerProcess.hpp"
#include "tests/server/support/WireClient.hpp"

namespace ludo::testing {

// What one request brought: the answer to the sender, and the room's messages before it.
struct MatchStep {
  std::optional<wire::Error> error;
  std::vector<wire::rooms::MatchUpdate> updates;
  std::vector<wire::rooms::ServerMessage> announced;  // updates and property changes, in order
};

class MatchTable {
 public:
  static constexpr int kBlue = 1, kGreen = 3;

  /// Starts `ludo-server <args>` and seats two clients in room `room` (not started yet).
  explicit MatchTable(std::vector<std::string> serverArgs, const std::string& room = "4321");

  /// The master's StartMatch, answered; the opening update as both got it.
  wire::rooms::MatchUpdate start();

  WireClient& client(int seat) { return seat == kBlue ? blue : green; }
  WireClient& other(int seat) { return seat == kBlue ? green : blue; }
  wire::ActorNumber actor(int seat) const { return seat == kBlue ? blueActor : greenActor; }

  /// `seat` sends `request`; what it got until its answer, checked against what the other got.
  MatchStep play(int seat, const wire::rooms::ClientMessage& request);
  /// The next update a client gets (the service acting by itself), skipping other messages.
  wire::rooms::MatchUpdate nextUpdate(WireClient& c, std::chrono::milliseconds timeout = 3s);

  ServerProcess server;
  WireClient blue, green;
  wire::ActorNumber blueActor = 0, greenActor = 0;
  std::string roomName;
  std::string matchId;  // the room's "MatchId", once started
  wire::RequestId nextRequest = 100;
};

}  // namespace ludo::testing
