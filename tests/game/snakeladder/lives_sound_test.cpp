// Lives in games against the computer, the advert panel, the sound switch
// and the sounds a walk plays.
#include <optional>

#include "tests/game/snakeladder/SnakeLadderFixture.h"

namespace sltest {
namespace {

namespace keys = game::keys;

// The object must carry a Text component itself, as its children are not searched.
std::string textOf(engine::GameObject& obj) { return obj.getComponent<engine::Text>()->text; }

// A roll of 2 from 25 ends on 27, the snake's head. Against the computer a life is spent there,
// the token stays, and the slide's sound is not heard.
TEST_F(snakeLadder, LifeKeepsPlayerOneOnTheSnakesHeadAgainstTheComputer) {
  store.setInt(keys::sound, 1);
  // Stored before load(), because the label is expected to show the count as soon as the scene has
  // started.
  store.setInt(keys::lives, 3);
  load(true);
  EXPECT_EQ(objects().livesText->text, "3");
  place(1, 25);
  roll(1, 2);  // stops on the snake 27 -> 5
  auto& notice = *objects().lifeUsedNotice;
  ASSERT_TRUE(runUntilTrue([&] { return notice.activeSelf(); }, 2));
  double shown = world.time();
  EXPECT_EQ(textOf(*notice.child(0)), "Life Used! 2left");
  EXPECT_EQ(store.getInt(keys::lives), 2);
  EXPECT_EQ(objects().livesText->text, "2");
  // Leaves time for a slide to begin if the life had not held the token; the square and the exact
  // position are checked after it.
  run(0.5);
  EXPECT_TRUE(token(1).isResting());
  EXPECT_EQ(token(1).square, 27);
  EXPECT_EQ(token(1).transform().position(), square(27).transform().position());
  EXPECT_EQ(plays("sounds/cut"), 0u);
  EXPECT_EQ(plays("sounds/step"), 3u);  // two squares and the saving
  // The notice stays for 4 s from the moment it was first seen, checked 0.03 s before and after
  // that time.
  runUntil(shown + 4.0 - kMargin);
  EXPECT_TRUE(notice.activeSelf());
  runUntil(shown + 4.0 + kMargin);
  EXPECT_FALSE(notice.activeSelf());
}

TEST_F(snakeLadder, NoLifeIsUsedByPlayerTwoInATwoPersonGameOrWithNoneLeft) {
  struct Case {
    bool computer;
    int player;
    int lives;
  };
  // In turn: the computer's own token, each person in a two-person game, and a person against the
  // computer with no life left. All four slide from 27 to 5 and leave the stored count as it was.
  const Case cases[] = {{true, 2, 3}, {false, 1, 3}, {false, 2, 3}, {true, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "computer " << c.computer << " player " << c.player << " lives " << c.lives);
    store.setInt(keys::sound, 1);
    store.setInt(keys::lives, c.lives);
    load(c.computer);
    place(c.player, 25);
    if (c.player == 2) {
      // Yellow can roll only after Blue's turn has passed. Against the computer the seeded 2 is
      // then rolled without a tap, so the test just waits; in a two-person game Yellow's dice must
      // be tapped.
      giveTurnToYellow(2);
      if (c.computer)
        waitForMove(2);
      else
        roll(2, 2);
    } else {
      roll(1, 2);
    }
    ASSERT_TRUE(settle(c.player));
    EXPECT_EQ(token(c.player).square, 5);
    EXPECT_EQ(store.getInt(keys::lives), c.lives);
    EXPECT_FALSE(objects().lifeUsedNotice->activeSelf());
    EXPECT_EQ(plays("sounds/cut"), 1u);
  }
}

// WATCH stands for the house advert: watched for its seconds, closing it earns a life; closed
// sooner (the back key), nothing.
TEST_F(snakeLadder, LivesWidgetShowsOnlyAgainstTheComputerAndAWatchedAdvertEarnsALife) {
  store.setInt(keys::lives, 2);
  load(false);
  EXPECT_FALSE(ui("Canvas/Lives").activeSelf());

  load(true);
  ASSERT_TRUE(ui("Canvas/Lives").activeInHierarchy());
  EXPECT_EQ(textOf(ui("Canvas/Lives/Heart/PlusIconText")), "2");
  EXPECT_FALSE(objects().addLifeButton->activeSelf());
  tapButton("Canvas/Lives/PlusIcon");
  ASSERT_TRUE(objects().addLifeButton->activeSelf());
  // the open panel takes every tap, the dice's too
  auto at = world.screenPointOf(dice(1).gameObject());
  EXPECT_TRUE(world.hitTest(*at).ui);
  tapButton("Canvas/AddPlusIcon/Panel/WatchButton");
  EXPECT_FALSE(objects().addLifeButton->activeSelf());
  engine::GameObject& advert = ui("Canvas/HouseAdvert");
  ASSERT_TRUE(advert.activeSelf());
  EXPECT_FALSE(ui("Canvas/HouseAdvert/Panel/Close").activeSelf()) << "it is watched first";
  EXPECT_FALSE(textOf(ui("Canvas/HouseAdvert/Panel/Title")).empty()) << "one of the maker's games";
  // Two seconds is short of the advert's time, so the back key closes it and the count stays at 2.
  run(2);
  world.backKey();
  frame();
  EXPECT_FALSE(advert.activeSelf());
  EXPECT_EQ(store.getInt(keys::lives), 2) << "closed before it was watched";

  tapButton("Canvas/Lives/PlusIcon");
  tapButton("Canvas/AddPlusIcon/Panel/WatchButton");
  // The Close button comes about 5 s after the advert opens: still hidden after 4.9 s, there 0.2 s
  // later. The life is added when it is tapped, taking 2 to 3.
  run(4.9);
  EXPECT_FALSE(ui("Canvas/HouseAdvert/Panel/Close").activeSelf());
  run(0.2);
  ASSERT_TRUE(ui("Canvas/HouseAdvert/Panel/Close").activeSelf());
  tapButton("Canvas/HouseAdvert/Panel/Close");
  EXPECT_FALSE(advert.activeSelf());
  EXPECT_EQ(store.getInt(keys::lives), 3);
  EXPECT_EQ(textOf(ui("Canvas/Lives/Heart/PlusIconText")), "3");

  // the panel's own way out earns nothing
  tapButton("Canvas/Lives/PlusIcon");
  tapButton("Canvas/AddPlusIcon/Panel/CloseButton");
  EXPECT_FALSE(objects().addLifeButton->activeSelf());
  EXPECT_EQ(store.getInt(keys::lives), 3);
  // roll() also checks that its tap lands on the dice, so it would fail if the closed panel still
  // covered them.
  roll(1, 3);  // the dice answers again
}

TEST_F(snakeLadder, SoundButtonSwitchesTheStoredSoundAndItsFaces) {
  struct Case {
    std::optional<int> stored;
    bool showsOn;
    int afterTap;
  };
  // A value other than 0 shows as on, and a missing key shows as off. A tap writes 0 or 1, so a
  // stored 2 becomes 0 and is not kept.
  const Case cases[] = {{1, true, 0}, {0, false, 1}, {2, true, 0}, {std::nullopt, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or(-1));
    if (c.stored)
      store.setInt(keys::sound, *c.stored);
    else
      store.deleteKey(keys::sound);
    load(false);
    EXPECT_EQ(ui("Canvas/SoundButton/On").activeSelf(), c.showsOn);
    EXPECT_EQ(ui("Canvas/SoundButton/Off").activeSelf(), !c.showsOn);
    tapButton("Canvas/SoundButton");
    EXPECT_EQ(store.getInt(keys::sound), c.afterTap);
    EXPECT_EQ(ui("Canvas/SoundButton/On").activeSelf(), c.afterTap != 0);
    EXPECT_EQ(ui("Canvas/SoundButton/Off").activeSelf(), c.afterTap == 0);
  }
}

TEST_F(snakeLadder, EachSquareOfAWalkPlaysOneStep) {
  store.setInt(keys::sound, 1);
  struct Case {
    int face;
    size_t steps;
    int end;
  };
  // From square 5 a 1 ends on 6 after one step and a 6 ends on 11 after six. load() clears the
  // recorded sounds and log, so each case counts from zero.
  for (const Case& c : {Case{1, 1, 6}, Case{6, 6, 11}}) {
    SCOPED_TRACE(c.face);
    load(false);
    place(1, 5);
    roll(1, c.face);
    EXPECT_EQ(plays("sounds/dice"), 1u);
    // the last step sounds as the token reaches its square
    ASSERT_TRUE(runUntilTrue([&] { return plays("sounds/step") == c.steps; }, 2));
    EXPECT_EQ(token(1).transform().position(), square(c.end).transform().position());
    ASSERT_TRUE(settle(1));
    // Counted again once the token rests, so that a step played late would show up.
    EXPECT_EQ(plays("sounds/step"), c.steps);
    EXPECT_EQ(logged("playsound."), c.steps);
  }
}

TEST_F(snakeLadder, WithTheSoundOffNothingPlaysButJumpsAndLivesStillWork) {
  // Both values must stay silent, although the sound button shows a stored 2 as on: playing asks
  // for exactly 1.
  for (int stored : {0, 2}) {
    SCOPED_TRACE(stored);
    store.setInt(keys::sound, stored);
    store.setInt(keys::lives, 1);
    load(true);
    place(1, 2);
    roll(1, 2);  // the ladder 4 -> 25
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(token(1).square, 25);
    run(1.5);  // the computer's turn passes by: it has not entered
    forceNextRoll(2);
    // The turn alone is not enough, because roll() taps at once and the dice must already accept
    // it.
    ASSERT_TRUE(runUntilTrue([&] { return turn() == 1 && dice(1).tappable; }, 4));
    roll(1, 2);  // the snake 27 -> 5, held off by the last life
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(token(1).square, 27);
    EXPECT_EQ(store.getInt(keys::lives), 0);
    // load() emptied the recorder, so this covers every sound since the scene started, the dice
    // and the jumps included.
    EXPECT_TRUE(audio.events.empty());
    EXPECT_EQ(logged("playsound."), 0u);
    EXPECT_EQ(logged("efsdf"), 0u);
  }
}

}  // namespace
}  // namespace sltest
