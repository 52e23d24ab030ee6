// The refereed match on a real server: started by the room's master, played
// by the rules library's rules with rolls the service draws, the turn clock
// and its forfeit, a seat kept for a member that left, and every cheat a
// modified client could try refused to it alone.

#include <gtest/gtest.h>

#include <algorithm>

#include "ludo/rules/DiceDraw.hpp"
#include "ludo/rules/Match.hpp"
#include "tests/server/support/MatchTable.hpp"

using namespace ludo;
using namespace ludo::testing;
using namespace ludo::wire::rooms;
using wire::ErrorCode;
using wire::MatchEventKind;
using wire::MatchPhase;

namespace {

constexpr int kBlue = MatchTable::kBlue, kGreen = MatchTable::kGreen;

MatchPhase phaseOf(rules::Phase phase) {
  return phase == rules::Phase::Roll   ? MatchPhase::Roll
         : phase == rules::Phase::Move ? MatchPhase::Move
                                       : MatchPhase::Over;
}

std::vector<std::uint8_t> bytes(const std::vector<int>& values) {
  return std::vector<std::uint8_t>(values.begin(), values.end());
}

// The service's board is the rules' board, token for token.
void expectBoard(const MatchSnapshot& shown, const rules::MatchState& rules, const char* when) {
  EXPECT_EQ(shown.phase, phaseOf(rules.phase)) << when;
  EXPECT_EQ(shown.turn, rules.turn) << when;
  EXPECT_EQ(shown.roll, rules.roll) << when;
  EXPECT_EQ(shown.candidates, bytes(rules.candidates)) << when;
  EXPECT_EQ(shown.places, bytes(rules.places)) << when;
  ASSERT_EQ(shown.seats.size(), rules.seats.size()) << when;
  for (std::size_t s = 0; s < rules.seats.size(); ++s) {
    const MatchSeat& seat = shown.seats[s];
    EXPECT_EQ(seat.seat, rules.seats[s].seat) << when;
    EXPECT_EQ(seat.finished, rules.seats[s].finished) << when;
    EXPECT_EQ(seat.retired, rules.seats[s].retired) << when;
    ASSERT_EQ(seat.tokens.size(), 4u) << when;
    for (std::size_t t = 0; t < 4; ++t) {
      const rules::TokenState& token = rules.seats[s].tokens[t];
      EXPECT_EQ(seat.tokens[t], (MatchToken{static_cast<std::uint8_t>(token.square),
                                            static_cast<std::int8_t>(token.stepsToCentre), token.outOfYard}))
          << when << ": seat " << rules.seats[s].seat << " token " << t;
    }
  }
}

void expectMoved(const MatchEvent& event, const rules::MoveOutcome& move, bool byServer) {
  EXPECT_EQ(event.kind, MatchEventKind::Moved);
  EXPECT_EQ(event.seat, move.seat);
  EXPECT_EQ(event.token, move.token);
  EXPECT_EQ(event.face, move.face);
  EXPECT_EQ(event.squares, bytes(move.squares));
  ASSERT_EQ(event.captures.size(), move.captures.size());
  for (std::size_t i = 0; i < move.captures.size(); ++i)
    EXPECT_EQ(event.captures[i], (MatchCapture{static_cast<std::uint8_t>(move.captures[i].seat),
                                               static_cast<std::uint8_t>(move.captures[i].token),
                                               static_cast<std::uint8_t>(move.captures[i].square)}));
  EXPECT_EQ(event.byServer, byServer);
}

// The turn holder plays as an honest client would: rolls what the service draws, moves the first
// candidate.
MatchStep honestStep(MatchTable& table, const MatchUpdate& now) {
  if (now.state.phase == MatchPhase::Move)
    return table.play(now.state.turn, MoveToken{table.nextRequest++, now.state.candidates.front()});
  return table.play(now.state.turn, RollDice{table.nextRequest++, 0});
}

const MatchSeat& seatIn(const MatchSnapshot& state, int seat) {
  for (const MatchSeat& s : state.seats)
    if (s.seat == seat) return s;
  static const MatchSeat kNone;
  ADD_FAILURE() << "no seat " << seat;
  return kNone;
}

}  // namespace

TEST(RefereedMatch, StartsForTheMasterWithTwoToFourMembersAndClosesTheRoom) {
  MatchTable table({});
  ASSERT_TRUE(table.server.started());
  WireClient alone;
  ASSERT_TRUE(alone.connect(table.server.roomsPort()));
  alone.helloRooms("Alone");
  alone.send(CreateRoom{1, "5555", {false, true, 2, {}}, {}});
  alone.expectRooms<JoinedRoom>();
  alone.send(StartMatch{2});
  const wire::Error tooFew = alone.expectRooms<wire::Error>();
  EXPECT_EQ(tooFew.code, ErrorCode::MatchRefused);
  EXPECT_EQ(tooFew.message, "a match needs 2 to 4 players in the room; it has 1");

  table.green.send(StartMatch{2});
  EXPECT_EQ(table.green.expectRooms<wire::Error>().code, ErrorCode::NotMasterClient);

  // In one order on each member: the room closed by the service (sender 0), the match's name
  // written by the service, the master's answer, the opening board, the turn.
  table.blue.send(StartMatch{3});
  std::string matchId;
  for (WireClient* member : {&table.blue, &table.green}) {
    ASSERT_TRUE(std::holds_alternative<RoomFlagsChanged>(*member->nextRooms()));
    const std::optional<ServerMessage> named = member->nextRooms();
    ASSERT_TRUE(named && std::holds_alternative<PropertiesChanged>(*named));
    const PropertiesChanged& change = std::get<PropertiesChanged>(*named);
    EXPECT_EQ(change.senderActor, 0u);
    ASSERT_EQ(change.changed.count("MatchId"), 1u);
    if (matchId.empty()) matchId = change.changed.at("MatchId").asString();
    EXPECT_EQ(change.changed.at("MatchId").asString(), matchId) << "one name for everyone";
    if (member == &table.blue) ASSERT_TRUE(std::holds_alternative<wire::Ack>(*table.blue.nextRooms()));
  }
  EXPECT_EQ(matchId.size(), 18u) << "m- and 64 random bits: " << matchId;
  const std::optional<ServerMessage> forBlue = table.blue.nextRooms(), forGreen = table.green.nextRooms();
  ASSERT_TRUE(forBlue && std::holds_alternative<MatchUpdate>(*forBlue));
  EXPECT_EQ(forGreen, forBlue);
  const MatchUpdate opening = std::get<MatchUpdate>(*forBlue);
  for (WireClient* member : {&table.blue, &table.green}) {
    const std::optional<ServerMessage> turn = member->nextRooms();
    ASSERT_TRUE(turn && std::holds_alternative<PropertiesChanged>(*turn));
    EXPECT_EQ(std::get<PropertiesChanged>(*turn), (PropertiesChanged{0, {{"Player", kBlue}}}));
  }
  EXPECT_EQ(opening.seq, 1u);
  EXPECT_EQ(opening.event.kind, MatchEventKind::Started);
  EXPECT_EQ(opening.state.phase, MatchPhase::Roll);
  EXPECT_EQ(opening.state.turn, kBlue);
  EXPECT_GT(opening.state.turnMsLeft, 14000u);
  EXPECT_LE(opening.state.turnMsLeft, 15000u);
  ASSERT_EQ(opening.state.seats.size(), 2u);
  EXPECT_EQ(opening.state.seats[0], (MatchSeat{kBlue, table.blueActor, table.blue.credential().userId,
                                               "BlueUser", std::vector<MatchToken>(4), false, false, 0}));
  EXPECT_EQ(opening.state.seats[1], (MatchSeat{kGreen, table.greenActor, table.green.credential().userId,
                                               "GreenUser", std::vector<MatchToken>(4), false, false, 0}));

  WireClient late;
  ASSERT_TRUE(late.connect(table.server.roomsPort()));
  late.helloRooms("Late");
  late.send(JoinRoom{1, table.roomName, {}});
  EXPECT_EQ(late.expectRooms<wire::Error>().code, ErrorCode::RoomClosed);
}

TEST(RefereedMatch, IsPlayedToItsEndAsTheRulesPlayIt) {
  // Half the rolls named by the test (the setting for tests), half drawn from the seed; the rate
  // limit is lifted since the test plays as fast as the answers come.
  MatchTable table({"--match-fixed-rolls", "--match-seed", "11", "--rate", "100000", "--burst", "100000"});
  ASSERT_TRUE(table.server.started());
  const MatchUpdate opening = table.start();
  rules::Match local(rules::MatchOptions{{kBlue, kGreen}, kBlue, rules::MatchEnd::AllButLast});
  expectBoard(opening.state, local.state(), "opening");
  rules::DiceDraw test(2024);

  std::uint32_t seq = opening.seq;
  int turnShown = 1;
  const auto follow = [&](const MatchStep& step) {
    for (const ServerMessage& m : step.announced) {
      if (auto* update = std::get_if<MatchUpdate>(&m)) {
        EXPECT_EQ(update->seq, ++seq);
        if (update->state.phase != MatchPhase::Over) {
          EXPECT_GT(update->state.turnMsLeft, 0u);
        }
      } else if (auto* change = std::get_if<PropertiesChanged>(&m)) {
        EXPECT_EQ(change->senderActor, 0u);
        turnShown = static_cast<int>(change->changed.at("Player").asInt(-1));
      }
    }
    EXPECT_EQ(turnShown, local.turn()) << "the room's \"Player\" follows the turn";
  };

  int steps = 0;
  bool captured = false;
  while (!local.over() && steps++ < 5000 && !::testing::Test::HasFatalFailure()) {
    const int seat = local.turn();
    if (local.phase() == rules::Phase::Roll) {
      const int face = steps % 2 ? test.face() : 0;
      const MatchStep step = table.play(seat, RollDice{table.nextRequest++, static_cast<std::uint8_t>(face)});
      ASSERT_FALSE(step.error) << step.error->message;
      ASSERT_GE(step.updates.size(), 1u);
      const MatchEvent& rolled = step.updates[0].event;
      EXPECT_EQ(rolled.kind, MatchEventKind::Rolled);
      EXPECT_EQ(rolled.seat, seat);
      EXPECT_FALSE(rolled.byServer);
      const rules::RollOutcome outcome = local.roll(face != 0 ? face : rolled.face);
      EXPECT_EQ(rolled.face, outcome.face);
      EXPECT_EQ(rolled.voidSix, outcome.forfeited);
      expectBoard(step.updates[0].state, local.state(), "after a roll");
      if (outcome.loneToken >= 0) {
        // The one token that may use it moves by itself.
        ASSERT_EQ(step.updates.size(), 2u);
        const rules::MoveOutcome moved = local.move(outcome.loneToken);
        expectMoved(step.updates[1].event, moved, true);
        expectBoard(step.updates[1].state, local.state(), "after a lone token's move");
        captured |= !moved.captures.empty();
      } else {
        EXPECT_EQ(step.updates.size(), 1u);
      }
      follow(step);
    } else {
      const std::vector<int>& candidates = local.state().candidates;
      const int token = candidates[test.next() % candidates.size()];
      const MatchStep step =
          table.play(seat, MoveToken{table.nextRequest++, static_cast<std::uint8_t>(token)});
      ASSERT_FALSE(step.error) << step.error->message;
      ASSERT_EQ(step.updates.size(), 1u);
      const rules::MoveOutcome moved = local.move(token);
      expectMoved(step.updates[0].event, moved, false);
      expectBoard(step.updates[0].state, local.state(), "after a move");
      captured |= !moved.captures.empty();
      follow(step);
    }
  }
  ASSERT_TRUE(local.over()) << "the match did not end in " << steps << " steps";
  EXPECT_TRUE(captured) << "a whole match with no capture tells little; choose another seed";
  EXPECT_EQ(turnShown, 0);

  // Decided: nothing more is taken.
  const MatchStep after = table.play(kBlue, RollDice{table.nextRequest++, 0});
  ASSERT_TRUE(after.error);
  EXPECT_EQ(after.error->code, ErrorCode::MatchRefused);
  EXPECT_EQ(after.error->message, "the match is over");
}

TEST(RefereedMatch, TheTurnClockPlaysForASlowSeatAndThreeTimedOutTurnsRetireIt) {
  MatchTable table({"--match-fixed-rolls", "--turn-roll-seconds", "0.5", "--turn-move-seconds", "0.5"});
  ASSERT_TRUE(table.server.started());
  const MatchUpdate opening = table.start();
  EXPECT_LE(opening.state.turnMsLeft, 500u);

  // Two sixes: the first token comes out by itself, then all four may use the second.
  ASSERT_FALSE(table.play(kBlue, RollDice{table.nextRequest++, 6}).error);
  const MatchStep choice = table.play(kBlue, RollDice{table.nextRequest++, 6});
  ASSERT_EQ(choice.updates.size(), 1u);
  EXPECT_EQ(choice.updates[0].state.candidates, (std::vector<std::uint8_t>{0, 1, 2, 3}));

  // Blue does not choose: the service moves the first candidate, and counts the turn.
  const MatchUpdate forBlue = table.nextUpdate(table.blue, 2s);
  EXPECT_EQ(table.nextUpdate(table.green), forBlue);
  EXPECT_EQ(forBlue.event.kind, MatchEventKind::Moved);
  EXPECT_EQ(forBlue.event.token, 0);
  EXPECT_TRUE(forBlue.event.byServer);
  EXPECT_EQ(seatIn(forBlue.state, kBlue).timeouts, 1);
  EXPECT_EQ(forBlue.state.turn, kBlue);  // the six rolls again

  // Acting itself clears the count; a 2 moves the one token out by itself and passes the turn.
  const MatchStep acted = table.play(kBlue, RollDice{table.nextRequest++, 2});
  ASSERT_FALSE(acted.error);
  EXPECT_EQ(seatIn(acted.updates.back().state, kBlue).timeouts, 0);
  EXPECT_EQ(acted.updates.back().state.turn, kGreen);

  // From here nobody acts: the service rolls (and moves) for each turn holder in turn, and
  // Green's third timed-out turn comes first.
  MatchUpdate update;
  int plays = 0;
  for (;;) {
    update = table.nextUpdate(table.blue, 3s);
    const bool played =
        update.event.kind == MatchEventKind::Rolled || update.event.kind == MatchEventKind::Moved;
    if (::testing::Test::HasFailure() || !played) break;
    EXPECT_TRUE(update.event.byServer);
    EXPECT_LE(update.state.turnMsLeft, 500u);
    ++plays;
  }
  EXPECT_GE(plays, 4);
  EXPECT_EQ(update.event.kind, MatchEventKind::Retired);
  EXPECT_EQ(update.event.seat, kGreen);
  EXPECT_EQ(update.event.reason, wire::RetireReason::TimedOut);
  EXPECT_EQ(seatIn(update.state, kGreen).timeouts, 3);
  EXPECT_TRUE(seatIn(update.state, kGreen).retired);
  EXPECT_EQ(update.state.phase, MatchPhase::Over);
  EXPECT_EQ(update.state.places, (std::vector<std::uint8_t>{kBlue, kGreen}));
  EXPECT_EQ(update.state.turnMsLeft, 0u);
}

TEST(RefereedMatch, ASeatWaitsForItsMemberThroughTheGraceThenRetires) {
  MatchTable table({"--match-grace-ms", "800", "--match-seed", "5"});
  ASSERT_TRUE(table.server.started());
  const MatchUpdate opening = table.start();

  // Green goes and comes back within the grace: the closed room lets it in, to its seat.
  table.green.send(LeaveRoom{5, false});
  table.green.expectRooms<LeftRoom>();
  EXPECT_EQ(table.blue.expectRooms<PlayerLeft>().actor, table.greenActor);
  table.green.send(JoinRoom{6, table.roomName, {}});
  const JoinedRoom back = table.green.expectRooms<JoinedRoom>();
  EXPECT_FALSE(back.room.open);
  EXPECT_EQ(back.room.properties.at("Player"), wire::Value(kBlue));
  const MatchUpdate again = table.green.expectRooms<MatchUpdate>();
  EXPECT_EQ(again.seq, opening.seq);
  EXPECT_EQ(again.state.seats, opening.state.seats);
  EXPECT_LE(again.state.turnMsLeft, opening.state.turnMsLeft);
  table.greenActor = back.room.localActor;
  table.blue.expectRooms<PlayerEntered>();

  // It plays its seat under its new actor number.
  MatchUpdate now = again;
  while (now.state.turn == kBlue && !::testing::Test::HasFailure()) {
    const MatchStep step = honestStep(table, now);
    ASSERT_FALSE(step.error) << step.error->message;
    now = step.updates.back();
  }
  const MatchStep greenRolls = table.play(kGreen, RollDice{table.nextRequest++, 0});
  EXPECT_FALSE(greenRolls.error) << greenRolls.error->message;

  // Gone for good: the grace runs out and the seat retires, which decides a match of two.
  table.green.abort();
  EXPECT_EQ(table.blue.expectRooms<PlayerLeft>().reason, wire::LeaveReason::Disconnected);
  const MatchUpdate retired = table.nextUpdate(table.blue, 3s);
  EXPECT_EQ(retired.event.kind, MatchEventKind::Retired);
  EXPECT_EQ(retired.event.seat, kGreen);
  EXPECT_EQ(retired.event.reason, wire::RetireReason::Left);
  EXPECT_EQ(retired.state.phase, MatchPhase::Over);
  EXPECT_EQ(retired.state.places, (std::vector<std::uint8_t>{kBlue, kGreen}));

  WireClient tooLate;
  ASSERT_TRUE(tooLate.connect(table.server.roomsPort()));
  tooLate.helloRoomsAs(table.green.credential());  // its own credential, back too late
  tooLate.send(JoinRoom{1, table.roomName, {}});
  EXPECT_EQ(tooLate.expectRooms<wire::Error>().code, ErrorCode::RoomClosed);

  // The referee goes with the room: a room of the same name later is a new one.
  table.blue.send(LeaveRoom{7, false});
  table.blue.expectRooms<LeftRoom>();
  tooLate.send(JoinOrCreateRoom{2, table.roomName, {false, true, 2, {}}, {}});
  EXPECT_TRUE(tooLate.expectRooms<JoinedRoom>().created);
  tooLate.send(RollDice{3, 0});
  EXPECT_EQ(tooLate.expectRooms<wire::Error>().message, "no match in this room");
}

// Every cheat of a modified client, tried in Green's seat (or Blue's) while Green holds the turn
// with a roll to use on several tokens: each is refused to the cheater alone and changes nothing.
TEST(RefereedMatch, EveryCheatIsRefusedToTheCheaterAlone) {
  MatchTable table({"--match-seed", "3"});
  ASSERT_TRUE(table.server.started());
  // The pieces of the old relayed match, made before the start.
  const std::uint32_t blueDice = table.blueActor * 1000 + 1, blueToken = table.blueActor * 1000 + 2;
  const std::uint32_t greenToken = table.greenActor * 1000 + 2;
  for (auto [seat, id] : {std::pair{kBlue, blueDice}, {kBlue, blueToken}, {kGreen, greenToken}}) {
    table.client(seat).send(Instantiate{9, id, "Token", 0, {}, {}});
    table.client(seat).expectRooms<wire::Ack>();
    table.other(seat).expectRooms<ObjectCreated>();
  }

  // Honest play, drawn rolls, until Green has a roll that several of its tokens may use.
  MatchUpdate now = table.start();
  for (int step = 0; step < 2000 && !::testing::Test::HasFailure(); ++step) {
    const MatchStep played = honestStep(table, now);
    ASSERT_FALSE(played.error) << played.error->message;
    now = played.updates.back();
    if (now.state.turn == kGreen && now.state.phase == MatchPhase::Move && now.state.candidates.size() >= 2)
      break;
  }
  ASSERT_EQ(now.state.phase, MatchPhase::Move);
  std::uint8_t notACandidate = 0;
  while (std::count(now.state.candidates.begin(), now.state.candidates.end(), notACandidate)) ++notACandidate;

  struct Cheat {
    const char* what;
    int seat;
    ClientMessage request;
    const char* refusal;
  };
  const char* const kReferees = "the server referees this match";
  const Cheat cheats[] = {
      {"a roll of one's choosing", kGreen, RollDice{20, 6}, "the service draws every roll"},
      {"a roll of one's choosing, shown by a call", kGreen,
       RemoteCall{21, greenToken, "DiceAnimationStart", wire::RpcTarget::All, {6}}, kReferees},
      {"moving out of turn", kBlue, MoveToken{22, 0}, "not your turn"},
      {"rolling out of turn", kBlue, RollDice{23, 0}, "not your turn"},
      {"taking the turn by writing \"Player\"", kBlue, SetRoomProperties{24, {{"Player", kBlue}}, {}},
       kReferees},
      {"a walk the roll does not give", kGreen,
       RemoteCall{25, greenToken, "MoveNotIsMineToken", wire::RpcTarget::Others, {6}}, kReferees},
      {"moving a token the roll does not serve", kGreen, MoveToken{26, notACandidate},
       "that token may not move now"},
      {"a token that does not exist", kGreen, MoveToken{27, 9}, "that token may not move now"},
      {"a capture", kGreen, RemoteCall{28, blueToken, "cut", wire::RpcTarget::All, {}}, kReferees},
      {"a false win", kGreen, RemoteCall{29, greenToken, "Rank_", wire::RpcTarget::All, {}}, kReferees},
      {"moving the other's token", kGreen,
       RemoteCall{30, blueToken, "MoveAnimOther", wire::RpcTarget::Others, {14}}, kReferees},
      {"streaming the other's token", kGreen, StreamState{31, blueToken, {14}}, kReferees},
      {"a forged token name", kGreen,
       RemoteCall{32, greenToken, "NameChanger", wire::RpcTarget::Others, {"Blue_1"}}, kReferees},
      {"a second roll", kGreen, RollDice{33, 0}, "you already rolled"},
      {"a start again from the member that is not master", kGreen, StartMatch{34},
       "the match has already started"},
      {"new pieces on the board", kGreen, Instantiate{35, table.greenActor * 1000 + 9, "Token", 0, {}, {}},
       kReferees},
      {"taking a piece off", kBlue, DestroyObject{36, blueDice}, kReferees},
      {"opening the room to a third", kBlue, SetRoomFlags{37, true, std::nullopt}, kReferees},
  };
  for (const Cheat& cheat : cheats) {
    SCOPED_TRACE(cheat.what);
    table.client(cheat.seat).send(cheat.request);
    const std::optional<ServerMessage> answer = table.client(cheat.seat).nextRooms();
    ASSERT_TRUE(answer);
    const auto* error = std::get_if<wire::Error>(&*answer);
    ASSERT_TRUE(error) << "answered with op "
                       << static_cast<int>(std::visit([](auto& m) { return m.op; }, *answer));
    EXPECT_EQ(error->code, ErrorCode::MatchRefused);
    EXPECT_EQ(error->message, cheat.refusal);
    EXPECT_EQ(error->requestOp,
              static_cast<std::uint8_t>(std::visit([](auto& m) { return m.op; }, cheat.request)));
    EXPECT_EQ(error->reqId, std::visit([](auto& m) { return m.reqId; }, cheat.request));
  }

  // Nothing of it reached anyone: both members' next message is the honest move's update, the
  // very next in the count, on the board as it was.
  const MatchStep honest = table.play(kGreen, MoveToken{table.nextRequest++, now.state.candidates.front()});
  ASSERT_FALSE(honest.error);
  ASSERT_FALSE(honest.announced.empty());
  const auto* first = std::get_if<MatchUpdate>(&honest.announced.front());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->seq, now.seq + 1);
  EXPECT_EQ(first->event.kind, MatchEventKind::Moved);
  EXPECT_EQ(first->event.seat, kGreen);
  EXPECT_EQ(seatIn(first->state, kBlue).tokens, seatIn(now.state, kBlue).tokens);
}
