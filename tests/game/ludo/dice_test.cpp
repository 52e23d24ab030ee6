// The dice: the forced third-roll six, sixes in a row, the last value in grey.
#include "tests/game/ludo/MatchFixture.h"

namespace test {
namespace {

using game::Colour;
using game::GameMode;
using game::MatchConfig;
using game::MatchProgress;

class LudoDice : public MatchFixture {};

struct RollCase {
  std::vector<int> fixed;   // what the dice is set to give, roll by roll
  std::vector<int> rolled;  // what it gives
  std::vector<int> sixes;   // the run of sixes after each roll
  std::vector<std::string> notices;
};

TEST_F(LudoDice, ThirdRollSixAndRunsOfSixes) {
  const RollCase cases[] = {
      {{2, 5, 3}, {2, 5, 6}, {0, 0, 1}, {"Ready!", "Ready!", "Ready!"}},
      {{6, 3, 3}, {6, 3, 3}, {1, 0, 0}, {"Ready!", "Ready!", "Ready!"}},
      {{3, 3, 3, 3}, {3, 3, 6, 3}, {0, 0, 1, 0}, {"Ready!", "Ready!", "Ready!", "Ready!"}},
      {{6, 6, 4, 6}, {6, 6, 4, 6}, {1, 2, 0, 1}, {"Ready!", "NICE!", "NICE!", "NICE!"}},
      {{6, 6, 6, 6}, {6, 6, 6, 6}, {1, 2, 0, 1}, {"Ready!", "NICE!", "INVALID!", "INVALID!"}},
  };
  for (const RollCase& c : cases) {
    SetUp();
    start({});
    run(0.6);
    auto& d = dice(1);
    for (size_t i = 0; i < c.fixed.size(); ++i) {
      giveTurn(1);  // Blue rolls each time, whatever its last roll allowed
      d.lowestRoll = d.rollLimit = c.fixed[i];
      d.rollAnimation();
      d.cancelInvoke();  // only the roll is under test here
      EXPECT_EQ(MatchProgress::roll, c.rolled[i]) << "case starting " << c.fixed[0] << ", roll " << i;
      EXPECT_EQ(d.previousRoll, c.rolled[i]);
      EXPECT_EQ(gm().sixesInRow(1), c.sixes[i]) << "roll " << i;
      EXPECT_EQ(notice(), c.notices[i]) << "roll " << i;
    }
    EXPECT_EQ(rollsMade(1), static_cast<int>(c.fixed.size()));
  }
}

TEST_F(LudoDice, SecondSixIsNiceAndAThirdIsVoidAndPassesTheTurn) {
  start({"Local", 2, "Blue"});
  noForcedSix();
  for (int i = 0; i < 3; ++i) finished("Blue", i);
  place("Blue", 3, 2);
  roll(6);
  settle();
  EXPECT_EQ(coin("Blue", 3).square, 8);
  EXPECT_EQ(player(), 1);  // a six rolls again
  roll(6);
  EXPECT_EQ(notice(), "NICE!");
  settle();
  EXPECT_EQ(coin("Blue", 3).square, 14);
  roll(6);
  EXPECT_EQ(notice(), "INVALID!");
  EXPECT_EQ(player(), 1);
  run(0.2);
  EXPECT_EQ(player(), 3);                 // 1 s after the roll
  EXPECT_EQ(coin("Blue", 3).square, 14);  // the void six moved nothing
  EXPECT_EQ(MatchProgress::stepsLeft, 0);
}

TEST_F(LudoDice, RunOfSixesOutlastsAPassedTurn) {
  start({"Local", 2, "Blue"});
  noForcedSix();
  for (int i = 0; i < 3; ++i) finished("Blue", i);
  place("Blue", 3, 73);  // three steps from the centre: a six cannot be used
  roll(6);
  EXPECT_EQ(player(), 3);
  roll(3);
  EXPECT_EQ(player(), 1);
  roll(6);
  EXPECT_EQ(notice(), "NICE!");
  EXPECT_EQ(player(), 3);
  roll(3);
  roll(6);
  EXPECT_EQ(notice(), "INVALID!");
}

TEST_F(LudoDice, RestingDiceShowsItsLastValueInGrey) {
  start({"Local", 2, "Blue"});
  noForcedSix();
  run(0.6);
  engine::SpriteRenderer& up = *dice(1).lastValueFace;
  EXPECT_TRUE(up.enabled);
  EXPECT_EQ(up.color, engine::Color::white());
  EXPECT_FALSE(dice(3).lastValueFace->enabled);  // no roll yet: nothing to show
  roll(4);                                       // wasted: the turn passes at once
  ASSERT_EQ(player(), 3);
  EXPECT_FALSE(diceObject(1).activeSelf());
  EXPECT_TRUE(up.enabled);
  EXPECT_EQ(up.sprite, "dice/classic/4");
  EXPECT_EQ(up.color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(body(1).acceptsTap);  // ready for the seat's next turn
}

TEST_F(LudoDice, SkinIsReadAtEveryUseAndOnlyOneSelectsTheFirst) {
  start({});
  noForcedSix();
  run(0.6);
  auto& d = dice(1);
  for (int skin : {2, 7, 1}) {
    giveTurn(1);
    store.setInt(game::keys::diceSkin, skin);
    d.lowestRoll = d.rollLimit = 5;
    d.rollAnimation();
    d.cancelInvoke();
    auto* face = d.gameObject().child(0)->child(2)->child(2)->getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(face->sprite, skin == 1 ? "dice/classic/5" : "dice/wood/5") << skin;
  }
}

TEST_F(LudoDice, FixedRollNeedsANumberAndAnActiveDice) {
  start({});
  run(0.6);
  engine::GameObject& notANumber = world->createObject("six");
  setup().fixRoll(notANumber);
  EXPECT_EQ(dice(1).lowestRoll, 1);
  EXPECT_EQ(dice(1).rollLimit, 7);
  fixRoll(4);
  EXPECT_EQ(dice(1).lowestRoll, 4);
  EXPECT_EQ(dice(1).rollLimit, 4);
  EXPECT_EQ(dice(3).rollLimit, 7);  // only the active dice
}

// The fixed-roll buttons stay hidden until the speed slider's caption is held for 4 s; a shorter
// hold reveals nothing. Revealed, a tap on one fixes the active dice.
TEST_F(LudoDice, HoldingTheSpeedCaptionFourSecondsRevealsTheFixedRollButtons) {
  start({});
  engine::GameObject* row = world->findByPath("Canvas/FixedRoll");
  engine::GameObject* hold = world->findByPath("Canvas/FixedRollReveal");
  ASSERT_NE(row, nullptr);
  ASSERT_NE(hold, nullptr) << "an offline match has something to hold";
  EXPECT_FALSE(row->activeSelf());
  const auto at = world->screenPointOf(*hold);
  ASSERT_TRUE(at.has_value());
  ASSERT_EQ(world->hitTest(*at).object, hold) << "nothing covers it";
  auto holdFor = [&](double seconds) {
    world->pointerDown(*at);
    run(seconds);
    world->pointerUp(*at);
    run(0.1);
  };
  holdFor(3.5);
  EXPECT_FALSE(row->activeSelf()) << "released too soon";
  holdFor(4.1);
  EXPECT_TRUE(row->activeSelf());
  EXPECT_EQ(world->findByPath("Canvas/FixedRollReveal"), nullptr) << "once per match";
  tap(*world->findByPath("Canvas/FixedRoll/4"));
  EXPECT_EQ(dice(1).lowestRoll, 4);
  EXPECT_EQ(dice(1).rollLimit, 4);
}

}  // namespace
}  // namespace test
