// Captures, safe squares, spreading and drawing order.
#include "game/ludo/SafeSquare.h"
#include "tests/game/ludo/MatchFixture.h"

namespace test {
namespace {

using game::Colour;
using game::GameMode;
using game::MatchConfig;
using game::MatchProgress;

// Places tokens on the board, lets a seat roll and checks who is sent home, who rolls next, and
// where and in what order the tokens are drawn. Placing a token sets only its fields and position,
// so a short run must follow before the safe squares list it. The colour given to start is the one
// that rolls in the tests that roll. Waiting for a move to end and waiting for the turn to pass
// are separate steps here.
class LudoCaptures : public MatchFixture {
 protected:
  // For star squares only: the first child must exist and carry a SafeSquare, as both are
  // dereferenced directly.
  game::SafeSquare& starOn(int square) {
    return *gm().squares[square]->child(0)->getComponent<game::SafeSquare>();
  }
  // Unlike the fixture's settle, this does not wait for a pending turn change, so a test can still
  // see whether one was cancelled.
  void moveOver() {
    runUntil(
        [&] {
          return !gm().isInvoking("AutoMave") && !gm().isInvoking("movef") && MatchProgress::stepsLeft == 0;
        },
        10);
  }
};

TEST_F(LudoCaptures, LandingOnAnOpponentSendsItHomeAndRollsAgain) {
  for (bool justMoved : {false, true}) {
    SCOPED_TRACE(justMoved ? "the victim moved there in its own turn just before" : "plain");
    SetUp();
    start({"Local", 4, "Red"});
    noForcedSix();
    place("Red", 0, 42);
    if (justMoved) {
      place("Blue", 1, 43);
      giveTurn(1);
      roll(2);  // Blue's lone token walks on to 45
      settle();
      ASSERT_EQ(coin("Blue", 1).square, 45);
      roll(3);  // Yellow and Green have nothing out
      roll(3);
      ASSERT_EQ(player(), 4);
    } else {
      place("Blue", 1, 45);
    }
    const engine::Vec3 yardSpot = coin("Blue", 1).yardSpot;
    std::vector<int> back;
    auto record = [&] {
      int sq = coin("Blue", 1).square;
      if (back.empty() || back.back() != sq) back.push_back(sq);
    };
    record();
    roll(3);
    moveOver();
    for (int i = 0; i < 6; ++i) {
      record();
      world->step(kFrame);
    }
    EXPECT_EQ(notice(), "CUT!");
    EXPECT_FALSE(coin("Blue", 1).outOfYard);
    EXPECT_FALSE(model().token(1, 1).outOfYard);
    EXPECT_FALSE(gm().isInvoking("PlayerChange"));  // the move passes no turn
    EXPECT_GE(audio.playCount("sounds/cut"), 1u);
    runUntil(
        [&] {
          record();
          return !coin("Blue", 1).isInvoking("GobackAnim");
        },
        5);
    record();
    EXPECT_EQ(back, (std::vector<int>{45, 44, 43, 42, 41, 40, 39}));
    EXPECT_EQ(token("Blue", 1).transform().localPosition().xy(), yardSpot.xy());
    EXPECT_EQ(player(), 4);  // Red rolls again
    EXPECT_TRUE(diceWaiting(4));
    EXPECT_EQ(coin("Red", 0).square, 45);
  }
}

// The match decides a capture from where its tokens stand, not from where their pictures
// happen to be drawn: a picture moved off its square is still captured there, and a picture
// drawn over the landing square of a token that stands elsewhere is not.
TEST_F(LudoCaptures, CapturesFollowTheMatchNotWhereThePicturesStand) {
  start({"Local", 4, "Red"});
  noForcedSix();
  place("Blue", 1, 45);  // on 45 in the match...
  place("Green", 0, 30);
  token("Blue", 1).transform().setPosition(board::squarePosition(20));   // ...drawn on 20
  token("Green", 0).transform().setPosition(board::squarePosition(45));  // drawn where Red stops
  place("Red", 0, 42);
  run(0.1);
  roll(3);
  moveOver();
  run(0.1);
  EXPECT_EQ(notice(), "CUT!");
  EXPECT_FALSE(coin("Blue", 1).outOfYard) << "sent home from the square the match has it on";
  EXPECT_TRUE(coin("Green", 0).outOfYard) << "a picture over the square is no token there";
  EXPECT_EQ(model().token(3, 0).square, 30);
  EXPECT_EQ(player(), 4);  // the capture's bonus roll
  EXPECT_TRUE(diceWaiting(4));
}

// A token sent home walks back over the squares between and captures nothing it passes, even
// once its own seat holds the turn (overlaps seen on the way once sent the tokens there home).
TEST_F(LudoCaptures, ATokenSentHomeCapturesNothingOnItsWayBack) {
  start({"Local", 2, "Red"});  // Yellow and Red; Red rolls first
  noForcedSix();
  place("Yellow", 0, 50);
  place("Red", 0, 47);
  place("Red", 1, 5);  // on Yellow's way back from 50 to its start square, 1
  run(0.1);
  roll(3);
  tap(token("Red", 0));  // onto 50: Yellow's token is sent home
  ASSERT_TRUE(runUntil([&] { return !coin("Yellow", 0).outOfYard; }, 3)) << "no capture";
  roll(1);  // the capture's bonus roll
  tap(token("Red", 0));
  ASSERT_TRUE(runUntil([&] { return player() == 2; }, 3)) << "the turn passes to Yellow";
  ASSERT_TRUE(coin("Yellow", 0).isInvoking("GobackAnim")) << "Yellow is still on its way home";
  runUntil([&] { return !coin("Yellow", 0).isInvoking("GobackAnim"); }, 5);
  run(0.2);
  EXPECT_TRUE(coin("Red", 1).outOfYard);
  EXPECT_EQ(coin("Red", 1).square, 5);
  EXPECT_EQ(model().token(4, 1).square, 5);
  EXPECT_EQ(player(), 2);
}

TEST_F(LudoCaptures, NoCaptureOnASafeSquareTheTokensSpreadInstead) {
  start({"Local", 4, "Red"});
  noForcedSix();
  place("Blue", 1, 48);
  place("Red", 0, 45);
  // Lets the star on 48 list Blue before Red arrives, which fixes the arrival order checked below.
  run(0.1);
  roll(3);
  moveOver();
  // Time for the pending turn change to happen.
  run(0.7);
  EXPECT_TRUE(coin("Blue", 1).outOfYard);
  EXPECT_EQ(player(), 1);  // an ordinary move: the turn passes
  game::SafeSquare& safe = starOn(48);
  ASSERT_EQ(safe.tokensHere.size(), 2u);
  EXPECT_EQ(safe.tokensHere[0].get(), &token("Blue", 1));  // in arrival order
  const engine::Vec3 at = board::squarePosition(48);
  // The first token to arrive stands one spread step from the centre and the second two steps.
  EXPECT_EQ(token("Blue", 1).transform().position().xy(), (at + safe.spreadStep * 1).xy());
  EXPECT_EQ(token("Red", 0).transform().position().xy(), (at + safe.spreadStep * 2).xy());
  EXPECT_EQ(token("Blue", 1).getComponent<engine::SpriteRenderer>()->sortingOrder, 11);
  EXPECT_EQ(token("Red", 0).getComponent<engine::SpriteRenderer>()->sortingOrder, 10);
  EXPECT_TRUE(coin("Blue", 1).onSafeSquare);
  EXPECT_TRUE(coin("Red", 0).onSafeSquare);
}

TEST_F(LudoCaptures, SpreadOrderAndLeavingASafeSquare) {
  start({"Local", 4, "Yellow"});
  noForcedSix();
  for (int i = 0; i < 4; ++i) place("Blue", i, 22);
  run(0.1);
  game::SafeSquare& safe = starOn(22);
  ASSERT_EQ(safe.tokensHere.size(), 4u);
  std::vector<int> orders;
  for (int i = 0; i < 4; ++i)
    orders.push_back(token("Blue", i).getComponent<engine::SpriteRenderer>()->sortingOrder);
  // Earlier arrivals are drawn in front, and the gaps are uneven: 11, 10, 5, 3.
  EXPECT_EQ(orders, (std::vector<int>{11, 10, 5, 3}));
  const engine::Vec3 at = board::squarePosition(22);
  // Token 3 is the farthest out, four steps from the centre, and even it must stay within half a
  // cell.
  for (int i = 0; i < 4; ++i) {
    engine::Vec2 p = token("Blue", i).transform().position().xy();
    EXPECT_EQ(p, (at + safe.spreadStep * static_cast<float>(i + 1)).xy());
    EXPECT_LT((p - at.xy()).length(), board::kCell / 2);  // still on the square
  }
  // one leaves: the rest close up from the square's centre
  token("Blue", 0).transform().setPosition(board::squarePosition(30));
  // Only the transform was moved, and the token's own square still says 22, so the star has to
  // notice the leaving by position.
  run(0.1);
  ASSERT_EQ(safe.tokensHere.size(), 3u);
  EXPECT_FALSE(coin("Blue", 0).onSafeSquare);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(token("Blue", i + 1).transform().position().xy(),
              (at + safe.spreadStep * static_cast<float>(i)).xy());
}

struct NoCaptureCase {
  const char* name;
  const char* other;  // the colour already on the board
  int otherSquare, from, roll;
};

// 42 + 4 = 46 steps over Blue on 44, and 42 + 3 = 45 lands beside a Red token. Neither sends
// anyone home nor gives another roll.
TEST_F(LudoCaptures, PassingOverAnOpponentOrJoiningOwnColourCapturesNothing) {
  const NoCaptureCase cases[] = {
      {"passing over a Blue token", "Blue", 44, 42, 4},
      {"joining another Red token", "Red", 45, 42, 3},
  };
  for (const NoCaptureCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    start({"Local", 4, "Red"});
    noForcedSix();
    // Index 1 keeps this token apart from the mover, Red's token 0, when both are Red.
    place(c.other, 1, c.otherSquare);
    place("Red", 0, c.from);
    roll(c.roll);
    if (game::ludo::markOf(token("Red", 0)) == 1) tap(token("Red", 0));  // two Red candidates: choose
    moveOver();
    run(0.7);
    EXPECT_TRUE(coin(c.other, 1).outOfYard);
    EXPECT_EQ(coin(c.other, 1).square, c.otherSquare);
    EXPECT_EQ(coin("Red", 0).square, c.from + c.roll);
    EXPECT_EQ(player(), 1);  // no bonus roll
  }
}

TEST_F(LudoCaptures, ARollBringsTheCurrentSeatsTokensOnSafeSquaresToTheFront) {
  start({"Local", 4, "Blue"});
  noForcedSix();
  place("Blue", 0, 9);
  place("Green", 0, 9);
  place("Red", 0, 35);
  // The tokens must be listed on their safe squares before the roll, which works through those
  // lists.
  run(0.1);
  roll(5);
  // Blue has the turn, so of the two tokens sharing square 9 only its own comes forward, to -0.1.
  EXPECT_FLOAT_EQ(token("Blue", 0).transform().localPosition().z, -0.1f);
  EXPECT_FLOAT_EQ(token("Green", 0).transform().localPosition().z, 0.0f);
  EXPECT_FLOAT_EQ(token("Red", 0).transform().localPosition().z, 0.0f);  // alone, but listed all the same
}

TEST_F(LudoCaptures, TheTokenLowerOnTheBoardIsDrawnInFront) {
  start({"Local", 4, "Yellow"});  // the view is not turned: "Top" is straight up
  place("Blue", 0, 20);
  place("Green", 0, 20);
  // Moves only the transform, so the two tokens differ in height alone while both still count as
  // on square 20.
  token("Green", 0).transform().setPosition(board::squarePosition(20) - engine::Vec3{0, 0.05f, 0});
  run(0.1);
  int blue = token("Blue", 0).getComponent<engine::SpriteRenderer>()->sortingOrder;
  int green = token("Green", 0).getComponent<engine::SpriteRenderer>()->sortingOrder;
  EXPECT_EQ(green, blue + 1);
  EXPECT_TRUE(coin("Blue", 0).outOfYard);  // neither is the current seat's: no capture
  EXPECT_TRUE(coin("Green", 0).outOfYard);
}

TEST_F(LudoCaptures, SquareOneIsSafeAndAWalkBackFromItGoesRoundTheRing) {
  start({"Local", 4, "Green"});
  noForcedSix();
  place("Yellow", 0, 1);
  place("Green", 0, 50);
  // 50 + 3 = 53 goes past the ring's last square, 52, and becomes 1. The number 53 itself is the
  // start of Yellow's home column, where Green must not end up.
  roll(3);
  moveOver();
  run(0.7);
  EXPECT_TRUE(coin("Yellow", 0).outOfYard);  // no capture on square 1
  EXPECT_EQ(coin("Green", 0).square, 1);
  // sent back from square 1 all the same, a token walks on from 52, never to square 0
  const engine::Vec3 yardSpot = coin("Yellow", 0).yardSpot;
  // The first step back happens inside this call: the square is 52 before any frame has run.
  coin("Yellow", 0).goBack();
  EXPECT_EQ(coin("Yellow", 0).square, 52);
  runUntil([&] { return !coin("Yellow", 0).isInvoking("GobackAnim"); }, 10);
  EXPECT_EQ(token("Yellow", 0).transform().localPosition().xy(), yardSpot.xy());
  // The square keeps its last value once the token is home, so outOfYard, not the square, tells
  // that it is in the yard.
  EXPECT_EQ(coin("Yellow", 0).square, 52);
  EXPECT_FALSE(coin("Yellow", 0).outOfYard);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// A capture, a token home and a six buzz the device, each its own length, while the vibration
// switch is on; with it off nothing buzzes, whatever the sound switch says.
TEST_F(LudoCaptures, ACaptureATokenHomeAndASixBuzzWhileTheVibrationSwitchIsOn) {
  using std::chrono::milliseconds;
  for (int vibration : {1, 0}) {
    SCOPED_TRACE(vibration ? "vibration on" : "vibration off");
    SetUp();
    store.setInt(game::keys::vibration, vibration);
    start({"Local", 4, "Red"});
    noForcedSix();
    place("Red", 0, 42);
    place("Blue", 1, 45);
    place("Red", 1, 67);  // three steps from Red's centre, 70
    roll(3);
    tap(token("Red", 0));  // onto Blue's token
    moveOver();
    ASSERT_TRUE(runUntil([&] { return !coin("Blue", 1).outOfYard; }, 5));
    roll(3);  // the capture's bonus roll
    tap(token("Red", 1));
    moveOver();
    ASSERT_EQ(coin("Red", 1).homeStepsLeft, -1);
    roll(6);  // the centre's bonus roll
    const std::vector<milliseconds> felt =
        vibration ? std::vector{milliseconds(150), milliseconds(80), milliseconds(40)}
                  : std::vector<milliseconds>{};
    EXPECT_EQ(platform->vibrations, felt);
  }
}

}  // namespace
}  // namespace test
