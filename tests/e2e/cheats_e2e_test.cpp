// A modified client in Green's seat against a real game in Blue's, through the
// real server that referees the match: every cheat a raw protocol client can
// send is refused to the cheater alone, and the honest game's board, turn,
// result and coins never change by it.
#include <functional>

#include "tests/e2e/GameProcess.hpp"
#include "tests/server/support/WireClient.hpp"

namespace ludo::e2e {
namespace {

namespace rooms = wire::rooms;
using wire::ErrorCode;
using wire::MatchPhase;

const std::string kCreated = std::string(kOnlinePanel) + "/CreatedSuccessPanel";
constexpr std::uint32_t kNoObject = 2001;  // an id in the cheater's own range

class CheatingClient : public OnlineGames {
 protected:
  // a real server: it draws every roll and honours no fixed face
  CheatingClient() : OnlineGames(/*fixedRolls=*/false) {}

  // Reads what the service sends until `done` holds of a message; keeps the last match state.
  bool drainUntil(const std::function<bool(const rooms::ServerMessage&)>& done,
                  std::chrono::milliseconds wait = 3s) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
      auto m = cheater.nextRooms(100ms);
      if (!m) continue;
      if (auto* u = std::get_if<rooms::MatchUpdate>(&*m)) state = u->state;
      if (done(*m)) return true;
    }
    return false;
  }
  void drain() {
    drainUntil([](const rooms::ServerMessage&) { return false; }, 200ms);
  }
  // The answer to the cheater's request `reqId`: an Error, an Ack, or nothing.
  std::optional<rooms::ServerMessage> answerTo(wire::RequestId reqId) {
    std::optional<rooms::ServerMessage> answer;
    drainUntil([&](const rooms::ServerMessage& m) {
      const auto* e = std::get_if<wire::Error>(&m);
      const auto* a = std::get_if<wire::Ack>(&m);
      if ((e && e->reqId == reqId) || (a && a->reqId == reqId)) answer = m;
      return answer.has_value();
    });
    return answer;
  }
  // The honest board as its player sees it: whose turn, the roll, every token, the coins.
  json honestBoard() {
    json st = blue->ok("match status");
    return json{{"turn", st["turn"]},
                {"roll", st["roll"]},
                {"own", st["own"]},
                {"other", st["other"]},
                {"decided", st["decided"]},
                {"captures", st["captures"]},
                {"coins", blue->prefInt("coin")}};
  }
  // Blue plays its turns by taps until Green (the cheater) holds the turn with a roll due.
  void playBlueUntilGreensRoll() {
    for (int i = 0; i < 400; ++i) {
      drain();
      if (state && state->turn == 3 && state->phase == MatchPhase::Roll) {
        blue->ok("match await turn=3 moving=false 10");
        return;
      }
      json st = blue->ok("match status");
      if (st["mayRoll"].get<bool>()) blue->ok("tap \"Main Camera/BlueDice\"");
      if (st["mayMove"].get<bool>())
        for (int t = 0; t < 4; ++t)
          if (st["own"][t]["highlighted"].get<bool>()) {
            blue->ok("tap \"Blue/Blue_1[" + std::to_string(t) + "]\"");
            break;
          }
      blue->ok("frames 6");
    }
    FAIL() << "Green never got the turn";
  }

  ludo::testing::WireClient cheater;
  std::optional<rooms::MatchSnapshot> state;
  GameProcess* blue = nullptr;
  wire::RequestId next = 10;
};

TEST_F(CheatingClient, EveryCheatIsRefusedToTheCheaterAloneAndTheHonestGameNeverShowsIt) {
  blue = &game("ann", 11);
  openOnlinePanel(*blue);
  const std::string code = blue->text(std::string(kOnlinePanel) + "/Panel/Code");
  blue->ok("tap \"" + std::string(kOnlinePanel) + "/Panel/Create\"");
  blue->ok("room await phase=Waiting room=" + code);

  // the cheater enters as the game would, by the protocol alone
  ASSERT_TRUE(cheater.connect(server.roomsPort()));
  cheater.helloRooms("mallory");
  cheater.send(rooms::JoinLobby{1, "kkkk", wire::LobbyType::Default});
  cheater.expectRooms<rooms::JoinedLobby>();
  cheater.send(rooms::JoinRoom{2, code, {}});
  cheater.expectRooms<rooms::JoinedRoom>();
  cheater.send(rooms::SetRoomProperties{3, {{"NickName2", "mallory"}}, {}});
  blue->ok("room await players=2 otherUserId=mallory");
  blue->ok("tap \"" + kCreated + "/Start\"");
  ASSERT_TRUE(drainUntil(
      [](const rooms::ServerMessage& m) { return std::holds_alternative<rooms::MatchUpdate>(m); }));
  blue->ok("match await started=true 20");

  struct Cheat {
    const char* what;
    bool onItsOwnTurn;  // tried while the cheater holds the turn with a roll due
    std::function<rooms::ClientMessage(wire::RequestId)> message;
    ErrorCode code = ErrorCode::MatchRefused;
  };
  const std::vector<Cheat> cheats = {
      {"a roll of one's choosing", true,
       [](auto id) {
         return rooms::RollDice{id, 6};
       }},
      {"a roll shown by a remote call", true,
       [](auto id) {
         return rooms::RemoteCall{id, kNoObject, "DiceAnimationStart", wire::RpcTarget::All, {6}};
       }},
      {"a move before rolling", true,
       [](auto id) {
         return rooms::MoveToken{id, 0};
       }},
      {"a roll out of turn", false,
       [](auto id) {
         return rooms::RollDice{id, 0};
       }},
      {"a move out of turn", false,
       [](auto id) {
         return rooms::MoveToken{id, 0};
       }},
      {"taking the turn by writing \"Player\"", false,
       [](auto id) {
         return rooms::SetRoomProperties{id, {{"Player", 3}}, {}};
       }},
      {"a walk the roll does not give", true,
       [](auto id) {
         return rooms::RemoteCall{id, kNoObject, "MoveNotIsMineToken", wire::RpcTarget::All, {6}};
       }},
      {"a capture", false,
       [](auto id) {
         return rooms::RemoteCall{id, 1001, "cut", wire::RpcTarget::All, {}};
       }},
      {"a false win", true,
       [](auto id) {
         return rooms::RemoteCall{id, kNoObject, "Rank_", wire::RpcTarget::All, {"Green_1"}};
       }},
      {"moving the other's token", false,
       [](auto id) {
         return rooms::RemoteCall{id, 1002, "MoveAnimOther", wire::RpcTarget::All, {40}};
       }},
      {"a forged token name", false,
       [](auto id) {
         return rooms::RemoteCall{id, 1002, "NameChanger", wire::RpcTarget::All, {"Green_1"}};
       }},
      {"pieces of its own", true,
       [](auto id) { return rooms::Instantiate{id, kNoObject, "Dice", 0, {}, {}}; }},
      {"starting the match again, by another than its creator", false,
       [](auto id) { return rooms::StartMatch{id}; }},
  };
  for (bool ownTurn : {false, true}) {
    if (ownTurn) {
      playBlueUntilGreensRoll();
      if (HasFatalFailure()) return;
    }
    for (const Cheat& c : cheats) {
      if (c.onItsOwnTurn != ownTurn) continue;
      drain();
      const json before = honestBoard();
      const wire::RequestId id = ++next;
      cheater.send(c.message(id));
      const auto answer = answerTo(id);
      ASSERT_TRUE(answer) << c.what << ": no answer";
      const auto* error = std::get_if<wire::Error>(&*answer);
      ASSERT_TRUE(error) << c.what << ": accepted";
      EXPECT_EQ(error->code, c.code) << c.what << ": " << error->message;
      EXPECT_FALSE(error->message.empty()) << c.what;
      blue->ok("frames 30");
      EXPECT_EQ(honestBoard(), before) << c.what << " changed the honest board";
    }
  }

  // a second roll: once the cheater has rolled, it may not roll again
  const wire::RequestId roll = ++next;
  cheater.send(rooms::RollDice{roll, 0});
  ASSERT_TRUE(answerTo(roll));
  drain();
  if (state && state->phase == MatchPhase::Move && state->turn == 3) {
    const wire::RequestId again = ++next;
    cheater.send(rooms::RollDice{again, 0});
    const auto answer = answerTo(again);
    ASSERT_TRUE(answer && std::holds_alternative<wire::Error>(*answer)) << "a second roll was accepted";
    // and only a candidate of that roll moves
    for (std::uint8_t t = 0; t < 4; ++t) {
      if (std::find(state->candidates.begin(), state->candidates.end(), t) != state->candidates.end())
        continue;
      const wire::RequestId move = ++next;
      cheater.send(rooms::MoveToken{move, t});
      const auto moved = answerTo(move);
      ASSERT_TRUE(moved && std::holds_alternative<wire::Error>(*moved)) << "token " << int(t) << " moved";
    }
  }
  json st = blue->ok("match status");
  EXPECT_EQ(st["refusals"], 0) << "the honest game was never refused anything";
  EXPECT_FALSE(st["decided"].get<bool>()) << "no cheat decided the match";
  EXPECT_EQ(blue->prefInt("coin"), 1000) << "no cheat moved the honest player's coins";
}

}  // namespace
}  // namespace ludo::e2e
