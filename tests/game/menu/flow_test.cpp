// Whole flows through taps: menu to the offline match and back (with the
// stake held from the start and the advert on the way back from a result),
// and menu to Snake and Ladder and back.
#include "game/ludo/TurnController.h"
#include "game/shell/menu/Promotion.h"
#include "tests/game/menu/MenuFixture.h"
#include "tests/support/OfflineMatch.h"

namespace menutest {
namespace {

using game::Colour;
using game::GameMode;
using game::MatchConfig;
using game::MatchProgress;

class Flows : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    returningPlayer(1000);
    openMainMenu();
  }
  // The computer game with a stake of 300, started from the menu.
  void startStakeMatch() {
    const std::string panel = "Canvas/MainMenu/Computer  Panel/Panel/";
    tap("Canvas/MainMenu/Modes/ComputerMode");
    tap(panel + "Strength/Easy");
    run(0.6);
    tap(panel + "Content/Plus");
    tap(panel + "Content/Plus");
    tap(panel + "Content/Seats/2");
    tap(panel + "Content/Play");
    step(5);
    ASSERT_EQ(world.activeSceneName(), "Multiplayer 1");
    EXPECT_EQ(MatchConfig::stake, 300);
    EXPECT_EQ(MatchConfig::mode, GameMode::Bot);
  }
  // The match's own way out: its back button, the rating invitation, then "Leave".
  void leaveMatch() {
    tap("Canvas/BackButton");
    if (active("Canvas/RatePanel")) tap("Canvas/RatePanel/Later");
    tap("Canvas/BackPanel/Yes");
    step(2);
  }
};

TEST_F(Flows, LeavingAStakeMatchUnfinishedCostsTheStakeAndBringsTheMenuBack) {
  startStakeMatch();
  EXPECT_EQ(coins(), 700) << "the stake is held from the start";
  leaveMatch();
  EXPECT_EQ(world.activeSceneIndex(), game::kMenuScene);
  EXPECT_EQ(coins(), 700);
  EXPECT_TRUE(active("Canvas/MainMenu")) << "back in the same run: no log-in panel";
  EXPECT_FALSE(active("Canvas/LogIn Panel"));
  EXPECT_FALSE(active("Canvas/GameAd")) << "a match left before its result brings no advert";
}

TEST_F(Flows, AWonStakeMatchPaysTheStakeOnce) {
  startStakeMatch();
  // the main player's colour finishes first
  ASSERT_TRUE(testsupport::finishSeat(world, 1));
  EXPECT_EQ(coins(), 1300);
  tap("WinPanel/Home");  // the result panel's way back
  step(2);
  EXPECT_EQ(coins(), 1300);
  // the advert follows the result, and the menu's time runs on under it
  EXPECT_TRUE(active("Canvas/GameAd"));
  EXPECT_EQ(world.timeScale(), 1);
  const double before = world.time();
  run(1);
  EXPECT_GT(world.time(), before + 0.9);
  tap("Canvas/GameAd/Panel/Close");
  EXPECT_EQ(world.timeScale(), 1);
  // the next menu load without a result in between shows no advert
  openMainMenu();
  EXPECT_FALSE(active("Canvas/GameAd"));
  EXPECT_EQ(coins(), 1300);
}

TEST_F(Flows, ALocalMatchIsPlayedForNothing) {
  tap("Canvas/MainMenu/Modes/LocalMode");
  tap("Canvas/MainMenu/Local Panel/Panel/Content/4");
  step(5);
  ASSERT_EQ(world.activeSceneName(), "Multiplayer 1");
  EXPECT_EQ(MatchConfig::seatCount, 4);
  EXPECT_EQ(MatchConfig::mode, GameMode::Local);
  leaveMatch();
  EXPECT_EQ(world.activeSceneIndex(), game::kMenuScene);
  EXPECT_EQ(coins(), 1000);
}

TEST_F(Flows, MenuToSnakeAndLadderAndBack) {
  tap("Canvas/MainMenu/Modes/SnakeLadderMode");
  run(0.3);
  tap("Canvas/MainMenu/Snake Panel/Window/Panel/TwoPlayers");
  step(3);
  ASSERT_EQ(world.activeSceneIndex(), game::kSnakeLadderScene);
  EXPECT_FALSE(MatchConfig::snakeLadderComputer);
  GameObject* win = nullptr;
  world.forEachObject([&](GameObject& o) {
    if (o.name() == "WinPanel") win = &o;
  });
  ASSERT_NE(win, nullptr);
  win->setActive(true);  // as at the end of a game
  step();
  tap(*win->findDescendant("Panel/Exit"));
  step(2);
  EXPECT_EQ(world.activeSceneIndex(), game::kMenuScene);
  EXPECT_TRUE(active("Canvas/MainMenu"));
}

}  // namespace
}  // namespace menutest
