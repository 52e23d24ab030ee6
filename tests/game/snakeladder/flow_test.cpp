// Turns, entering, walking, jumps, the computer's roll and the win, played
// through the real scene.
#include "engine/core/Renderers.h"
#include "game/shell/menu/LocalizationManager.h"
#include "game/shell/menu/LocalizedText.h"
#include "game/snakeladder/SnakeLadderWinPanel.h"
#include "tests/game/snakeladder/SnakeLadderFixture.h"

namespace sltest {
namespace {

TEST_F(snakeLadder, TheGameSpeaksThePlayersLanguage) {
  // The language is static state that outlives the scene. It is set before loading so that the
  // labels start in it, and reset at the end so that later tests do not inherit it.
  game::LocalizationManager::setCurrentLanguage("Portuguese");
  load(true);
  frame();
  EXPECT_EQ(world.findByPath("Canvas/Text3D")->getComponent<engine::Text>()->text, "COBRAS E ESCADAS");
  for (auto* label : world.findObjectsOfType<game::LocalizedText>(true))
    for (const std::string& language : game::LocalizationManager::languages()) {
      auto known = game::LocalizationManager::keys(language);
      // A label whose key is missing from even one language fails here, with the key and the
      // language in the message.
      EXPECT_NE(std::find(known.begin(), known.end(), label->key), known.end())
          << label->key << " in " << language;
    }
  game::LocalizationManager::resetForTests();
}

TEST_F(snakeLadder, AGameCanBeLeftMidwayByItsButtonOrTheBackKey) {
  load(false);
  engine::GameObject* leave = world.findByPath("Canvas/LeavePanel");
  ASSERT_NE(leave, nullptr);
  EXPECT_FALSE(leave->activeSelf());
  world.backKey();
  frame();
  EXPECT_TRUE(leave->activeSelf()) << "the back key asks";
  world.backKey();
  frame();
  EXPECT_FALSE(leave->activeSelf()) << "and a second press takes the question back";
  // click() takes effect at once, so the panel is checked without a frame in between. The back key
  // and the change of scene are given a frame first.
  world.findByPath("Canvas/LeaveButton")->getComponent<engine::Button>()->click();
  EXPECT_TRUE(leave->activeSelf());
  world.findByPath("Canvas/LeavePanel/Panel/No")->getComponent<engine::Button>()->click();
  EXPECT_FALSE(leave->activeSelf());
  world.findByPath("Canvas/LeaveButton")->getComponent<engine::Button>()->click();
  world.findByPath("Canvas/LeavePanel/Panel/Yes")->getComponent<engine::Button>()->click();
  frame();
  EXPECT_EQ(world.activeSceneIndex(), game::kMenuScene);
}

TEST_F(snakeLadder, GameBeginsWithBlueToRoll) {
  // currentPlayer is static and survives a scene, so loading has to set it back to 1.
  game::SnakeLadderTurns::currentPlayer = 2;  // left over from a game Yellow won
  load(false);
  EXPECT_EQ(turn(), 1);
  EXPECT_TRUE(dice(1).gameObject().activeSelf());
  EXPECT_TRUE(dice(1).tappable);
  EXPECT_FALSE(dice(2).gameObject().activeSelf());
  EXPECT_FALSE(token(1).onBoard);
  EXPECT_FALSE(token(2).onBoard);
}

TEST_F(snakeLadder, OnlyAOneEntersAndTheOtherRollsPassTheTurnAfterOneSecond) {
  for (int face = 2; face <= 6; ++face) {
    SCOPED_TRACE(face);
    load(false);
    engine::Vec3 start = token(1).transform().position();
    // The delays in these tests are counted from the time roll() returns. Checking kMargin before
    // and kMargin after the expected moment catches a change that comes too early as well as one
    // that comes too late.
    double t0 = roll(1, face);
    // The sprites are indexed from 0, so face 2 shows faceSprites[1].
    EXPECT_EQ(objects().faceSprites[static_cast<size_t>(face - 1)],
              dice(1).stillFace->getComponent<engine::SpriteRenderer>()->sprite);
    runUntil(t0 + 1.0 - kMargin);
    EXPECT_EQ(turn(), 1);
    runUntil(t0 + 1.0 + kMargin);
    EXPECT_EQ(turn(), 2);
    EXPECT_FALSE(token(1).onBoard);
    EXPECT_EQ(token(1).transform().position(), start);
    // The same count is expected on each pass of the loop, so the log has to start afresh every
    // time round.
    EXPECT_EQ(logged("PlayeChanged."), 1u);
    EXPECT_TRUE(dice(2).tappable);
    EXPECT_FALSE(dice(1).gameObject().activeSelf());
  }
}

TEST_F(snakeLadder, AOneEntersOntoSquareOneSilentlyAndRollsAgain) {
  // The sound is switched on so that the count of 0 steps below shows that entering itself is
  // silent.
  store.setInt(game::keys::sound, 1);
  load(false);
  double t0 = roll(1, 1);
  // The token counts as on the board as soon as the roll is over, before it has come to rest on
  // square 1.
  EXPECT_TRUE(token(1).onBoard);
  ASSERT_TRUE(settle(1));
  EXPECT_EQ(token(1).square, 1);
  EXPECT_EQ(plays("sounds/step"), 0u);
  runUntil(t0 + 1.0 - kMargin);
  // The token is already at rest, but the dice stays locked until the full second has passed.
  EXPECT_FALSE(dice(1).tappable);
  runUntil(t0 + 1.0 + kMargin);
  EXPECT_EQ(turn(), 1);
  EXPECT_TRUE(dice(1).tappable);
  EXPECT_EQ(logged("No Changed."), 1u);
  EXPECT_EQ(logged("PlayeChanged."), 0u);
}

TEST_F(snakeLadder, TurnOnTheBoardDependsOnTheRoll) {
  struct Case {
    int from, face, lands;
    double delay;
    int next;
  };
  // A plain move holds the turn for 1.4 s, while a six or a lost roll takes 1.0 s. From 5 a six
  // gives 11 and a two gives 7; from 97 a four would give 101, so the token stays.
  const Case cases[] = {
      {5, 6, 11, 1.0, 1},   // a six rolls again
      {5, 2, 7, 1.4, 2},    // any other roll passes the turn
      {97, 4, 97, 1.0, 2},  // past 100: nothing moves, the roll is lost
  };
  for (const Case& c : cases) {
    // The trace number joins the start and the face: 5 and 6 give 56, 97 and 4 give 974.
    SCOPED_TRACE(c.from * 10 + c.face);
    load(false);
    place(1, c.from);
    double t0 = roll(1, c.face);
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(token(1).square, c.lands);
    runUntil(t0 + c.delay - kMargin);
    EXPECT_EQ(turn(), 1);
    EXPECT_FALSE(dice(1).tappable);
    runUntil(t0 + c.delay + kMargin);
    EXPECT_EQ(turn(), c.next);
    EXPECT_TRUE(dice(c.next).tappable);
    // Checked again after the delay, because a late move must not follow the change of turn.
    EXPECT_EQ(token(1).square, c.lands);
  }
}

TEST_F(snakeLadder, ExactHundredWinsAndShowsThePanelAfterOneSecond) {
  struct Case {
    int player, from, face;
    const char* text;
  };
  // 97 + 3 and 94 + 6 both make exactly 100. The second win uses a six on purpose of the rule that
  // a six otherwise rolls again.
  const Case cases[] = {{1, 97, 3, "PLAYER BLUE WINS!"}, {2, 94, 6, "PLAYER YELLOW WINS!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    load(false);
    place(c.player, c.from);
    // A loaded game begins with Blue, so Yellow can win only after the turn has been passed on.
    if (c.player == 2) giveTurnToYellow();
    double t0 = roll(c.player, c.face);
    runUntil(t0 + 1.0 - kMargin);
    EXPECT_FALSE(objects().winPanel->activeSelf());
    runUntil(t0 + 1.0 + kMargin);
    ASSERT_TRUE(objects().winPanel->activeSelf());
    EXPECT_EQ(world.findByPath("Canvas/WinPanel/Panel/WinText")->getComponent<engine::Text>()->text, c.text);
    EXPECT_EQ(game::SnakeLadderWinPanel::winner, c.player);
    // Three seconds is longer than both turn delays, 1.0 s and 1.4 s, so a change of turn or an
    // extra roll would have shown by then.
    run(3);
    EXPECT_EQ(token(c.player).square, 100);
    EXPECT_TRUE(token(c.player).isResting());
    EXPECT_EQ(turn(), c.player) << "a win changes no turn, a six gives no extra roll";
    EXPECT_FALSE(dice(c.player).tappable);
    // 3 - player names the opponent: 1 gives 2 and 2 gives 1.
    EXPECT_FALSE(dice(3 - c.player).gameObject().activeSelf());
  }
  load(false);  // the next game begins with Blue again
  EXPECT_EQ(turn(), 1);
  EXPECT_FALSE(objects().winPanel->activeSelf());
}

TEST_F(snakeLadder, WinPanelButtonsLeadToTheMenu) {
  for (const char* b : {"Canvas/WinPanel/Panel/NewGame", "Canvas/WinPanel/Panel/Exit"}) {
    SCOPED_TRACE(b);
    load(false);
    place(1, 99);  // kept on the snake's head by a life earlier
    roll(1, 1);
    // The panel opens 1 s after the winning move, so 1.1 s is just enough for its buttons to be
    // there.
    run(1.1);
    ASSERT_TRUE(objects().winPanel->activeSelf());
    tapButton(b);
    EXPECT_EQ(world.activeSceneIndex(), game::kMenuScene);
  }
}

TEST_F(snakeLadder, LaddersAndSnakesAreTakenOnlyWhenStoppedOn) {
  struct Case {
    int from, face, end;
  };
  const Case cases[] = {
      {2, 2, 25},   // the foot of the ladder 4 -> 25
      {2, 3, 5},    // over it
      {25, 2, 5},   // the head of the snake 27 -> 5
      {25, 3, 28},  // over it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from * 10 + c.face);
    load(false);
    place(1, c.from);
    roll(1, c.face);
    // A jump is over by the time the token rests, so isJumping() has to be sampled while waiting
    // and remembered here.
    bool jumped = false;
    ASSERT_TRUE(runUntilTrue([&] {
      jumped = jumped || token(1).isJumping();
      return token(1).isResting();
    }));
    EXPECT_EQ(token(1).square, c.end);
    // A jump is expected just when the final square differs from the plain sum: 2 + 2 = 4 ends on
    // 25, but 2 + 3 = 5 stays on 5.
    EXPECT_EQ(jumped, c.end != c.from + c.face);
    EXPECT_EQ(token(1).transform().position(), square(c.end).transform().position());
  }
}

TEST_F(snakeLadder, ChainedJumpEndsLongBeforeTheTokenMayMoveAgain) {
  store.setInt(game::keys::sound, 1);
  load(false);
  place(1, 60);
  double t0 = roll(1, 6);  // 66, down the snake to 42, up the ladder to 63
  ASSERT_TRUE(settle(1));
  double walked = world.time() - t0;
  EXPECT_EQ(token(1).square, 63);
  // If this chain took longer than the 1 s after which a six unlocks the dice, a new roll could
  // start while the token was still moving.
  EXPECT_LT(walked, 1.0) << "a six lets the same token roll again 1 s after its move";
  EXPECT_EQ(plays("sounds/step"), 8u);  // six squares and two landings
  // The cut belongs to the snake 66 -> 42 and the sweep to the ladder 42 -> 63. "efsdf" is logged
  // once for each of the two jumps, "playsound." once for each step sound.
  EXPECT_EQ(plays("sounds/cut"), 1u);
  EXPECT_EQ(plays("sounds/sweep"), 1u);
  EXPECT_EQ(logged("efsdf"), 2u);
  EXPECT_EQ(logged("playsound."), 8u);
}

TEST_F(snakeLadder, ComputerRollsHalfASecondAfterEachOfItsTurnsBegins) {
  store.setInt(game::keys::sound, 1);
  load(true);
  // The argument is the face that the computer will roll, here a 1, and the result is the time its
  // turn begins.
  double begins = giveTurnToYellow(1);
  runUntil(begins + 0.5 - kMargin);
  EXPECT_TRUE(dice(2).tappable);
  EXPECT_EQ(plays("sounds/dice"), 1u);  // Blue's roll only
  runUntil(begins + 0.5 + kMargin);
  EXPECT_FALSE(dice(2).tappable);
  EXPECT_EQ(plays("sounds/dice"), 2u);
  // its entering 1 gives it another roll, which it takes by itself too
  double t1 = waitForMove(2);
  EXPECT_TRUE(token(2).onBoard);
  // The next face must be set before the computer rolls by itself, 1.5 s after t1: 1 s until the
  // dice unlocks and 0.5 s of its own delay.
  forceNextRoll(3);
  runUntil(t1 + 1.0 + 0.5 + kMargin);
  EXPECT_EQ(plays("sounds/dice"), 3u);
  double t2 = waitForMove(2);
  ASSERT_TRUE(settle(2));
  EXPECT_EQ(token(2).square, 25);  // 1 + 3 = 4, the foot of the ladder to 25
  runUntil(t2 + 1.4 + kMargin);
  EXPECT_EQ(turn(), 1);
  // Two seconds is well past the computer's half second, so an automatic roll for Blue would have
  // made the dice untappable.
  run(2);
  EXPECT_TRUE(dice(1).tappable) << "Blue's dice waits for the person";
}

TEST_F(snakeLadder, PersonsTapOnTheComputersDiceLeavesItsDelayedTapNothingToDo) {
  store.setInt(game::keys::sound, 1);
  load(true);
  double begins = giveTurnToYellow();
  runUntil(begins + 0.2);
  // A 2 cannot enter the board, so this roll ends Yellow's turn after 1 s. The tap comes 0.2 s
  // into the turn, ahead of the computer's own at 0.5 s.
  forceNextRoll(2);
  tap(dice(2).gameObject());
  runUntil(begins + 0.5 + kMargin);
  EXPECT_EQ(plays("sounds/dice"), 2u) << "Blue's roll and the person's; the delayed tap rolls nothing";
  double t0 = waitForMove(2);
  runUntil(t0 + 1.0 + kMargin);
  EXPECT_EQ(turn(), 1);
  // Counted again once the turn is back with Blue, in case the delayed tap took effect later on.
  EXPECT_EQ(plays("sounds/dice"), 2u);
}

TEST_F(snakeLadder, InATwoPersonGameYellowsDiceWaitsForATap) {
  load(false);
  double begins = giveTurnToYellow();
  // Three seconds is six times the computer's delay, so a dice that still shows its face and takes
  // a tap was not rolled automatically.
  runUntil(begins + 3);
  EXPECT_TRUE(dice(2).tappable);
  EXPECT_TRUE(dice(2).stillFace->activeSelf());
  EXPECT_FALSE(dice(2).rollAnimation->activeSelf());
}

}  // namespace
}  // namespace sltest
