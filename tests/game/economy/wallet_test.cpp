// The wallet's start work and bonuses, the balance display and gate, the
// statistics panel, play time and the long press.
#include <gtest/gtest.h>

#include <set>

#include "game/economy/CoinBalanceText.h"
#include "game/economy/LongPressReveal.h"
#include "game/economy/MenuStartup.h"
#include "game/economy/PlayTime.h"
#include "game/economy/StakeGate.h"
#include "game/economy/StatisticsPanel.h"
#include "tests/game/profile/MenuTestWorld.h"

namespace {

namespace keys = game::keys;

// These cases build only the objects they need in code, without the real menu scene. They read the
// store, toasts and sounds directly to see what each component did.
struct Wallet : menutest::MenuTestWorld {
  void SetUp() override {
    MenuTestWorld::SetUp();
    makeMenuBasics();
  }
  // Each call adds another MenuStartup, which does its start work in the next frame. A test that
  // calls it again over the same store therefore plays another start of the game on the same
  // phone.
  game::MenuStartup& menuStart(engine::GameObject** hand = nullptr) {
    auto& obj = uiObject("UIScene", canvas);
    auto& s = obj.addComponent<game::MenuStartup>();
    auto& h = uiObject("hand", canvas);
    // Hidden at first, so that a test finding it active knows the start work switched it on.
    h.setActive(false);
    s.handHint = engine::Ref<engine::GameObject>(h);
    if (hand) *hand = &h;
    return s;
  }
};

TEST_F(Wallet, FirstStartWritesTheDefaultsAndPaysNothing) {
  engine::GameObject* hand = nullptr;
  menuStart(&hand);
  frame();
  for (auto key :
       {keys::sound, keys::vibration, keys::music, keys::boardSkin, keys::diceSkin, keys::tokenSkin})
    EXPECT_EQ(store.getInt(key), 1) << key;
  EXPECT_EQ(coins(), 0);
  // A missing key also reads as 0, so the check above would pass either way. This one shows that
  // the first start writes no balance at all.
  EXPECT_FALSE(store.hasKey(keys::coins));
  // The update bonus is marked as given although nothing was paid. Without the mark, a new player
  // would collect it as an old one at the first start after the guest bonus.
  EXPECT_EQ(store.getInt(keys::updateBonusGiven), 1);
  EXPECT_TRUE(hand->activeSelf());
  EXPECT_TRUE(platform.toasts.empty());
  EXPECT_EQ(game::MatchConfig::seatCount, 2);
  EXPECT_EQ(game::MatchConfig::mainColour, game::Colour::Blue);
  // The code is drawn at random, so only its range can be checked; both ends are allowed.
  EXPECT_GE(game::MatchConfig::offeredRoomCode, 1111);
  EXPECT_LE(game::MatchConfig::offeredRoomCode, 9998);
}

TEST_F(Wallet, DefaultsComeBackAtEveryStartUntilTheGuestBonusIsTaken) {
  store.setInt(keys::sound, 0);
  store.setInt(keys::tokenSkin, 3);
  menuStart();
  frame();
  EXPECT_EQ(store.getInt(keys::sound), 1);
  EXPECT_EQ(store.getInt(keys::tokenSkin), 1);

  // With the guest bonus marked as taken, the next start leaves the chosen skin alone instead of
  // putting 1 back.
  store.setInt(keys::firstStart, 1);
  store.setInt(keys::tokenSkin, 3);
  menuStart();
  frame();
  EXPECT_EQ(store.getInt(keys::tokenSkin), 3);
}

TEST_F(Wallet, GuestBonusIsStoredAtTheFirstTapAndAnnouncedASecondLater) {
  auto& start = menuStart();
  auto& guest = uiObject("PlayAsGuest", canvas);
  guest.addComponent<engine::Button>().addListener(
      [ref = engine::Ref<game::MenuStartup>(start)] { ref->playAsGuest(); });
  frame();
  tap(guest);
  // the coins come with the mark, so nothing that happens in the next second can lose them
  EXPECT_EQ(store.getInt(keys::firstStart), 1);
  EXPECT_EQ(coins(), 1000);
  // 0.9 s and then 0.15 s step over the one second mark, so sound and toast are seen to be absent
  // just before it and present just after.
  run(0.9);
  EXPECT_EQ(plays("sounds/coins"), 0u);
  EXPECT_TRUE(platform.toasts.empty());
  run(0.15);
  EXPECT_EQ(coins(), 1000);
  EXPECT_EQ(plays("sounds/coins"), 1u);
  EXPECT_EQ(platform.toasts, std::vector<std::string>{"Congratulations! You've earned 1000 coins!"});
  tap(guest);
  run(2);
  EXPECT_EQ(coins(), 1000);
  EXPECT_EQ(platform.toasts.size(), 1u);
}

// A store whose transactions cannot commit (a full disk, a file held by another program).
struct RefusingStore : engine::prefs::MemoryPrefStore {
  // The writes are never run, so nothing reaches the memory store and a caller learns of the
  // failure only from the returned false.
  bool transaction(const std::function<void()>&) override { return false; }
};

TEST_F(Wallet, AGuestBonusThatCannotBeStoredIsNotCongratulatedAndStaysOnOffer) {
  RefusingStore refusing;
  // The store is a local, so the fixture's own one is put back at the end of the test, before this
  // one is destroyed.
  game::PlayerPrefs::install(&refusing);
  auto& start = menuStart();
  frame();
  start.playAsGuest();
  run(2);
  EXPECT_EQ(refusing.getInt(keys::coins), 0);
  EXPECT_FALSE(refusing.hasKey(keys::firstStart)) << "the offer stays for the next tap";
  // Only this text is counted. Other toasts, such as a notice that saving failed, do not matter
  // here.
  EXPECT_EQ(std::count(platform.toasts.begin(), platform.toasts.end(),
                       "Congratulations! You've earned 1000 coins!"),
            0);
  game::PlayerPrefs::install(&store);
}

TEST_F(Wallet, GuestBonusIsKeptWhenTheSceneIsLeftWithinTheSecond) {
  auto& start = menuStart();
  frame();
  start.playAsGuest();
  run(0.3);
  world.destroy(start.gameObject());  // the scene goes before the notice is due
  run(2);
  EXPECT_EQ(coins(), 1000);
  EXPECT_EQ(store.getInt(keys::firstStart), 1);
  // A new start over the same store finds the mark already set, so the balance stays at 1000.
  menuStart().playAsGuest();  // a later start pays nothing more
  run(2);
  EXPECT_EQ(coins(), 1000);
}

TEST_F(Wallet, UpdateBonusIsPaidOnceToAPhoneFromAnEarlierVersion) {
  store.setInt(keys::firstStart, 1);
  store.setInt(keys::coins, 250);
  // The first start pays, 250 + 1000 = 1250, and sets its mark. The second and third find the mark
  // and add neither coins, toast nor sound.
  for (int start = 0; start < 3; ++start) {
    menuStart();
    frame();
  }
  EXPECT_EQ(coins(), 1250);
  EXPECT_EQ(platform.toasts,
            std::vector<std::string>{"Thanks! For Update, You've earned 1000 coins! Please Rate This Game"});
  EXPECT_EQ(plays("sounds/coins"), 1u);
}

TEST_F(Wallet, ARewardClaimGrantsNoCoins) {
  auto& start = menuStart();
  frame();
  start.claimReward();
  // The claim is only noted in the session. The balance check that follows shows that it is not
  // turned into coins.
  EXPECT_TRUE(game::Session::rewardClaimed);
  EXPECT_EQ(coins(), 0);
}

TEST_F(Wallet, BalanceDisplayFollowsTheStoreIncludingBelowZero) {
  auto& text = label("Coins", canvas, "?");
  text.gameObject().addComponent<game::CoinBalanceText>();
  frame();
  EXPECT_EQ(text.text, "0");
  // The value is changed behind the component's back, so the text can follow only if it reads the
  // store again in the next frame. A negative balance is shown as it is, not as 0.
  store.setInt(keys::coins, -300);
  frame();
  EXPECT_EQ(text.text, "-300");
}

TEST_F(Wallet, ComputerGameNeedsAHundredCoins) {
  auto& obj = uiObject("Robot", canvas);
  auto& check = obj.addComponent<game::StakeGate>();
  auto& menu = uiObject("Modes", canvas);
  auto& computer = uiObject("ComputerPanel", canvas);
  auto& error = uiObject("Error", canvas);
  computer.setActive(false);
  error.setActive(false);
  check.hiddenOnPass = engine::Ref<engine::GameObject>(menu);
  check.computerPanel = engine::Ref<engine::GameObject>(computer);
  check.errorText = engine::Ref<engine::GameObject>(error);
  frame();

  store.setInt(keys::coins, 99);
  check.checkCoins();
  EXPECT_TRUE(error.activeSelf());
  EXPECT_FALSE(computer.activeSelf());
  // 1.95 s and 0.1 s make 2.05 s, one check on each side of the two seconds the error stays up.
  run(1.95);
  EXPECT_TRUE(error.activeSelf());
  run(0.1);
  EXPECT_FALSE(error.activeSelf());

  // Exactly 100 passes. The gate swaps the modes for the computer panel and leaves the error
  // hidden.
  store.setInt(keys::coins, 100);
  check.checkCoins();
  EXPECT_FALSE(error.activeSelf());
  EXPECT_FALSE(menu.activeSelf());
  EXPECT_TRUE(computer.activeSelf());
}

TEST_F(Wallet, StatisticsPanelShowsTheFourLinesAndHoldsTheSlot) {
  store.setInt(keys::played, 10);
  store.setInt(keys::wins, 3);
  store.setInt(keys::losses, 2);
  auto& panel = uiObject("Statistics", canvas);
  auto& stats = panel.addComponent<game::StatisticsPanel>();
  stats.played = engine::Ref<engine::Text>(label("played", &panel));
  stats.wins = engine::Ref<engine::Text>(label("wins", &panel));
  stats.loss = engine::Ref<engine::Text>(label("loss", &panel));
  stats.notCompleted = engine::Ref<engine::Text>(label("notCompleted", &panel));
  // Switched off before its first frame, so that switching it on below is the panel's first
  // opening. The texts are checked with no frame in between, which means they are filled during
  // the activation itself.
  panel.setActive(false);
  frame();
  panel.setActive(true);
  EXPECT_EQ(stats.played->text, "MATCHES PLAYED = 10");
  EXPECT_EQ(stats.wins->text, "MATCHES WINS = 3");
  EXPECT_EQ(stats.loss->text, "MATCHES LOSS = 2");
  EXPECT_EQ(stats.notCompleted->text, "NOT COMPLETED = 5");
  // The open panel registers itself in the sign-in's overlay slot, and the back key closes it. The
  // slot must be empty afterwards, or it would still point at a closed panel.
  EXPECT_EQ(signIn->openOverlayPanel.get(), &panel);
  EXPECT_EQ(plays("sounds/sweep"), 1u);
  backKey();
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(signIn->openOverlayPanel.empty());
  EXPECT_EQ(plays("sounds/sweep"), 2u);
}

// The fixture has the same name as the component it tests, so the component is always written
// game::PlayTime here.
struct PlayTime : menutest::MenuTestWorld {
  void SetUp() override {
    MenuTestWorld::SetUp();
    world.registerScene(0, "Menu",
                        [](engine::World& w) { w.createObject("TotalTime").addComponent<game::PlayTime>(); });
    // Loading only queues the scene. It is processed at once, so the counter already exists before
    // a test steps its first frame.
    world.loadScene(0);
    world.processPendingSceneLoad();
  }
  std::vector<game::PlayTime*> counters() { return world.findObjectsOfType<game::PlayTime>(true); }
};

TEST_F(PlayTime, BadgesFillAtTheirMinutesExactly) {
  // A badge needs the exact second. 299 becomes 300, five minutes, and fills Rank_1; 298 becomes
  // 299 and is too early; 300 becomes 301 and is past it. In the same way 8399 reaches 8400, which
  // is 140 minutes.
  struct Case {
    int before;
    const char* key;
    bool filled;
    float fill;
  };
  // the first call comes at once, so one frame brings the count to before + 1
  const Case cases[] = {{299, "Rank_1", true, 1.0f},  {599, "Rank_2", true, 0.8f},
                        {8399, "Rank_4", true, 1.0f}, {17999, "Rank_5", true, 1.0f},
                        {300, "Rank_1", false, 0},    {298, "Rank_1", false, 0}};
  for (const Case& c : cases) {
    // Only one counter may live at a time, so the previous one is destroyed and a frame is run
    // before the next is made. The new one would otherwise step aside and count nothing.
    for (auto* t : counters()) world.destroy(t->gameObject());
    frame();
    store = {};
    // The time is stored before the counter is created, because the counter takes it up when it
    // starts.
    store.setInt(keys::playSeconds, c.before);
    world.createObject("TotalTime").addComponent<game::PlayTime>();
    frame();
    // a badge is stored with the time that filled it; other seconds wait for the next write
    EXPECT_EQ(store.getInt(keys::playSeconds), c.filled ? c.before + 1 : c.before);
    EXPECT_EQ(store.hasKey(c.key), c.filled) << c.before;
    if (c.filled) EXPECT_FLOAT_EQ(store.getFloat(c.key), c.fill) << c.key;
  }
}

TEST_F(PlayTime, OneCounterPerProcessSurvivingMenuLoadsAndStoredOnQuit) {
  frame();
  ASSERT_EQ(counters().size(), 1u);
  run(2.0);
  for (int load = 0; load < 2; ++load) {
    world.loadScene(0);
    frame();
    frame();
  }
  run(0.5);
  ASSERT_EQ(counters().size(), 1u) << "the menu's own copy stepped aside";
  // The first second is counted at once and then one more each second, so the first 2 s alone give
  // about three. A counter restarted by the reloads would have only one or two.
  int seconds = counters()[0]->seconds();
  EXPECT_GE(seconds, 3);
  // The stored value is spoiled on purpose, so that it can match the counter again only if the
  // quit writes it.
  store.setInt(keys::playSeconds, 0);
  world.notifyQuit();
  EXPECT_EQ(store.getInt(keys::playSeconds), seconds);
}

// Each write of the count is a commit of the store's journal: one every 30 s, not every second,
// and one more whenever the game is paused (loses the focus) or quits.
TEST_F(PlayTime, StoredEveryThirtySecondsAndWhenPausedOrQuitting) {
  store.setInt(keys::playSeconds, 1000);
  // A set keeps each stored value once, however many frames it stays. It shows every value the
  // store ever held at the end of a frame, so a write each second would fill it with far more than
  // four.
  std::set<int> storedValues;
  const int frames = static_cast<int>(95 / testsupport::kFrame);
  for (int i = 0; i < frames; ++i) {
    frame();
    storedValues.insert(store.getInt(keys::playSeconds));
  }
  EXPECT_EQ(storedValues, (std::set<int>{1000, 1030, 1060, 1090}));
  ASSERT_EQ(counters().size(), 1u);
  // The live count has gone on to 1095 or more while the store still holds 1090. That gap is what
  // the pause below has to write.
  EXPECT_GE(counters()[0]->seconds(), 1095);
  world.notifyFocus(false);
  EXPECT_EQ(store.getInt(keys::playSeconds), counters()[0]->seconds()) << "stored as the game is paused";
  world.notifyFocus(true);
  // Two more seconds move the count past the value stored at the pause, so the quit has something
  // new to write.
  run(2.0);
  world.notifyQuit();
  EXPECT_EQ(store.getInt(keys::playSeconds), counters()[0]->seconds()) << "stored as the game quits";
}

struct LongPress : Wallet {
  engine::GameObject* control = nullptr;
  std::vector<engine::GameObject*> hidden;
  void SetUp() override {
    Wallet::SetUp();
    auto& c = uiObject("Logo", canvas, {300, 300});
    c.addComponent<engine::Image>();
    auto& lp = c.addComponent<game::LongPressReveal>();
    for (const char* name : {"CheatA", "CheatB"}) {
      auto& h = uiObject(name, canvas);
      h.setActive(false);
      hidden.push_back(&h);
      // The component gets references to the same objects that the test keeps as pointers, in the
      // same order.
      lp.hiddenControls.emplace_back(h);
    }
    control = &c;
    // One frame lets the new component start before a test presses on it.
    frame();
  }
  void hold(double seconds) {
    press(*control);
    run(seconds);
    release(*control);
    // The extra frame lets the release be handled before the next press begins.
    frame();
  }
};

TEST_F(LongPress, EarlyReleasesRevealNothingAndEachPressStartsFromZero) {
  hold(3.5);
  // Together the holds make 7 s, well over the four needed, so time carried over from the first
  // press would reveal the controls here.
  hold(3.5);
  EXPECT_FALSE(hidden[0]->activeSelf());
  EXPECT_FALSE(hidden[1]->activeSelf());
  EXPECT_NE(world.findByPath("Canvas/Logo"), nullptr);
}

TEST_F(LongPress, FourSecondsRevealOnceAndTheControlGoes) {
  press(*control);
  run(3.9);
  EXPECT_FALSE(hidden[0]->activeSelf());
  // 3.9 s and 0.15 s make 4.05 s with the pointer still down, so the controls appear during the
  // hold and not at its release.
  run(0.15);
  EXPECT_TRUE(hidden[0]->activeSelf());
  EXPECT_TRUE(hidden[1]->activeSelf());
  // The control's removal is complete only after another frame, so the lookup by path waits for
  // it.
  frame();
  EXPECT_EQ(world.findByPath("Canvas/Logo"), nullptr);
}

}  // namespace
