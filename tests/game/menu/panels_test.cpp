// The main menu's mode panels: what opening them sets, the coin and network
// gates, the strength switch, stakes, seat counts and colours, Snake and Ladder.
#include "engine/core/Animator.h"
#include "game/core/RoomsGateway.h"
#include "game/profile/MenuController.h"
#include "game/shell/SoundPlayer.h"
#include "game/shell/menu/ConnectionPanel.h"
#include "tests/game/menu/MenuFixture.h"

namespace menutest {
namespace {

using game::Colour;
using game::GameMode;
using game::MatchConfig;
using game::MatchProgress;

// Drives the main menu by tapping its cards and buttons by scene path, then reads back three
// things: the static MatchConfig, which objects are active, and which scene is loaded. enter()
// seeds a returning player with a given balance and opens the menu; Stakes goes on from there to
// the stake page. MatchConfig and Session are static and the coins live in PlayerPrefs, so tests
// that loop over cases clear the store before they open the menu again. The online tests register
// a FakeRooms with the world and must take it out again before it goes out of scope.
constexpr const char* kModes = "Canvas/MainMenu/Modes/";
constexpr const char* kLocal = "Canvas/MainMenu/Local Panel";
// The two spaces are part of the path that lookups use; collapsing them to one would change the
// path.
constexpr const char* kComputer = "Canvas/MainMenu/Computer  Panel";
constexpr const char* kOnline = "Canvas/MainMenu/Online Game Panel";

class ModePanels : public MenuFixture {
 protected:
  // The coins are stored before the menu opens. A failed ASSERT here leaves only this helper, so
  // the calling test still runs on and may report further failures.
  void enter(int coins) {
    returningPlayer(coins);
    openMainMenu();
    ASSERT_TRUE(active("Canvas/MainMenu/Modes"));
    ASSERT_FALSE(active("Canvas/MainMenu/Profile Panel")) << "a returning player's profile closes itself";
  }
  // Goes through MenuController::instance, so call it only once the menu is open.
  GameObject* openPanel() { return game::MenuController::instance->openOverlayPanel.get(); }
};

TEST_F(ModePanels, TheLocalPanelAlwaysStartsFromTwoSeatsAndRed) {
  enter(500);
  // Yellow and 4 differ from the expected Red and 2, so the checks below prove that the tap writes
  // both values.
  MatchConfig::mainColour = Colour::Yellow;
  MatchConfig::seatCount = 4;
  // Counted before the tap, because only the difference matters: opening the menu may have played
  // the sound already.
  size_t sweeps = audio.playCount("sounds/sweep");
  tap(std::string(kModes) + "LocalMode");
  EXPECT_TRUE(active(kLocal));
  EXPECT_EQ(MatchConfig::mode, GameMode::Local);
  EXPECT_EQ(MatchConfig::seatCount, 2);
  EXPECT_EQ(MatchConfig::mainColour, Colour::Red);
  EXPECT_EQ(MatchConfig::stake, 100);
  EXPECT_EQ(openPanel(), &at(kLocal)) << "the back key closes it";
  EXPECT_EQ(audio.playCount("sounds/sweep"), sweeps + 1);

  tap(std::string(kLocal) + "/Panel/Content/Colours/Green");
  EXPECT_EQ(MatchConfig::mainColour, Colour::Green);
  step();
  // Button and tick share the parent Colours, so their local positions can be compared directly: a
  // button at x = 10 would put the tick at x = 72.
  engine::Vec3 green = at(std::string(kLocal) + "/Panel/Content/Colours/Green").transform().localPosition();
  engine::Vec3 mark = at(std::string(kLocal) + "/Panel/Content/Colours/Tick").transform().localPosition();
  EXPECT_FLOAT_EQ(mark.x, green.x + 62) << "the tick follows the chosen colour";

  tap(std::string(kLocal) + "/Panel/Content/3");
  EXPECT_EQ(MatchConfig::seatCount, 3);
  EXPECT_EQ(world.activeSceneIndex(), game::kMatchScene) << "a seat button starts the match at once";
  EXPECT_EQ(MatchConfig::mainColour, Colour::Green);
}

TEST_F(ModePanels, TheComputerGameNeedsOneHundredCoins) {
  // The two sides of the limit: 99 is refused and exactly 100 is let in.
  for (int coins : {99, 100}) {
    SCOPED_TRACE(coins);
    clearStore();
    // Clearing the store does not touch static state, so that is reset separately to keep the
    // first pass from leaking into the second.
    game::resetSharedStateForTests();
    enter(coins);
    tap(std::string(kModes) + "ComputerMode");
    if (coins < 100) {
      EXPECT_FALSE(active(kComputer));
      EXPECT_EQ(message(), "At least $100");
      run(2.1);
      EXPECT_EQ(message(), "") << "the message line clears after 2 s";
      continue;
    }
    EXPECT_TRUE(active(kComputer));
    EXPECT_EQ(MatchConfig::mode, GameMode::Bot);
    EXPECT_EQ(MatchConfig::seatCount, 4);
    EXPECT_TRUE(MatchConfig::smartComputer);
    EXPECT_EQ(MatchConfig::mainColour, Colour::Blue) << "the menu's start colour stays";
  }
}

TEST_F(ModePanels, TheStrengthChoiceShowsTheNextPageHalfASecondLater) {
  // Opening the panel already sets smartComputer to true, so the Hard pass alone would prove
  // little; the Easy pass shows that the tap writes the choice.
  for (bool hard : {true, false}) {
    SCOPED_TRACE(hard);
    clearStore();
    enter(500);
    tap(std::string(kModes) + "ComputerMode");
    ASSERT_TRUE(active(std::string(kComputer) + "/Panel/Strength"));
    tap(std::string(kComputer) + (hard ? "/Panel/Strength/Hard" : "/Panel/Strength/Easy"));
    EXPECT_EQ(MatchConfig::smartComputer, hard);
    // Brackets the half second from both sides: at 0.4 s the strength page must still stand, and
    // at 0.4 + 0.15 = 0.55 s it must be gone.
    run(0.4);
    EXPECT_TRUE(active(std::string(kComputer) + "/Panel/Strength"));
    run(0.15);
    EXPECT_FALSE(active(std::string(kComputer) + "/Panel/Strength"));
    EXPECT_TRUE(active(std::string(kComputer) + "/Panel/Content"));
  }
}

class Stakes : public ModePanels {
 protected:
  // Leaves each test on the stake page with 1000 coins. The base SetUp has to come first, and the
  // 0.6 s outlasts the half-second page change, so Content is showing before a test presses its
  // buttons.
  void SetUp() override {
    ModePanels::SetUp();
    enter(1000);
    tap(std::string(kModes) + "ComputerMode");
    tap(std::string(kComputer) + "/Panel/Strength/Hard");
    run(0.6);
  }
  std::string stake() { return text(std::string(kComputer) + "/Panel/Content/StakeBox/Price"); }
  // The name is a path below Content, so a nested button is given as "Seats/3".
  void press(const char* button) { tap(std::string(kComputer) + "/Panel/Content/" + button); }
};

TEST_F(Stakes, StepsOfOneHundredWithinTheBalance) {
  EXPECT_EQ(stake(), "100") << "the panel opens on the stake it plays";
  struct Case {
    int balance;
    int stake;
    const char* button;
    int expected;
  };
  // Plus adds 100 and then caps at the balance rounded down to hundreds. With 350 coins, 300 + 100
  // = 400 is cut to 300; with 50 coins the cap is 0. Minus takes off 100 but stops at 100.
  const Case cases[] = {
      {350, 300, "Plus", 300},  // 400 is clamped to the balance's hundreds
      {1000, 900, "Plus", 1000}, {1000, 1000, "Plus", 1000},
      {50, 100, "Plus", 0},       // under 100 coins the + clears the stake
      {1000, 100, "Minus", 100},  // never under 100
      {1000, 500, "Minus", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.balance) + " " + std::to_string(c.stake) + " " + c.button);
    // The balance changes while the panel is already open, so the buttons must read the coins at
    // each press and not keep the value from opening.
    PlayerPrefs::setInt(keys::coins, c.balance);
    // Only the label is set, not MatchConfig::stake, so the button must take its starting value
    // from the text. After the first row the config holds 300, yet the second row expects 900 +
    // 100 = 1000.
    at(std::string(kComputer) + "/Panel/Content/StakeBox/Price").getComponent<engine::Text>()->text =
        std::to_string(c.stake);
    press(c.button);
    EXPECT_EQ(stake(), std::to_string(c.expected));
    EXPECT_EQ(MatchConfig::stake, c.expected) << "the text and the stake agree";
  }
}

TEST_F(Stakes, SeatCountTickAndPlay) {
  press("Seats/3");
  EXPECT_EQ(MatchConfig::seatCount, 3);
  // World positions, because the tick hangs under Seats while the object it must cover is the
  // first child of button 3; their local positions have different origins.
  auto tick = at(std::string(kComputer) + "/Panel/Content/Seats/Tick").transform().position();
  auto under = at(std::string(kComputer) + "/Panel/Content/Seats/3").child(0)->transform().position();
  EXPECT_EQ(tick, under);
  press("Plus");
  press("Play");
  EXPECT_EQ(world.activeSceneIndex(), game::kMatchScene);
  EXPECT_EQ(MatchConfig::mode, GameMode::Bot);
  // The opening stake of 100 plus one press of Plus.
  EXPECT_EQ(MatchConfig::stake, 200);
  EXPECT_EQ(MatchConfig::seatCount, 3);
}

TEST_F(Stakes, ReopeningStartsAgainFromTheStrengthPageAndAStakeOfOneHundred) {
  // Raises the stake to 200 first, so that finding 100 after reopening proves a reset.
  press("Plus");
  tap(std::string(kComputer) + "/Panel/BackButton");
  EXPECT_FALSE(active(kComputer));
  tap(std::string(kModes) + "ComputerMode");
  EXPECT_TRUE(active(std::string(kComputer) + "/Panel/Strength"));
  EXPECT_EQ(stake(), "100");
  EXPECT_EQ(MatchConfig::stake, 100);
}

// A rooms service that records what the menu asks of it.
struct FakeRooms : game::RoomsGateway {
  // The tests play the server by flipping these flags; connect() only counts and changes none of
  // them.
  bool lobby = false, room = false, acceptLeave = true, trying = false;
  int connects = 0, leaves = 0, syncedLoads = 0;
  bool inLobby() const override { return lobby; }
  bool inRoom() const override { return room; }
  bool connecting() const override { return trying; }
  void connect() override { ++connects; }
  // A leave that does not ask to become inactive fails the running test.
  bool leaveRoom(bool becomeInactive) override {
    ++leaves;
    EXPECT_TRUE(becomeInactive);
    return acceptLeave;
  }
  void loadSceneForRoom(int) override { ++syncedLoads; }
};

TEST_F(ModePanels, TheOnlineButtonChecksCoinsThenTheNetwork) {
  using engine::platform::Reachability;
  struct Case {
    const char* what;
    int coins;
    Reachability net;
    // 1 leaves lobby false, which is what makes the button call connect(); 0 registers no service
    // at all.
    int rooms;  // 0 none, 1 connecting, 2 in the lobby
    const char* message;
    bool opens;
    bool loggedIn;
  };
  // The rows pin the order of the gates. Too few coins stops the tap before onlineRequested is
  // set; no network keeps the panel shut even though the lobby flag is true, and calls no connect.
  // Without a rooms service there is no lobby to wait for, so the panel opens.
  const Case cases[] = {
      {"too few coins", 99, Reachability::ReachableViaLocalAreaNetwork, 2, "At least $100", false, false},
      // not connected: the connection panel speaks instead of a line that fades (below)
      {"no network", 100, Reachability::NotReachable, 2, "", false, true},
      {"not in the lobby yet", 100, Reachability::ReachableViaCarrierDataNetwork, 1, "", false, true},
      {"in the lobby", 100, Reachability::ReachableViaLocalAreaNetwork, 2, "", true, true},
      {"no rooms service in this build", 100, Reachability::ReachableViaLocalAreaNetwork, 0, "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearStore();
    game::resetSharedStateForTests();
    // Lives for one pass only, and the world is given its bare address, so the service is set back
    // to null at the end of the pass.
    FakeRooms rooms;
    rooms.lobby = c.rooms == 2;
    world.setService<game::RoomsGateway>(c.rooms ? &rooms : nullptr);
    platform->setReachability(c.net);
    enter(c.coins);
    game::Session::onlineRequested = false;  // the profile's log-in has set it, and asked to connect
    // Zeroed after enter(), so that only connects caused by the tap are counted.
    rooms.connects = 0;
    tap(std::string(kModes) + "OnlineMode");
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(active(kOnline), c.opens);
    EXPECT_EQ(game::Session::onlineRequested, c.loggedIn);
    EXPECT_EQ(rooms.connects, c.rooms == 1 ? 1 : 0);
    if (c.opens) {
      EXPECT_EQ(MatchConfig::seatCount, 2);
      // The panel must show the same room code that the match configuration offers.
      EXPECT_EQ(text(std::string(kOnline) + "/Panel/Code"), std::to_string(MatchConfig::offeredRoomCode));
    }
    world.setService<game::RoomsGateway>(nullptr);
  }
}

TEST_F(ModePanels, OnePressOfOnlineConnectsAndOpensThePanelOrSaysThereIsNoConnection) {
  using engine::platform::Reachability;
  const std::string connection = "Canvas/MainMenu/Connection Panel";
  FakeRooms rooms;
  world.setService<game::RoomsGateway>(&rooms);
  platform->setReachability(Reachability::ReachableViaLocalAreaNetwork);
  enter(1000);
  rooms.connects = 0;
  // Set before the tap, so the panel finds an attempt under way and not one that has already
  // failed.
  rooms.trying = true;  // the connect goes on for a while
  tap(std::string(kModes) + "OnlineMode");
  EXPECT_TRUE(active(connection));
  EXPECT_EQ(text(connection + "/Panel/Status"), game::kConnectingText);
  EXPECT_FALSE(active(connection + "/Panel/Retry"));
  EXPECT_EQ(rooms.connects, 1);
  // The attempt ends with lobby still false, which the panel takes as a failure. Further down,
  // trying ends with lobby true, and that counts as success.
  rooms.trying = false;  // the server could not be reached
  run(0.1);
  EXPECT_EQ(text(connection + "/Panel/Status"), game::kNoConnectionText);
  EXPECT_TRUE(active(connection + "/Panel/Retry"));
  EXPECT_FALSE(active(kOnline));
  rooms.trying = true;
  tap(connection + "/Panel/Retry");
  EXPECT_EQ(rooms.connects, 2);
  EXPECT_EQ(text(connection + "/Panel/Status"), game::kConnectingText);
  rooms.trying = false;
  rooms.lobby = true;  // in the lobby now: the online panel opens by itself
  run(0.1);
  EXPECT_FALSE(active(connection));
  EXPECT_TRUE(active(kOnline));

  // no network at all: the same panel says so at once, and connects nothing
  tap(std::string(kOnline) + "/Panel/BackButton");
  rooms.lobby = false;
  platform->setReachability(Reachability::NotReachable);
  tap(std::string(kModes) + "OnlineMode");
  EXPECT_EQ(text(connection + "/Panel/Status"), game::kNoConnectionText);
  // Still the 2 from the first tap and the retry: without a network the tap must not add a
  // connect.
  EXPECT_EQ(rooms.connects, 2);
  world.setService<game::RoomsGateway>(nullptr);
}

TEST_F(ModePanels, SnakeAndLadderOpensInAPopupAndStartsItsScene) {
  // No coins at all, which shows that this card has no coin gate.
  enter(0);
  tap(std::string(kModes) + "SnakeLadderMode");
  // Gives the popup time to finish opening; the scale check below expects exactly 1.
  run(0.3);
  EXPECT_TRUE(active("Canvas/MainMenu/Snake Panel"));
  EXPECT_EQ(at("Canvas/MainMenu/Snake Panel/Window").transform().localScale().x, 1) << "opened to full size";
  tap("Canvas/MainMenu/Snake Panel/Window/Panel/VsComputer");
  EXPECT_TRUE(MatchConfig::snakeLadderComputer);
  EXPECT_EQ(world.activeSceneIndex(), game::kSnakeLadderScene);
}

TEST_F(ModePanels, ThePopupCloseButtonClosesIt) {
  enter(0);
  tap(std::string(kModes) + "SnakeLadderMode");
  run(0.3);
  tap("Canvas/MainMenu/Snake Panel/Window/Panel/Close");
  EXPECT_FALSE(active("Canvas/MainMenu/Snake Panel"));
  // Tapped a second time because closing must leave the popup in a state from which it can open
  // again.
  tap(std::string(kModes) + "SnakeLadderMode");
  run(0.3);
  EXPECT_TRUE(active("Canvas/MainMenu/Snake Panel")) << "and the card opens it again";
}

}  // namespace
}  // namespace menutest
