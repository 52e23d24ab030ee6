// The online session of two (or three) game processes, each a world of its
// own, meeting through the real ludo-server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "game/core/SharedState.h"
#include "game/online/OnlineSession.h"
#include "game/online/OnlineTexts.h"
#include "tests/server/support/ServerProcess.hpp"

namespace game::online {
namespace {

using namespace std::chrono_literals;

// One phone: its world, its session, and what it keeps across runs (in memory here, so that
// one process plays several phones; a phone "started again" gets the records of the one before).
struct Device : SessionListener, ludo::net::ChatListener {
  // The world already stands in the menu scene when the session is installed, because the pending
  // load is processed at once and not left to a later step. The 0 and 1 in the settings are the
  // indexes of the two scenes registered here. The session owns the records; the raw pointer is
  // taken before the move hands them over.
  Device(ServerAddress server, double grace = 20, MemoryRecords kept = {})
      : session(OnlineSession::Settings{server, grace, 0, 1}) {
    world.registerScene(0, "Menu", [](engine::World&) {});
    world.registerScene(1, "Multiplayer 1", [](engine::World&) {});
    world.loadScene(0);
    world.processPendingSceneLoad();
    auto memory = std::make_unique<MemoryRecords>(std::move(kept));
    records = memory.get();
    session.setRecords(std::move(memory));
    session.install(world);
    session.addSessionListener(this);
    session.addChatListener(this);
  }
  // Signed coin amounts in the order they were booked: a win adds kWinCoins, a loss or a quit adds
  // a negative entry, a cancelled match adds nothing.
  const std::vector<int>& payments() const { return records->payments; }
  // The listeners have to go in the body, while all members still exist: messages is destroyed
  // ahead of the session, so a session reporting something as it closes would write into a dead
  // vector.
  ~Device() override {
    session.removeSessionListener(this);
    session.removeChatListener(this);
  }
  void onGetMessages(const std::string& channel, const ludo::net::StringList& senders,
                     const ludo::net::StringList& texts) override {
    // The two lists run in parallel, so senders must be at least as long as texts. An entry reads
    // like "1234 <user id>: hello".
    for (size_t i = 0; i < texts.size(); ++i) chat.push_back(channel + " " + senders[i] + ": " + texts[i]);
  }
  std::vector<std::string> chat;
  void onMenuMessage(const std::string& text) override { messages.push_back(text); }
  void onOpponentAway(double) override { ++awayCount; }
  void onOpponentForfeited() override { ++forfeitCount; }
  void onConnectionLost(const std::string&) override { ++lostCount; }
  std::string lastMessage() const { return messages.empty() ? std::string() : messages.back(); }

  // Declared before the session and therefore destroyed after it, since the session is installed
  // in this world.
  engine::World world;
  OnlineSession session;
  // Valid only as long as the session lives; a test that plays a restart copies *records before it
  // erases the device.
  MemoryRecords* records = nullptr;  // the session's
  std::vector<std::string> messages;
  int awayCount = 0;
  int forfeitCount = 0;
  int lostCount = 0;
};

// Every test gets a fresh server process and its own devices. device() brings one phone to the
// lobby, meet() brings two into room 1234, and runUntil() steps all worlds while a test waits for
// something to arrive over the network.
class OnlineSessionTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test waits on a server that
  // never came up.
  void SetUp() override { ASSERT_TRUE(server.started()); }

  ServerAddress address() const {
    ServerAddress a;
    a.roomsPort = server.roomsPort();
    a.chatPort = server.chatPort();
    return a;
  }
  Device& device(const std::string& userId, double grace = 20) {
    devices.push_back(std::make_unique<Device>(address(), grace));
    // The reference stays good while the vector grows, because the Device itself sits on the heap
    // and only its pointer moves. It dangles once a test erases the device.
    Device& d = *devices.back();
    d.session.connect(userId);
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(runUntil([&] { return d.session.phase() == SessionPhase::Lobby; }))
        << userId << " reached no lobby";
    return d;
  }
  // Steps every world a frame at a time until `done` holds; false when time ran out.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is asked before the clock and before any step, so one that already holds
    // returns true without moving a world.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // Game time and real time differ here: a round steps 1/60 s of game time but sleeps about 1
      // ms, so a full second of game time takes 60 rounds and may pass in far less than a real
      // second. The timeout, like the server's grace, counts real time.
      for (auto& d : devices) d->world.step(1.0 / 60);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Two devices in room 1234: the creator, then the one who typed the code.
  std::pair<Device*, Device*> meet(double grace = 20) {
    Device& creator = device("ann", grace);
    Device& joiner = device("bob", grace);
    EXPECT_TRUE(creator.session.createRoom(1234));
    // The room has to exist before the other one asks for it; joining a code nobody has opened
    // ends in the noSuchRoom message.
    EXPECT_TRUE(runUntil([&] { return creator.session.phase() == SessionPhase::Waiting; }));
    // The blanks are deliberate: a typed code is accepted with spaces around it, and roomName() is
    // still "1234".
    EXPECT_TRUE(joiner.session.joinRoom(" 1234 "));
    EXPECT_TRUE(runUntil([&] {
      // Being in the room is not enough: the other player's id may arrive later than the phase
      // change, and callers compare otherUserId() right after this.
      return joiner.session.phase() == SessionPhase::Waiting && creator.session.playersInRoom() == 2 &&
             !creator.session.otherUserId().empty() && !joiner.session.otherUserId().empty();
    }));
    return {&creator, &joiner};
  }

  // a player gone from a match may come back within a second before the server gives it away
  ludo::testing::ServerProcess server{{"--match-grace-ms", "1000"}};
  // Declared after the server, so the devices are destroyed first and their sessions close while
  // the server process still exists.
  std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(OnlineSessionTest, TwoDevicesMeetByCodeAndLoadTheMatchTogether) {
  OnlineMatch::playerCount = 2;  // as a match in this process left them
  MatchProgress::mainPlayerWon = true;
  auto [creator, joiner] = meet();
  // Seats follow the order of entry: first in is Blue, second is Green.
  EXPECT_EQ(creator->session.seat(), OnlineSeat::Blue);
  EXPECT_EQ(joiner->session.seat(), OnlineSeat::Green);
  EXPECT_EQ(creator->session.otherUserId(), "bob");
  EXPECT_EQ(joiner->session.otherUserId(), "ann");
  EXPECT_EQ(joiner->session.roomName(), "1234");
  EXPECT_TRUE(creator->session.isRoomCreator());
  EXPECT_FALSE(joiner->session.startMatch()) << "only the creator starts";

  // the room's chat channel, with the sender named by the service
  ASSERT_TRUE(runUntil([&] { return joiner->session.sendChat("hello"); }));
  // The sender gets its own message back too, so both lists are waited for. sendChat was repeated
  // each frame until it returned true, since the chat may not be ready as soon as the room is.
  ASSERT_TRUE(runUntil([&] { return creator->chat.size() == 1 && joiner->chat.size() == 1; }));
  EXPECT_EQ(creator->chat[0], "1234 " + joiner->session.ownUserId() + ": hello")
      << "the id the server issued";
  EXPECT_EQ(creator->session.nameOf(joiner->session.ownUserId()), "bob");

  ASSERT_TRUE(creator->session.startMatch());
  // A true from startMatch means only that the start was accepted; the phase and the scene change
  // during later steps, on both devices.
  ASSERT_TRUE(runUntil([&] {
    return creator->session.phase() == SessionPhase::Match && joiner->session.phase() == SessionPhase::Match;
  }));
  EXPECT_EQ(creator->world.activeSceneName(), "Multiplayer 1");
  EXPECT_EQ(joiner->world.activeSceneName(), "Multiplayer 1");
  EXPECT_EQ(joiner->session.matchNumber(), 1);
  // The 2 and the true set at the top of the test must be gone: they are process-wide, so without
  // a reset at the match start they would leak from one match into the next.
  EXPECT_EQ(OnlineMatch::playerCount, 0) << "per-match values start clean";
  EXPECT_FALSE(MatchProgress::mainPlayerWon);
  EXPECT_NE(creator->world.find(std::string(kSessionObjectName)), nullptr) << "the pump survives the load";

  // back to the menu: the room is left, the lobby joined again
  joiner->world.loadScene(0);
  // Loading the menu scene is all the test does; leaving the room and going back to the lobby is
  // the session's own reaction to it.
  ASSERT_TRUE(runUntil([&] { return joiner->session.phase() == SessionPhase::Lobby; }));
  EXPECT_FALSE(joiner->session.inRoom());
  EXPECT_TRUE(runUntil([&] { return creator->awayCount == 1; })) << "the creator hears the other leave";
}

TEST_F(OnlineSessionTest, TheOneLeftAloneWinsAfterTheGraceAndTheLeaverPaysOnce) {
  // Both graces are now one second: 1.0 s of game time on the devices and the 1000 ms the server
  // was started with.
  auto [creator, joiner] = meet(/*grace=*/1.0);
  // An ASSERT in a lambda returns from the lambda only, so after a failure in here the test
  // records it and carries on.
  auto playBoth = [&] {
    ASSERT_TRUE(creator->session.startMatch());
    ASSERT_TRUE(runUntil([&] {
      return creator->session.phase() == SessionPhase::Match &&
             joiner->session.phase() == SessionPhase::Match;
    }));
  };
  playBoth();
  joiner->session.leaveRoom();   // the menu button's way out
  joiner->session.settleQuit();  // and the match's own quit handler asking again
  ASSERT_TRUE(runUntil([&] { return creator->awayCount == 1; }));
  // The 1 is the grace in seconds that meet() was given.
  EXPECT_EQ(creator->session.lastNotice(), text::opponentAway(1));
  EXPECT_EQ(creator->forfeitCount, 0) << "not before the grace is over";
  EXPECT_TRUE(creator->payments().empty());
  ASSERT_TRUE(runUntil([&] { return creator->forfeitCount == 1; }));
  EXPECT_EQ(creator->session.matchOutcome(), MatchOutcome::Won);
  // settleResult returns the coins it books. The forfeit has already booked kWinCoins, so this
  // call gives 0 and the payments below hold a single entry.
  EXPECT_EQ(creator->session.settleResult(true), 0) << "the result panel opening after it pays nothing";
  EXPECT_EQ(creator->payments(), std::vector<int>{kWinCoins});
  // Leaving and settleQuit() both ask for the penalty, but the match is settled by the first, so
  // it is booked once.
  EXPECT_EQ(joiner->payments(), std::vector<int>{-kQuitPenaltyCoins});
  EXPECT_EQ(joiner->session.matchOutcome(), MatchOutcome::Quit);

  // a second match in the same processes starts clean
  creator->world.loadScene(0);
  // The second room reuses the code 1234, so both devices are first waited out of the old room and
  // into the lobby.
  ASSERT_TRUE(runUntil([&] { return creator->session.phase() == SessionPhase::Lobby; }));
  ASSERT_TRUE(runUntil([&] { return joiner->session.phase() == SessionPhase::Lobby; }));
  ASSERT_TRUE(creator->session.createRoom(1234));
  ASSERT_TRUE(runUntil([&] { return creator->session.phase() == SessionPhase::Waiting; }));
  ASSERT_TRUE(joiner->session.joinRoom("1234"));
  ASSERT_TRUE(runUntil([&] { return creator->session.playersInRoom() == 2; }));
  playBoth();
  EXPECT_EQ(creator->session.matchNumber(), 2);
  // The Won and Quit of the first match must not carry over, or settleResult below would take this
  // match as settled and pay 0.
  EXPECT_EQ(creator->session.matchOutcome(), MatchOutcome::Undecided);
  // Each side settles its own result in its own records: the joiner gains kWinCoins, the creator
  // loses kLossCoins.
  EXPECT_EQ(joiner->session.settleResult(true), kWinCoins);
  EXPECT_EQ(creator->session.settleResult(false), -kLossCoins);
  creator->world.loadScene(0);  // leaving a decided match costs nothing
  ASSERT_TRUE(runUntil([&] { return joiner->session.playersInRoom() == 1; }));
  // 100 steps of 0.05 s make 5 s of game time against a grace of 1 s. A countdown wrongly begun
  // would have run out by then.
  for (int i = 0; i < 100; ++i) joiner->world.step(0.05);  // well past the grace
  EXPECT_EQ(joiner->awayCount, 0) << "a decided match has nobody to wait for";
  EXPECT_EQ(joiner->forfeitCount, 0) << "nor is it won again";
  // One entry for each match, in order: the creator won by forfeit and then lost, the joiner quit
  // and then won.
  EXPECT_EQ(creator->payments(), (std::vector<int>{kWinCoins, -kLossCoins}));
  EXPECT_EQ(joiner->payments(), (std::vector<int>{-kQuitPenaltyCoins, kWinCoins}));
}

TEST_F(OnlineSessionTest, BadCodesFullAndClosedRoomsGetClearMessages) {
  auto [creator, joiner] = meet();
  Device& third = device("cid");
  struct Case {
    std::string typed;
    std::string message;
  };
  // These texts are refused on the device: joinRoom returns false and the message is there without
  // a single step. Blank input has its own message; the other entries are not exactly four digits.
  for (const Case& c :
       {Case{"", std::string(text::kEmptyCode)}, Case{"   ", std::string(text::kEmptyCode)},
        Case{"12a4", std::string(text::kBadCode)}, Case{"123", std::string(text::kBadCode)},
        Case{"12345", std::string(text::kBadCode)}, Case{"1234; drop", std::string(text::kBadCode)}}) {
    EXPECT_FALSE(third.session.joinRoom(c.typed)) << c.typed;
    EXPECT_EQ(third.lastMessage(), c.message) << c.typed;
  }
  // a room made by its code is in no lobby list: the code is its only key
  ASSERT_TRUE(runUntil([&] { return third.session.phase() == SessionPhase::Lobby; }));
  // A condition that never holds turns runUntil into a plain wait that keeps stepping the worlds,
  // so its false result is ignored.
  runUntil([] { return false; }, 300ms);  // past the lobby's gathering of list changes
  for (const auto& listed : third.session.rooms().roomList()) EXPECT_NE(listed.name, "1234");
  // The code is well formed, so joinRoom returns true; that the room is full comes back later, as
  // a message and not as a return value.
  ASSERT_TRUE(third.session.joinRoom("1234"));
  ASSERT_TRUE(runUntil([&] { return third.lastMessage() == text::roomFull("1234"); })) << third.lastMessage();
  // A refused entry leaves the device where it was, in the lobby and without a seat, ready for the
  // next try.
  EXPECT_EQ(third.session.phase(), SessionPhase::Lobby);
  EXPECT_EQ(third.session.seat(), OnlineSeat::None);

  ASSERT_TRUE(third.session.joinRoom("4321"));
  ASSERT_TRUE(runUntil([&] { return third.lastMessage() == text::noSuchRoom("4321"); }))
      << third.lastMessage();

  // the match has started: the room is closed to everybody else
  joiner->session.leaveRoom();
  // The creator must see the count fall to 1 first; otherwise the wait for 2 below would be met by
  // the old count, before the joiner is back.
  ASSERT_TRUE(runUntil([&] { return creator->session.playersInRoom() == 1; }));
  ASSERT_TRUE(runUntil([&] { return joiner->session.phase() == SessionPhase::Lobby; }));
  ASSERT_TRUE(joiner->session.joinRoom("1234"));
  ASSERT_TRUE(runUntil([&] { return creator->session.playersInRoom() == 2; }));
  EXPECT_EQ(joiner->session.seat(), OnlineSeat::Green);
  ASSERT_TRUE(creator->session.startMatch());
  ASSERT_TRUE(runUntil([&] { return creator->session.phase() == SessionPhase::Match; }));
  ASSERT_TRUE(runUntil([&] { return joiner->session.phase() == SessionPhase::Match; }));
  // With the joiner gone to the menu only one player is left in the match room, so the refusal
  // expected below is about the room being closed and not about it being full.
  joiner->world.loadScene(0);
  ASSERT_TRUE(runUntil([&] { return joiner->session.phase() == SessionPhase::Lobby; }));
  ASSERT_TRUE(third.session.joinRoom("1234"));
  ASSERT_TRUE(runUntil([&] { return third.lastMessage() == text::roomClosed("1234"); }))
      << third.lastMessage();
}

TEST_F(OnlineSessionTest, AFriendLeavingTheWaitingRoomHandsTheCreatorsSeatOver) {
  // The seats start as Blue for ann and Green for bob, and end swapped: bob moves up when ann
  // leaves, and ann comes back as the second one in.
  auto [creator, joiner] = meet();
  creator->session.leaveRoom();
  ASSERT_TRUE(runUntil([&] { return joiner->session.playersInRoom() == 1; }));
  EXPECT_EQ(joiner->session.seat(), OnlineSeat::Blue) << "alone in the room: the next one in plays Green";
  EXPECT_EQ(joiner->lastMessage(), text::kFriendLeftRoom);
  ASSERT_TRUE(runUntil([&] { return creator->session.phase() == SessionPhase::Lobby; }));
  ASSERT_TRUE(creator->session.joinRoom("1234"));
  ASSERT_TRUE(runUntil([&] { return creator->session.phase() == SessionPhase::Waiting; }));
  EXPECT_EQ(creator->session.seat(), OnlineSeat::Green);
  // The ids are waited for separately, as they may come after the Waiting phase.
  ASSERT_TRUE(runUntil([&] { return creator->session.otherUserId() == "bob"; }));
  ASSERT_TRUE(runUntil([&] { return joiner->session.otherUserId() == "ann"; }));
}

TEST_F(OnlineSessionTest, APanelClosedWhileItsRoomIsEnteredLeavesTheRoomOnEntry) {
  Device& d = device("ann");
  ASSERT_TRUE(d.session.createRoom(1234));
  // Called before any step, while the request to create the room is still under way, so there is
  // no room yet to leave; the wish is kept until the entry happens.
  d.session.leaveRoomOnEntry();
  ASSERT_TRUE(runUntil([&] { return d.session.phase() == SessionPhase::Lobby; }));
  EXPECT_FALSE(d.session.inRoom());
  // The wish is used up by the first entry. If it stayed set, this second room would be left as
  // well and Waiting would not last.
  ASSERT_TRUE(d.session.createRoom(1234)) << "and the next request is not left";
  ASSERT_TRUE(runUntil([&] { return d.session.phase() == SessionPhase::Waiting; }));
}

TEST_F(OnlineSessionTest, AnUnreachableServerGetsAMessageNotAStuckPanel) {
  ServerAddress nowhere;
  nowhere.roomsPort = 1;  // nothing listens on port 1
  // Built by hand because device() expects the lobby to be reached, which cannot happen here.
  devices.push_back(std::make_unique<Device>(nowhere));
  Device& d = *devices.back();
  d.session.connect("ann");
  // connect() returns at once without a result; the failure shows up while the world is stepped.
  EXPECT_EQ(d.session.phase(), SessionPhase::Connecting);
  ASSERT_TRUE(runUntil([&] { return d.session.phase() == SessionPhase::Offline; }, 10s));
  EXPECT_EQ(d.lastMessage(), text::unreachable(nowhere.describe()));
}

TEST_F(OnlineSessionTest, AServerShuttingDownMidMatchCancelsItForBothAtNoCost) {
  auto [creator, joiner] = meet();
  ASSERT_TRUE(creator->session.startMatch());
  ASSERT_TRUE(runUntil([&] {
    // The records are waited for along with the phase, because the checks below read through
    // pendingMatch() and need it set on both devices.
    return creator->session.phase() == SessionPhase::Match &&
           joiner->session.phase() == SessionPhase::Match && creator->records->pendingMatch() &&
           joiner->records->pendingMatch();
  }));
  EXPECT_EQ(creator->records->pendingMatch()->room, "1234") << "kept from the start, against a kill";
  // The seat is stored as a number: the joiner sits on Green, which is 3.
  EXPECT_EQ(joiner->records->pendingMatch()->seat, 3);
  server.stop(SIGTERM);  // its connections close with 1001: going away
  // No test code loads the menu here; each session takes its own world back to scene 0 when the
  // connection is lost.
  ASSERT_TRUE(runUntil(
      [&] { return creator->world.activeSceneIndex() == 0 && joiner->world.activeSceneIndex() == 0; }));
  for (Device* d : {creator, joiner}) {
    EXPECT_EQ(d->session.phase(), SessionPhase::Offline);
    EXPECT_EQ(d->lostCount, 1);
    EXPECT_EQ(d->session.lastNotice(), text::kMatchCancelled);
    // Taking the message also clears it, so the second call gives an empty string.
    EXPECT_EQ(d->session.takePendingMenuMessage(), text::kMatchCancelled);
    EXPECT_EQ(d->session.takePendingMenuMessage(), "") << "shown once";
    EXPECT_EQ(d->session.matchOutcome(), MatchOutcome::Cancelled);
    EXPECT_TRUE(d->payments().empty()) << "nobody pays for the server going away";
    EXPECT_FALSE(d->records->pendingMatch()) << "settled";
    // The match was settled as Cancelled, so a quit arriving afterwards costs 0 and not the
    // penalty.
    EXPECT_EQ(d->session.settleQuit(), 0) << "and settled once";
  }
}

TEST_F(OnlineSessionTest, ADeviceKeepsTheIdentityItWasIssuedAndAStrangerCannotUseIt) {
  Device& ann = device("ann");
  // A copy, because the later comparisons need the first identity even if the records change on
  // reconnecting.
  const Credential issued = ann.records->credential();
  EXPECT_EQ(issued.userId, ann.session.ownUserId());
  EXPECT_EQ(issued.token.size(), 32u);
  EXPECT_EQ(ann.session.ownName(), "ann") << "the player's name stays its display name";
  ann.session.disconnect();
  // Offline has to be seen before connecting again; otherwise the wait for the lobby could be met
  // by the old connection.
  ASSERT_TRUE(runUntil([&] { return ann.session.phase() == SessionPhase::Offline; }));
  ann.session.connect("ann");
  ASSERT_TRUE(runUntil([&] { return ann.session.phase() == SessionPhase::Lobby; }));
  EXPECT_EQ(ann.session.ownUserId(), issued.userId) << "presented again, not issued anew";

  // a phone that knows only ann's user id is refused; its own identity is issued instead
  MemoryRecords forged;
  // The right user id with a token of the right length, 32 characters, so the refusal rests on the
  // token's content.
  forged.keepCredential({issued.userId, std::string(32, 'f')});
  devices.push_back(std::make_unique<Device>(address(), 20, forged));
  Device& impostor = *devices.back();
  impostor.session.connect("ann");
  ASSERT_TRUE(runUntil([&] { return impostor.session.phase() == SessionPhase::Lobby; }));
  EXPECT_NE(impostor.session.ownUserId(), issued.userId);
  EXPECT_EQ(ann.session.phase(), SessionPhase::Lobby) << "ann's connection is untouched";
}

// A phone killed mid-match (its records kept, its connection gone) and started again within the
// grace goes straight back into its seat; after the grace, it settles what the server says.
TEST_F(OnlineSessionTest, APhoneStartedAgainGoesBackIntoItsMatchOrSettlesHowItEnded) {
  auto [creator, joiner] = meet(/*grace=*/1.0);
  ASSERT_TRUE(creator->session.startMatch());
  // The records are copied next, so the match must be in them already; a copy taken too early
  // would give the restarted phone nothing to go back to.
  ASSERT_TRUE(runUntil(
      [&] { return joiner->session.phase() == SessionPhase::Match && joiner->records->pendingMatch(); }));
  // Copied by value, because erasing the device destroys the session and the records it owns.
  const MemoryRecords kept = *joiner->records;
  // joiner dangles from here on. creator stays good: the vector may shift its pointers, but the
  // devices do not move.
  std::erase_if(devices, [&](const auto& d) { return d.get() == joiner; });  // kill -9
  ASSERT_TRUE(runUntil([&] { return creator->awayCount == 1; }));

  // The new device has to be back within the server's 1000 ms, counted from the lost connection in
  // real time.
  devices.push_back(std::make_unique<Device>(address(), 1.0, kept));
  Device& again = *devices.back();
  // connect() is the only call needed: the kept record leads the session back, with no joinRoom
  // and no startMatch.
  again.session.connect("bob");
  ASSERT_TRUE(runUntil([&] { return again.session.phase() == SessionPhase::Match; }));
  EXPECT_EQ(again.world.activeSceneIndex(), 1) << "straight from the menu into the match";
  EXPECT_TRUE(again.session.resumedMatch());
  EXPECT_EQ(again.session.seat(), OnlineSeat::Green);
  ASSERT_TRUE(runUntil([&] { return creator->session.lastNotice() == text::kOpponentBack; }));

  // killed again, and back only once the grace has given the match away: a loss, paid once
  const MemoryRecords keptAgain = *again.records;
  std::erase_if(devices, [&](const auto& d) { return d.get() == &again; });
  // The creator's win is the sign that the match has been given away, so the phone below comes
  // back too late for certain.
  ASSERT_TRUE(runUntil([&] { return creator->session.matchOutcome() == MatchOutcome::Won; }));
  devices.push_back(std::make_unique<Device>(address(), 1.0, keptAgain));
  Device& late = *devices.back();
  late.session.connect("bob");
  // The false stands for a lost match. The device did not see the end itself; it learns of it on
  // connecting.
  ASSERT_TRUE(runUntil([&] { return late.lastMessage() == text::endedWhileAway(false); }))
      << late.lastMessage();
  // Being away too long costs the loss, not the quit penalty, as the player never chose to leave.
  EXPECT_EQ(late.payments(), std::vector<int>{-kLossCoins});
  EXPECT_FALSE(late.records->pendingMatch());
  ASSERT_TRUE(runUntil([&] { return late.session.phase() == SessionPhase::Lobby; }));
  EXPECT_EQ(creator->payments(), std::vector<int>{kWinCoins});
}

TEST_F(OnlineSessionTest, AMatchTheServerNoLongerKnowsIsVoidEvenWhereItsRoomNameIsTakenAgain) {
  // the records of a phone killed mid-match on a server that was started afresh since; someone
  // else has opened a room of the same code meanwhile
  Device& other = device("cid");
  ASSERT_TRUE(other.session.createRoom(1234));
  ASSERT_TRUE(runUntil([&] { return other.session.phase() == SessionPhase::Waiting; }));
  MemoryRecords kept;
  // A record of a match this server never ran, in room 1234 and on seat 1. Only the room name
  // agrees with what cid has opened.
  kept.recordMatch({"m-00000000000000aa", "1234", 1});
  devices.push_back(std::make_unique<Device>(address(), 20, kept));
  Device& d = *devices.back();
  d.session.connect("ann");
  ASSERT_TRUE(runUntil([&] { return d.lastMessage() == text::kMatchCancelled; })) << d.lastMessage();
  EXPECT_TRUE(d.payments().empty());
  EXPECT_FALSE(d.records->pendingMatch());
  ASSERT_TRUE(runUntil([&] { return d.session.phase() == SessionPhase::Lobby; }));
  EXPECT_EQ(d.world.activeSceneIndex(), 0) << "no match scene for a room that is not its match's";
  // The count is read on cid's side: were ann still in the room, it would be 2.
  EXPECT_EQ(other.session.playersInRoom(), 1) << "the stranger's room is left at once";
}

}  // namespace
}  // namespace game::online

namespace game::online {
namespace {

// Steps one world's game time on by `seconds`, a frame of 0.1 s at a time.
void advance(Device& d, double seconds) {
  // Only this world moves, without sleeping, so the server and the other devices see almost no
  // time pass. Rounding may add a frame: ten additions of 0.1 give 0.9999999999999999, so 1 second
  // takes eleven steps.
  for (double t = 0; t < seconds; t += 0.1) d.world.step(0.1);
}

TEST_F(OnlineSessionTest, FourDevicesByCodeSitBlueGreenYellowRedAndStartOnceTheRoomIsFull) {
  Device& ann = device("ann");
  ASSERT_TRUE(ann.session.createRoom(1234, 4));
  ASSERT_TRUE(runUntil([&] { return ann.session.phase() == SessionPhase::Waiting; }));
  EXPECT_EQ(ann.session.roomSize(), 4);
  std::vector<Device*> room{&ann};
  // One at a time, each waited into the room before the next connects, so the order of entry and
  // with it the seats are fixed.
  for (const char* user : {"bob", "cid"}) {
    Device& d = device(user);
    ASSERT_TRUE(d.session.joinRoom("1234"));
    ASSERT_TRUE(runUntil([&] { return d.session.phase() == SessionPhase::Waiting; }));
    room.push_back(&d);
  }
  ASSERT_TRUE(runUntil([&] { return ann.session.playersInRoom() == 3; }));
  std::vector<std::string> names;
  for (const std::string& id : ann.session.userIdsInRoom()) names.push_back(ann.session.nameOf(id));
  EXPECT_EQ(names, (std::vector<std::string>{"ann", "bob", "cid"}));

  // three of four: the creator may start without the fourth only after the wait
  EXPECT_FALSE(ann.session.mayStartMatch());
  // A start refused for being too early returns false and tells the creator how many seconds
  // remain.
  EXPECT_FALSE(ann.session.startMatch());
  EXPECT_EQ(ann.lastMessage(), text::startWithThreeIn(30));
  // The wait is counted in the creator's own game time, so stepping ann's world alone is enough.
  advance(ann, kStartWithThreeAfterSeconds);
  EXPECT_TRUE(ann.session.mayStartMatch()) << "three may play once they have waited";
  EXPECT_FALSE(room[1]->session.mayStartMatch()) << "only the creator starts";

  Device& dan = device("dan");
  ASSERT_TRUE(dan.session.joinRoom("1234"));
  room.push_back(&dan);
  ASSERT_TRUE(runUntil([&] { return ann.session.playersInRoom() == 4; }));
  const OnlineSeat seats[] = {OnlineSeat::Blue, OnlineSeat::Green, OnlineSeat::Yellow, OnlineSeat::Red};
  // room holds the devices in the order they entered, so the index of a device is also the index
  // of its seat.
  for (size_t i = 0; i < room.size(); ++i) EXPECT_EQ(room[i]->session.seat(), seats[i]) << i;
  ASSERT_TRUE(ann.session.startMatch());
  // The first update is waited for as well, because front() below must not be called on an empty
  // list.
  ASSERT_TRUE(runUntil([&] {
    for (Device* d : room)
      if (d->session.phase() != SessionPhase::Match || d->session.matchUpdates().empty()) return false;
    return true;
  }));
  for (Device* d : room) {
    EXPECT_EQ(d->session.matchStake(), (Stake{kRoomStake, 4})) << "four stakes in the pot";
    EXPECT_EQ(d->session.matchUpdates().front().state.seats.size(), 4u);
  }
  // the server seats them as the devices did
  for (const auto& seat : ann.session.matchUpdates().front().state.seats)
    for (size_t i = 0; i < room.size(); ++i)
      if (seat.userId == room[i]->session.ownUserId()) {
        // Matched by user id, so the order in which the server lists its seats does not matter.
        EXPECT_EQ(seat.seat, seatNumber(seats[i])) << i;
      }
}

TEST_F(OnlineSessionTest, OneLeavingAWaitingRoomOfThreeMovesTheLaterOnesUp) {
  Device& ann = device("ann");
  ASSERT_TRUE(ann.session.createRoom(1234, 3));
  ASSERT_TRUE(runUntil([&] { return ann.session.phase() == SessionPhase::Waiting; }));
  Device& bob = device("bob");
  Device& cid = device("cid");
  // bob is waited into the room before cid joins, which makes bob second and cid third.
  for (Device* d : {&bob, &cid}) {
    ASSERT_TRUE(d->session.joinRoom("1234"));
    ASSERT_TRUE(runUntil([&] { return d->session.phase() == SessionPhase::Waiting; }));
  }
  ASSERT_TRUE(runUntil([&] { return ann.session.mayStartMatch(); })) << "a full room of three starts";
  EXPECT_EQ(cid.session.seat(), OnlineSeat::Yellow);
  bob.session.leaveRoom();
  ASSERT_TRUE(runUntil([&] { return cid.session.seat() == OnlineSeat::Green; })) << "the third is second now";
  EXPECT_EQ(ann.session.seat(), OnlineSeat::Blue);
  EXPECT_EQ(cid.lastMessage(), text::playerLeftRoom("bob"));
  // Two players in a room for three: it is no longer full, so the start that was allowed before
  // bob left is withdrawn.
  EXPECT_FALSE(ann.session.mayStartMatch());
  EXPECT_EQ(ann.lastMessage(), text::playerLeftRoom("bob"));
  // Expected after the move: NickName2 holds cid, and NickName3 still exists but is empty.
  // property() may give null, so each pointer is tested before it is read.
  ASSERT_TRUE(runUntil([&] {
    const ludo::net::Value* second = ann.session.rooms().currentRoom()->property("NickName2");
    const ludo::net::Value* third = ann.session.rooms().currentRoom()->property("NickName3");
    return second && second->asString() == "cid" && third && third->asString().empty();
  })) << "each writes its id under its new order, and the place left is cleared";
}

TEST_F(OnlineSessionTest, AQuickMatchStartsByItselfOnceItsRoomIsFullAndACancelStopsTheSearch) {
  Device& ann = device("ann");
  Device& bob = device("bob");
  Device& cid = device("cid");
  // cid searches first but for a stake of 500, so it must not be paired with the two that look for
  // 100.
  ASSERT_TRUE(cid.session.findQuickMatch(500, 2));
  EXPECT_EQ(cid.session.phase(), SessionPhase::Searching);
  for (Device* d : {&ann, &bob}) ASSERT_TRUE(d->session.findQuickMatch(100, 2));
  ASSERT_TRUE(runUntil([&] {
    return ann.session.phase() == SessionPhase::Match && bob.session.phase() == SessionPhase::Match;
  })) << "paired, in their room and playing without anyone pressing START";
  EXPECT_FALSE(ann.session.inQuickMatch()) << "a match like any other from here";
  EXPECT_EQ(ann.session.roomName(), bob.session.roomName());
  // rfind with position 0 looks at the start only, so a result of 0 means the name begins with
  // "quick-".
  EXPECT_EQ(ann.session.roomName().rfind("quick-", 0), 0u) << ann.session.roomName();
  // seated by the order they entered the room, which the queue's order does not fix
  EXPECT_EQ(std::set<OnlineSeat>({ann.session.seat(), bob.session.seat()}),
            (std::set<OnlineSeat>{OnlineSeat::Blue, OnlineSeat::Green}));
  ASSERT_TRUE(runUntil([&] { return !ann.session.matchUpdates().empty(); }));
  EXPECT_EQ(ann.session.matchStake(), (Stake{100, 2}));
  EXPECT_EQ(ann.session.rooms().currentRoom()->isVisible(), false) << "in no lobby list";

  // nobody else plays for 500: the search goes on, counted in game time, until cancelled
  EXPECT_EQ(cid.session.phase(), SessionPhase::Searching);
  advance(cid, 7);
  // The cast allows for the frames cid was stepped through earlier: 7 s and a fraction still reads
  // 7, as long as the fraction stays under a second.
  EXPECT_EQ(static_cast<int>(cid.session.quickMatchSeconds()), 7);
  cid.session.cancelQuickMatch();
  // The phase is back at Lobby without a step in between; cancelling does not wait for the
  // server's answer.
  EXPECT_EQ(cid.session.phase(), SessionPhase::Lobby);
  EXPECT_FALSE(cid.session.inQuickMatch());
  Device& dan = device("dan");
  // Same stake and room size as the cancelled search, so dan would be paired at once if the server
  // still had cid in its queue.
  ASSERT_TRUE(dan.session.findQuickMatch(500, 2));
  runUntil([] { return false; }, 300ms);
  EXPECT_EQ(dan.session.phase(), SessionPhase::Searching) << "the cancelled search pairs nobody";
  EXPECT_EQ(cid.session.phase(), SessionPhase::Lobby);
}

}  // namespace
}  // namespace game::online
