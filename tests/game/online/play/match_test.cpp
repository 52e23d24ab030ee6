// Whole online matches between two devices, each a world of its own with a
// small board, meeting through the real ludo-server that referees them: turns,
// rolls, moves shown on both boards, a capture, the finish, the coins on both
// sides, and the one left alone winning when the server says so.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/Animator.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/online/OnlineSession.h"
#include "game/online/OnlineTexts.h"
#include "game/online/match/OnlineSeats.h"
#include "game/online/play/OnlineMatchController.h"
#include "ludo/rules/Board.hpp"
#include "tests/server/support/CuttableLink.hpp"
#include "tests/server/support/ServerProcess.hpp"

namespace game::online {
namespace {

using namespace std::chrono_literals;
using engine::GameObject;
using engine::Ref;
using ::ludo::rules::kLastSquare;
using ::ludo::rules::walkFrom;

constexpr std::array<int, 8> kSafe = {1, 9, 14, 22, 27, 35, 40, 48};
constexpr double kGrace = 0.5;  // how long a player who left may take to come back

// The match scene as far as the online match needs it: two token groups, two dice, the squares.
void buildBoard(engine::World& world) {
  auto& cam = world.createObject("Main Camera");
  auto& matchObj = world.createObject("OnlineMatch");
  auto& match = matchObj.addComponent<OnlineMatchController>();
  match.camera = Ref<GameObject>(cam);
  match.stepLength = 10.0f;  // one step per square: these tests are about rules, not looks
  for (int sq = 0; sq <= kLastSquare; ++sq) match.squarePositions.push_back({sq * 0.5f, sq % 7 * 0.5f, 0});
  match.safeSpread.assign(kLastSquare + 1, {});
  for (int sq : kSafe) match.safeSpread[sq] = {0.035f, 0, -0.02f};
  for (int f = 1; f <= 6; ++f) match.diceFaces[f - 1] = "dice/" + std::to_string(f);
  for (int seat : {1, 3}) {
    SeatView& view = match.seats[seat - 1];
    auto& group = world.createObject(std::string(colourOfSeat(seat)));
    for (int i = 0; i < kTokensPerSeat; ++i) {
      auto& token = world.createObject(tokenNameOfSeat(seat), &group);
      token.transform().setLocalPosition({-5.0f - i, seat * 1.0f, 0});
      token.addComponent<engine::SpriteRenderer>();
      token.addComponent<engine::Animator>().setInteger("k", 0);
      auto& tap = token.addComponent<OnlineTokenTap>();
      tap.match = Ref<OnlineMatchController>(match);
      tap.seat = seat;
      tap.index = i;
      view.tokens[i] = Ref<GameObject>(token);
    }
    auto& dice = world.createObject(std::string(colourOfSeat(seat)) + "Dice", &cam);
    view.dice = Ref<GameObject>(dice);
    view.diceFace = Ref<engine::SpriteRenderer>(dice.addComponent<engine::SpriteRenderer>());
    view.diceCover = Ref<GameObject>(world.createObject("Cover", &dice));
    view.diceReady = Ref<GameObject>(world.createObject("Ready", &dice));
    view.yardMarker = Ref<GameObject>(world.createObject(std::string(colourOfSeat(seat)) + "Blink"));
  }
  auto& panel = world.createObject("ResultPanel");
  match.resultPanel = Ref<GameObject>(panel);
  match.winnerText = Ref<engine::Text>(world.createObject("Winner", &panel).addComponent<engine::Text>());
  panel.setActive(false);
}

struct Device {
  Device(ServerAddress server, const std::string& userId, double grace)
      : session(OnlineSession::Settings{server, grace, 0, 1}) {
    world.registerScene(0, "Menu", [](engine::World&) {});
    world.registerScene(1, "Multiplayer 1", buildBoard);
    world.loadScene(0);
    world.processPendingSceneLoad();
    session.install(world);
    auto memory = std::make_unique<MemoryRecords>();
    records = memory.get();
    session.setRecords(std::move(memory));  // one process, two phones: each its own identity
    session.connect(userId);
  }
  OnlineMatchController* match() {
    GameObject* obj = world.find("OnlineMatch");
    return obj ? obj->getComponent<OnlineMatchController>() : nullptr;
  }
  int highlighted() {
    OnlineMatchController* m = match();
    if (!m) return -1;
    for (int i = 0; i < kTokensPerSeat; ++i)
      if (m->seats[m->ownSeat() - 1].tokens[i]->getComponent<engine::Animator>()->getInteger("k") == 1)
        return i;
    return -1;
  }
  OnlineSession session;  // outlives the world, as in the game
  engine::World world;
  MemoryRecords* records = nullptr;  // the session's
  const std::vector<int>& payments() const { return records->payments; }
};

class OnlineMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.started());
    ServerAddress a;
    a.roomsPort = server.roomsPort();
    a.chatPort = server.chatPort();
    blue = std::make_unique<Device>(a, "ann", kGrace);
    green = std::make_unique<Device>(a, "bob", kGrace);
    ASSERT_TRUE(runUntil([&] {
      return blue->session.phase() == SessionPhase::Lobby && green->session.phase() == SessionPhase::Lobby;
    }));
    ASSERT_TRUE(blue->session.createRoom(4321));
    ASSERT_TRUE(runUntil([&] { return blue->session.phase() == SessionPhase::Waiting; }));
    ASSERT_TRUE(green->session.joinRoom("4321"));
    ASSERT_TRUE(runUntil(
        [&] { return blue->session.playersInRoom() == 2 && !green->session.otherUserId().empty(); }));
  }
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      blue->world.step(1.0 / 60);
      green->world.step(1.0 / 60);
      std::this_thread::sleep_for(200us);
    }
    return true;
  }
  void startMatch() {
    ASSERT_TRUE(blue->session.startMatch());
    ASSERT_TRUE(runUntil([&] {
      return blue->match() && green->match() && blue->match()->started() && green->match()->started();
    }));
  }
  // Squares a token still has to walk to its centre.
  static int toCentre(int seat, TokenState p) {
    int n = 0;
    ::ludo::rules::Walk w;
    while (!p.atCentre() && walkFrom(seat, p, 1, w)) {
      p = w.end;
      ++n;
    }
    return n;
  }
  // Blue brings its tokens home one after another, catching Green's lead token on the way once;
  // Green rolls ones. Each call plays one roll of whoever holds the turn.
  Device* rollingDevice() {
    for (Device* d : {blue.get(), green.get()})
      if (d->match()->myTurn() && d->match()->mayRoll() && !d->match()->decided()) return d;
    return nullptr;
  }
  // False when nobody could roll within the wait: the match is stuck (or over), so the caller stops
  // at once and reports the state instead of waiting out every remaining roll.
  bool playOneRoll() {
    runUntil([&] { return rollingDevice() != nullptr || bothDecided(); }, 5s);
    Device* holder = rollingDevice();
    if (!holder) return false;
    OnlineMatchController& m = *holder->match();
    const int seat = m.ownSeat();
    int face = 1, chosen = -1;
    if (seat == 1) {
      for (int i = 0; i < 4 && chosen < 0; ++i)
        if (m.place(1, i).outOfYard && !m.place(1, i).atCentre()) chosen = i;
      if (chosen < 0) {
        face = 6;
        for (int i = 0; i < 4 && chosen < 0; ++i)
          if (!m.place(1, i).outOfYard) chosen = i;
      } else {
        face = std::min(5, toCentre(1, m.place(1, chosen)));
        // land on Green's token when it is within reach off the safe squares
        for (int j = 0; j < 4 && m.captures() == 0; ++j) {
          const TokenState g = m.place(3, j);
          for (int f = 1; f <= 5 && g.outOfYard; ++f) {
            ::ludo::rules::Walk w;
            if (walkFrom(1, m.place(1, chosen), f, w) && w.end.square == g.square &&
                std::find(kSafe.begin(), kSafe.end(), g.square) == kSafe.end())
              face = f;
          }
        }
      }
    }
    m.fixRoll(face);
    m.diceTapped(seat);
    // the server's roll shows, then the candidates light up (or a lone one walks by itself)
    runUntil([&] { return holder->highlighted() >= 0 || !m.myTurn() || m.mayRoll() || m.decided(); }, 5s);
    if (holder->highlighted() >= 0 && !m.decided()) {
      const auto* anim =
          chosen >= 0 ? m.seats[seat - 1].tokens[chosen]->getComponent<engine::Animator>() : nullptr;
      m.tokenTapped(seat, anim && anim->getInteger("k") == 1 ? chosen : holder->highlighted());
    }
    runUntil([&] { return !m.myTurn() || m.mayRoll() || m.decided(); }, 5s);
    return true;
  }
  bool bothDecided() { return blue->match()->decided() && green->match()->decided(); }

  // game time runs far faster than real time here, and so do the messages of a turn; the rolls
  // are fixed by the devices' fixed-roll control, which only a server started for tests honours
  ::ludo::testing::ServerProcess server{{"--rate", "5000", "--burst", "10000", "--match-fixed-rolls",
                                         "--match-grace-ms",
                                         std::to_string(static_cast<int>(kGrace * 1000))}};
  std::unique_ptr<Device> blue, green;
};

}  // namespace

TEST_F(OnlineMatchTest, AWholeMatchPlaysToTheResultOnBothBoards) {
  startMatch();
  OnlineMatchController& b = *blue->match();
  OnlineMatchController& g = *green->match();
  EXPECT_EQ(b.ownSeat(), 1);
  EXPECT_EQ(g.ownSeat(), 3);
  EXPECT_EQ(blue->world.find("Main Camera")->transform().localRotation(), 90.0f);
  EXPECT_EQ(green->world.find("Main Camera")->transform().localRotation(), 270.0f);
  bool captureSeenOnGreen = false;
  for (int rolls = 0; rolls < 400 && !bothDecided(); ++rolls) {
    if (!playOneRoll()) break;
    captureSeenOnGreen = captureSeenOnGreen || g.captures() > 0;
  }
  const auto state = [](OnlineMatchController& m) {
    std::string out = "seat " + std::to_string(m.ownSeat()) + " turn " + std::to_string(m.turnShown()) +
                      " mine " + std::to_string(m.myTurn()) + " mayRoll " + std::to_string(m.mayRoll()) +
                      " roll " + std::to_string(m.lastRoll()) + " decided " + std::to_string(m.decided()) +
                      " |";
    for (int seat : {1, 3})
      for (int i = 0; i < 4; ++i)
        out += " " + std::to_string(m.place(seat, i).square) + "/" +
               std::to_string(m.place(seat, i).stepsToCentre);
    return out;
  };
  ASSERT_TRUE(runUntil([&] { return bothDecided(); })) << state(b) << "\n" << state(g);
  EXPECT_TRUE(captureSeenOnGreen) << "Blue's capture was replayed on Green's board";
  for (int seat : {1, 3})
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.place(seat, i), g.place(seat, i)) << seat << "/" << i;
  EXPECT_EQ(b.refusals() + g.refusals(), 0) << "an honest match asks for nothing the server refuses";
  EXPECT_TRUE(b.won());
  EXPECT_FALSE(g.won());
  EXPECT_EQ(blue->world.findByPath("ResultPanel/Winner")->getComponent<engine::Text>()->text, "ANN WINS");
  EXPECT_EQ(green->world.findByPath("ResultPanel/Winner")->getComponent<engine::Text>()->text, "ANN WINS");
  EXPECT_EQ(blue->payments(), std::vector<int>{100});
  EXPECT_EQ(green->payments(), std::vector<int>{-100});
  // leaving after the result costs nothing more
  b.leaveToMenu();
  g.leaveToMenu();
  ASSERT_TRUE(runUntil([&] { return !blue->match() && !green->match(); }));
  EXPECT_EQ(blue->payments().size(), 1u);
  EXPECT_EQ(green->payments().size(), 1u);
}

TEST_F(OnlineMatchTest, TheOneLeftAloneWinsOnTheResultPanelAndTheLeaverPaysOnce) {
  startMatch();
  ASSERT_TRUE(playOneRoll());  // Blue's first roll: the match is under way
  green->match()->leaveToMenu();
  ASSERT_TRUE(runUntil([&] { return blue->match()->decided(); }));
  EXPECT_TRUE(blue->match()->won());
  EXPECT_TRUE(blue->world.find("ResultPanel") != nullptr) << "the result panel opens for the one left";
  EXPECT_EQ(blue->world.findByPath("ResultPanel/Winner")->getComponent<engine::Text>()->text, "ANN WINS");
  runUntil([] { return false; }, 300ms);
  EXPECT_EQ(blue->payments(), std::vector<int>{100});
  EXPECT_EQ(green->payments(), std::vector<int>{-100});
}

TEST_F(OnlineMatchTest, APhoneWhoseConnectionDropsOrStallsComesBackIntoItsSeatAndTheBoardsAgree) {
  // a server that keeps a dropped seat for 8 s; Green's rooms connection runs through a link the
  // test can cut or stall, as a tunnel or a lift would
  ::ludo::testing::ServerProcess patient{
      {"--rate", "5000", "--burst", "10000", "--match-fixed-rolls", "--match-grace-ms", "8000"}};
  ASSERT_TRUE(patient.started());
  ::ludo::testing::CuttableLink link(patient.roomsPort());
  ServerAddress direct, throughLink;
  direct.roomsPort = patient.roomsPort();
  direct.chatPort = throughLink.chatPort = patient.chatPort();
  throughLink.roomsPort = link.port();
  blue = std::make_unique<Device>(direct, "cat", 8.0);
  green = std::make_unique<Device>(throughLink, "dan", 8.0);
  ASSERT_TRUE(runUntil([&] {
    return blue->session.phase() == SessionPhase::Lobby && green->session.phase() == SessionPhase::Lobby;
  }));
  ASSERT_TRUE(blue->session.createRoom(5678));
  ASSERT_TRUE(runUntil([&] { return blue->session.phase() == SessionPhase::Waiting; }));
  ASSERT_TRUE(green->session.joinRoom("5678"));
  ASSERT_TRUE(
      runUntil([&] { return blue->session.playersInRoom() == 2 && !green->session.otherUserId().empty(); }));
  startMatch();
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(playOneRoll());

  link.cut();
  ASSERT_TRUE(runUntil([&] { return green->session.phase() == SessionPhase::Reconnecting; }));
  EXPECT_EQ(green->session.lastNotice().rfind("Connection lost, reconnecting...", 0), 0u)
      << green->session.lastNotice();
  ASSERT_TRUE(runUntil([&] { return green->session.phase() == SessionPhase::Match; }, 10s))
      << green->session.lastNotice();
  EXPECT_EQ(green->session.lastNotice(), text::kBackInMatch);
  EXPECT_GE(link.connectionsMade(), 2);
  ASSERT_TRUE(runUntil([&] { return !blue->match()->moveUnderWay() && !green->match()->moveUnderWay(); }));
  for (int seat : {1, 3})
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(blue->match()->place(seat, i), green->match()->place(seat, i)) << "back on the same board";
  EXPECT_EQ(blue->match()->turnShown(), green->match()->turnShown());

  // then the network stalls for 5 s, both ways, past both sides' idle limits: the server lets go
  // of the silent connection and holds the seat, the phone notices and comes back once it passes
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(playOneRoll());
  link.stall(5s);
  ASSERT_TRUE(runUntil([&] { return green->session.phase() == SessionPhase::Reconnecting; }, 10s));
  ASSERT_TRUE(runUntil([&] { return green->session.phase() == SessionPhase::Match; }, 10s))
      << green->session.lastNotice();
  ASSERT_TRUE(runUntil([&] { return !blue->match()->moveUnderWay() && !green->match()->moveUnderWay(); }));
  for (int seat : {1, 3})
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(blue->match()->place(seat, i), green->match()->place(seat, i))
          << "the same board after the stall";

  // and the match plays on to its end, paid once on each side
  for (int rolls = 0; rolls < 400 && !bothDecided(); ++rolls)
    if (!playOneRoll()) break;
  ASSERT_TRUE(runUntil([&] { return bothDecided(); }));
  EXPECT_TRUE(blue->match()->won());
  EXPECT_EQ(blue->payments(), std::vector<int>{100});
  EXPECT_EQ(green->payments(), std::vector<int>{-100}) << "a drop that came back costs nothing more";
}

}  // namespace game::online
