// The spin wheel with a fixed random source: its motion, payout and sounds,
// once a day, and the countdown's values.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Physics.h"
#include "game/economy/SpinCountdown.h"
#include "game/economy/SpinPanel.h"
#include "game/economy/SpinPointer.h"
#include "tests/game/profile/MenuTestWorld.h"

namespace {

namespace keys = game::keys;
using menutest::localTime;

// The index k fixes a sector's place, k x 45 degrees clockwise from the top, and the name doubles
// as the amount the tests read back with std::stoi. "BETTER LUCK" stands at 135 and at 315
// degrees, so the name alone does not tell those two sectors apart.
const std::vector<std::string> kSectors = {"100", "500",  "50",  "BETTER LUCK",
                                           "250", "1000", "150", "BETTER LUCK"};

// These pointers own nothing: the world creates the objects and makeWheel sets the pointers anew.
// A test that destroys panelObj inside a loop must therefore call makeWheel again before it uses
// them.
struct Spin : menutest::MenuTestWorld {
  engine::GameObject* panelObj = nullptr;
  game::SpinPanel* panel = nullptr;
  engine::GameObject* wheel = nullptr;
  engine::GameObject* pointer = nullptr;
  engine::GameObject* countdown = nullptr;
  engine::GameObject* back = nullptr;
  engine::GameObject* reward = nullptr;
  engine::Text* rewardText = nullptr;

  void SetUp() override {
    MenuTestWorld::SetUp();
    makeMenuBasics();
  }

  // The panel's shape: 0 wheel, 1 pointer, 2 countdown (its child 1 the text), 3 back
  // button, 4 reward panel (its child 3 the reward text). Sectors lie on a ring of
  // radius 3, sector k centred k x 45 degrees clockwise from the top.
  void makeWheel(const std::vector<std::string>& names) {
    // Children get their index from the order of creation, so the objects made below with &p as
    // parent must keep their order.
    auto& p = world.createObject("SpinPanel");
    panel = &p.addComponent<game::SpinPanel>();
    panel->stopDrag = 0.05f;
    wheel = &world.createObject("Wheel", &p);
    for (size_t k = 0; k < names.size(); ++k) {
      auto& sector = world.createObject(names[k], wheel);
      // Sine for x and cosine for y start the ring at the top and run it clockwise: k = 2 gives 90
      // degrees and the position (3, 0), the right-hand side.
      float a = static_cast<float>(k) * 45.0f * 3.14159265f / 180.0f;
      sector.transform().setLocalPosition({3 * std::sin(a), 3 * std::cos(a), 0});
      sector.setTag("Rewarded");
      // Neighbouring centres lie 2 x 3 x sin(22.5 degrees) = 2.30 apart, less than two radii, 2.4.
      // With the pointer's own 0.1, a sector touches the pointer up to about 25 degrees from the
      // top, so two touch it at once when the nearer one is about 20 degrees or more away.
      engine::TriggerArea::circle(sector,
                                  1.2f);  // neighbours overlap: some sector is always under the pointer
    }
    // A child of the panel and not of the wheel, so it stays at the top of the ring while the
    // sectors turn past it.
    pointer = &world.createObject("Pointer", &p);
    pointer->transform().setLocalPosition({0, 3, 0});
    engine::TriggerArea::circle(*pointer, 0.1f);
    pointer->addComponent<game::SpinPointer>();
    countdown = &world.createObject("Countdown", &p);
    countdown->addComponent<game::SpinCountdown>();
    // The cover takes index 0, which makes the text child 1; in the same way the three "Deco"
    // objects below push the reward text to index 3.
    world.createObject("Cover", countdown);
    world.createObject("Time", countdown).addComponent<engine::Text>();
    back = &world.createObject("Back", &p);
    reward = &world.createObject("Reward", &p);
    for (int i = 0; i < 3; ++i) world.createObject("Deco", reward);
    rewardText = &world.createObject("RewardText", reward).addComponent<engine::Text>();
    panel->wheel = engine::Ref<engine::GameObject>(*wheel);
    panel->countdown = engine::Ref<game::SpinCountdown>(countdown->getComponent<game::SpinCountdown>());
    panel->backButton = engine::Ref<engine::GameObject>(*back);
    panel->rewardPanel = engine::Ref<engine::GameObject>(*reward);
    signIn->spinPanel = engine::Ref<engine::GameObject>(p);
    panelObj = &p;
    frame();
  }

  // Spins and runs until the wheel has stopped; returns the seconds until "stop".
  double spinToTheEnd() {
    panel->startSpin();
    double started = world.time(), stopAt = -1;
    // The bound of 2400 frames ends the loop for a wheel that does not come to rest, and the
    // expectation below reports it. "spin" stays scheduled while the wheel slows down, so the loop
    // runs on after stopped turns true.
    for (int i = 0; i < 60 * 40 && panel->isInvoking("spin"); ++i) {
      frame();
      // Takes the first frame with stopped set, which is where the slowing down begins and not
      // where the wheel rests; -1 remains if that frame never comes.
      if (stopAt < 0 && panel->stopped) stopAt = world.time() - started;
    }
    EXPECT_FALSE(panel->isInvoking("spin")) << "the wheel never stopped";
    return stopAt;
  }
  // Compares world shapes, so the wheel's present rotation counts. Both objects need a
  // TriggerArea, which makeWheel gives them.
  bool overlapsPointer(const engine::GameObject& sector) const {
    return engine::TriggerArea::overlaps(sector.getComponent<engine::TriggerArea>()->worldShape(),
                                         pointer->getComponent<engine::TriggerArea>()->worldShape());
  }
};

TEST_F(Spin, NeverSpunShowsNoCountdown) {
  makeWheel(kSectors);
  EXPECT_FALSE(countdown->activeSelf());
  EXPECT_TRUE(back->activeSelf());
  EXPECT_FALSE(reward->activeSelf());
}

TEST_F(Spin, TurnsAtSixDegreesATickThenSlowsAndPaysTheSectorUnderThePointer) {
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    // Without an empty store the coins of the pass before would add to this one's, and the balance
    // checks below expect a single payout.
    store = {};
    world.random().setSeed(seed);
    makeWheel(kSectors);
    audio.clear();
    panel->startSpin();
    EXPECT_FALSE(back->activeSelf());
    auto* spinSource = sounds->spinSound.get();
    EXPECT_FLOAT_EQ(spinSource->pitch(), 1);
    EXPECT_EQ(plays("sounds/spin"), 1u);
    run(1.0);
    // 30 ticks of 6 degrees make 180. The tolerance lets one tick fall on either side of the
    // second: -174 and -186 pass, -168 fails.
    EXPECT_NEAR(wheel->transform().localRotation(), -180, 6.5) << "180 degrees a second";
    panel->startSpin();  // a second tap while it turns does nothing
    EXPECT_EQ(plays("sounds/spin"), 1u);

    float lastPitch = 1;
    bool pitchFalls = true;
    for (int i = 0; i < 60 * 40 && panel->isInvoking("spin"); ++i) {
      frame();
      if (panel->stopped) {
        // One bad frame turns the flag false for good. lastPitch starts at 1, the pitch at full
        // speed, so the sound may not rise above that either; an unchanged pitch passes.
        pitchFalls = pitchFalls && spinSource->pitch() <= lastPitch && spinSource->pitch() >= 0;
        lastPitch = spinSource->pitch();
      }
    }
    ASSERT_FALSE(panel->isInvoking("spin"));
    EXPECT_TRUE(pitchFalls);
    EXPECT_FLOAT_EQ(panel->angle(), 0);
    EXPECT_TRUE(reward->activeSelf());
    EXPECT_EQ(plays("sounds/crowd"), 1u);
    EXPECT_FALSE(spinSource->isPlaying());

    engine::GameObject* paid = panel->lastSector.get();
    ASSERT_NE(paid, nullptr);
    // Checks the payout against the wheel's geometry and not just against the panel's own record.
    EXPECT_TRUE(overlapsPointer(*paid)) << paid->name();
    if (paid->name() == "BETTER LUCK") {
      EXPECT_EQ(rewardText->text, "BETTER LUCK");
      EXPECT_EQ(coins(), 0);
    } else {
      EXPECT_EQ(rewardText->text, "YOU GOT\n$" + paid->name());
      EXPECT_EQ(coins(), std::stoi(paid->name()));
    }
    EXPECT_EQ(store.getInt(keys::spinDay), 14);
    EXPECT_EQ(store.getInt(keys::spinMonth), 3);
    EXPECT_EQ(store.getInt(keys::spinYear), 2024);
    EXPECT_TRUE(countdown->activeSelf()) << "the countdown covers the spin control";

    panelObj->setActive(false);
    EXPECT_FALSE(sounds->crowdSound->isPlaying());
    world.destroy(*panelObj);
    frame();
  }
}

TEST_F(Spin, StopComesAfterAWholeNumberOfSecondsFromFiveToTwelve) {
  // The set is sorted, so its first element is the shortest wait and its last the longest; the
  // final checks want both ends of the range to turn up among the 40 seeds.
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    store = {};
    world.random().setSeed(seed);
    makeWheel(kSectors);
    panel->startSpin();
    double started = world.time();
    while (!panel->stopped) frame();
    double after = world.time() - started;
    // Rounds to the nearest second, so 6.99 counts as 7; the next check leaves 0.02 s for the
    // frame in which the stop is noticed.
    int whole = static_cast<int>(std::lround(after));
    EXPECT_NEAR(after, whole, 0.02);
    seen.insert(whole);
    // The wait above ends where the slowing down begins, so the repeating call is still pending
    // and is cancelled before the panel goes.
    panel->cancelInvoke();
    world.destroy(*panelObj);
    frame();
  }
  EXPECT_EQ(*seen.begin(), 5);
  EXPECT_EQ(*seen.rbegin(), 12);
}

TEST_F(Spin, BetterLuckPaysNothingAndANumberPaysItsAmount) {
  struct Case {
    const char* name;
    int coins;
    const char* text;
  };
  for (const Case& c : {Case{"BETTER LUCK", 0, "BETTER LUCK"}, Case{"BETTER LUCK 2", 0, "BETTER LUCK 2"},
                        Case{"250", 250, "YOU GOT\n$250"}}) {
    store = {};
    // Eight sectors of one name make the result independent of the draw, so this test sets no
    // seed.
    makeWheel(std::vector<std::string>(8, c.name));
    spinToTheEnd();
    EXPECT_EQ(coins(), c.coins) << c.name;
    EXPECT_EQ(rewardText->text, c.text);
    world.destroy(*panelObj);
    frame();
  }
}

TEST_F(Spin, TheDayAndThePayoutAreStoredAtTheStartAndTheWheelStopsOnThatSector) {
  // The amounts all differ, so a name or a balance points to exactly one sector.
  const std::vector<std::string> amounts = {"10", "20", "30", "40", "50", "60", "70", "80"};
  std::set<std::string> landed;
  for (float drag : {0.05f, 0.02f, 0.2f})
    for (uint64_t seed = 1; seed <= 8; ++seed) {
      store = {};
      world.random().setSeed(seed);
      makeWheel(amounts);
      // Replaces the value makeWheel set. It has to come before startSpin, because that call
      // already fixes the sector the wheel will land on.
      panel->stopDrag = drag;
      panel->startSpin();
      // stored before the wheel has moved: a kill from here on leaves a used and paid spin
      engine::GameObject* paid = panel->paidSector();
      ASSERT_NE(paid, nullptr);
      EXPECT_EQ(coins(), std::stoi(paid->name()));
      EXPECT_EQ(store.getInt(keys::spinYear), 2024);
      EXPECT_EQ(store.getInt(keys::spinMonth), 3);
      EXPECT_EQ(store.getInt(keys::spinDay), 14);
      EXPECT_FALSE(reward->activeSelf()) << "the reward shows when the wheel stops";

      for (int i = 0; i < 60 * 40 && panel->isInvoking("spin"); ++i) frame();
      ASSERT_FALSE(panel->isInvoking("spin")) << "the wheel never stopped";
      frame();  // the pointer's overlaps at rest
      std::vector<std::string> under;
      for (auto& sector : wheel->children())
        if (overlapsPointer(*sector)) under.push_back(sector->name());
      // Comparing with a list of one name fails for a wrong sector and also for a rest near a
      // border, where two sectors touch the pointer.
      EXPECT_EQ(under, std::vector<std::string>{paid->name()}) << "drag " << drag << ", seed " << seed;
      EXPECT_EQ(panel->lastSector.get(), paid);
      EXPECT_EQ(rewardText->text, "YOU GOT\n$" + paid->name());
      // The amount was in the balance right after startSpin; paying again at the stop would turn
      // 20 into 40.
      EXPECT_EQ(coins(), std::stoi(paid->name())) << "paid once";
      landed.insert(paid->name());
      world.destroy(*panelObj);
      frame();
    }
  // Three drags with eight seeds make 24 spins, and at least five of the eight sectors must come
  // up among them.
  EXPECT_GT(landed.size(), 4u) << "the draw reaches most sectors";
}

TEST_F(Spin, BackKeyWaitsForTheWheelAndTheBackButtonComesBackWithTheStop) {
  makeWheel(kSectors);
  panelObj->addComponent<game::BackClosesPanel>();
  panel->startSpin();
  EXPECT_FALSE(back->activeSelf());
  // While the wheel turns, the key must neither close the panel nor fall through to the quit
  // panel.
  backKey();
  EXPECT_TRUE(panelObj->activeSelf());
  EXPECT_FALSE(quitPanel->activeSelf());
  for (int i = 0; i < 60 * 40 && panel->isInvoking("spin"); ++i) frame();
  EXPECT_TRUE(back->activeSelf()) << "the way out comes back when the wheel stops";
  backKey();
  EXPECT_FALSE(panelObj->activeSelf());
  EXPECT_FALSE(quitPanel->activeSelf());
}

// The countdown stands alone here, without wheel or panel. Call spunOn and set wallClock before
// makeCountdown, because the frame at its end already runs the first tick.
struct Countdown : menutest::MenuTestWorld {
  engine::GameObject* obj = nullptr;
  game::SpinCountdown* timer = nullptr;
  engine::Text* text = nullptr;

  void makeCountdown() {
    obj = &world.createObject("Countdown");
    timer = &obj->addComponent<game::SpinCountdown>();
    world.createObject("Cover", obj);
    text = &world.createObject("Time", obj).addComponent<engine::Text>();
    frame();
  }
  void spunOn(int year, int month, int day) {
    store.setInt(keys::spinYear, year);
    store.setInt(keys::spinMonth, month);
    store.setInt(keys::spinDay, day);
  }
};

TEST_F(Countdown, ShownOnTheDayOfTheSpinOnly) {
  struct Case {
    int y, m, d;
    int ty, tm, td;
    bool shown;
  };
  const Case cases[] = {
      {2024, 3, 14, 2024, 3, 14, true},  {2024, 3, 14, 2024, 3, 15, false},
      {2024, 1, 31, 2024, 2, 1, false},   // a later month, though an earlier day of it
      {2023, 12, 31, 2024, 1, 1, false},  // a later year
      {2024, 12, 1, 2024, 11, 30, true},  // the clock set back: the stored day is still to come
      {2025, 1, 1, 2024, 12, 31, true},  {0, 0, 0, 2024, 3, 14, false},
  };
  for (const Case& c : cases) {
    store = {};
    // Year 0 stands for no spin at all: the keys stay absent and are not stored as zeros.
    if (c.y) spunOn(c.y, c.m, c.d);
    wallClock = localTime(c.ty, c.tm, c.td, 10, 0, 0);
    makeCountdown();
    EXPECT_EQ(obj->activeSelf(), c.shown)
        << c.y << "-" << c.m << "-" << c.d << " seen " << c.tm << "-" << c.td;
    EXPECT_EQ(timer->isInvoking("Timer"), c.shown);
    world.destroy(*obj);
    frame();
  }
}

TEST_F(Countdown, CountsDownToTheNextMidnightFromTheClock) {
  struct Case {
    int h, m, s;
    std::vector<std::string> shown;  // at that time, then one second later
  };
  // The text is 24:00:00 minus the clock, so 10:00:59 leaves 13:59:01. Most rows make the second
  // tick borrow from the minutes or hours, as 00:01:00 does on its way to 00:00:59.
  const Case cases[] = {
      {10, 0, 0, {"14:00:00", "13:59:59"}},
      {10, 0, 59, {"13:59:01", "13:59:00"}},
      {10, 55, 0, {"13:05:00", "13:04:59"}},
      {23, 59, 0, {"00:01:00", "00:00:59"}},
  };
  for (const Case& c : cases) {
    store = {};
    spunOn(2024, 3, 14);
    wallClock = localTime(2024, 3, 14, c.h, c.m, c.s);
    makeCountdown();  // its first tick comes at once
    EXPECT_EQ(text->text, c.shown[0]);
    // wallClock does not move with run(), so it is advanced by hand, and first, so that the tick
    // inside run() reads the new time.
    wallClock += std::chrono::seconds(1);
    run(1.0);
    EXPECT_EQ(text->text, c.shown[1]);
    world.destroy(*obj);
    frame();
  }
}

TEST_F(Countdown, LoadedLongAfterTheSpinItStillShowsTheTimeToMidnight) {
  // the menu loaded at 08:00 on the day of a 07:00 spin, then kept open past midnight
  spunOn(2024, 3, 14);
  wallClock = localTime(2024, 3, 14, 8, 0, 0);
  makeCountdown();
  EXPECT_EQ(text->text, "16:00:00");
  wallClock = localTime(2024, 3, 14, 23, 59, 58);
  run(1.0);
  EXPECT_EQ(text->text, "00:00:02");
  wallClock = localTime(2024, 3, 15, 0, 0, 0);
  run(1.0);
  EXPECT_FALSE(obj->activeSelf()) << "a new day: the wheel is ready";
  EXPECT_FALSE(timer->isInvoking("Timer"));
  EXPECT_EQ(text->text.find('-'), std::string::npos) << text->text;
}

TEST_F(Countdown, AClockSetBackKeepsTheWheelCoveredAndTheTimeNeverNegative) {
  spunOn(2024, 3, 15);
  wallClock = localTime(2024, 3, 14, 23, 59, 59);
  makeCountdown();
  EXPECT_TRUE(obj->activeSelf());
  EXPECT_EQ(text->text, "00:00:01");
  // The clock now agrees with the stored date, so the wheel stays covered for that whole day and
  // the time starts again from the full 24 hours.
  wallClock = localTime(2024, 3, 15, 0, 0, 0);
  run(1.0);
  EXPECT_TRUE(obj->activeSelf()) << "the stored day has only now come";
  EXPECT_EQ(text->text, "24:00:00");
}

}  // namespace
