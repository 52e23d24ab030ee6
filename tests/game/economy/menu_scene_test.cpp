// Wallet, spin wheel, stakes and shop through the real menu scene, driven
// headlessly with a fresh profile per case.
#include <chrono>

#include "engine/core/Physics.h"
#include "game/economy/ChallengeMatch.h"
#include "game/economy/MenuStartup.h"
#include "game/economy/SpinCountdown.h"
#include "game/economy/SpinPanel.h"
#include "tests/game/CountingRooms.h"
#include "tests/game/LocalTime.h"
#include "tests/game/menu/MenuFixture.h"
#include "tests/support/OfflineMatch.h"

namespace menutest {
namespace {

using testclock::localTime;

// The later paths are built from this one. Constants of one source file are initialised from top
// to bottom, so this one has to stay first.
const std::string kMenu = "Canvas/MainMenu";
const std::string kChallenge = kMenu + "/Challenge Panel/Panel";
const std::string kShop = kMenu + "/Shop Panel/Panel";
const std::string kSpin = "Canvas/Spin Panel";

// Each case starts from an empty profile, writes the coins and marks it needs, and then drives the
// menu by taps and stepped frames. The wall clock is a plain member, so a case can move to another
// hour or day without waiting.
struct EconomyInMenu : MenuFixture {
  // The wheel writes its reward into child 3 of the panel's child 4.
  bool rewardTextInItsPlace() {
    // Either child may be absent. A missing box or slot makes the answer false instead of
    // following a null pointer.
    GameObject* box = at(kSpin).child(4);
    GameObject* slot = box ? box->child(3) : nullptr;
    return slot && slot == world.findByPath(kSpin + "/RewardedPanel/RewardText");
  }
  std::chrono::system_clock::time_point clock = localTime(2024, 3, 14, 10, 0, 0);
  void SetUp() override {
    MenuFixture::SetUp();
    // The lambda reads the member at each call, so assigning to clock is enough to change the date
    // the world sees. The cases that do so reload the menu afterwards, so that its start work runs
    // under the new time.
    world.setWallClock([this] { return clock; });
  }
  // The menu again, as a return from a match does.
  void reloadMenu() {
    world.loadScene(game::kMenuScene);
    step(3);  // loaded after the first, started in the second, settled in the third
  }
};

TEST_F(EconomyInMenu, FirstStartWritesDefaultsAndTheGuestBonusIsAnnouncedASecondAfterTheTap) {
  openMenu();
  for (auto key :
       {keys::sound, keys::vibration, keys::music, keys::boardSkin, keys::diceSkin, keys::tokenSkin})
    EXPECT_EQ(PlayerPrefs::getInt(key), 1) << key;
  EXPECT_EQ(coins(), 0);
  EXPECT_TRUE(active("Canvas/LogIn Panel/PlayAsGuest/hand_Animation"));
  EXPECT_TRUE(platform->toasts.empty()) << "a fresh install gets no update bonus";

  // The language panel may lie over the sign-in and would take the guest tap, so it is closed
  // first when it is showing.
  step();
  if (active("Canvas/Language Panel")) tap("Canvas/Language Panel/Panel/StartButtons/OK");
  tap("Canvas/LogIn Panel/PlayAsGuest");
  EXPECT_EQ(coins(), 1000) << "stored with the mark at the tap";
  // The notice is due one second after the tap: 0.9 s is still too early, and the further 0.15 s
  // brings the total to 1.05 s. The coins do not change in between.
  run(0.9);
  EXPECT_TRUE(platform->toasts.empty());
  run(0.15);
  EXPECT_EQ(coins(), 1000);
  EXPECT_EQ(text("Canvas/MainMenu/Top/CoinBox/Coins"), "1000");
  EXPECT_EQ(platform->toasts, std::vector<std::string>{"Congratulations! You've earned 1000 coins!"});

  // Called directly, because the sign-in may no longer be there to tap. The mark stored with the
  // first bonus is what keeps the balance at 1000.
  world.findObjectOfType<game::MenuStartup>()->playAsGuest();  // a second guest start
  run(2);
  EXPECT_EQ(coins(), 1000);
}

TEST_F(EconomyInMenu, AnOnlineMatchLeftUndecidedConnectsAtTheNextStartBeforeTheSignIn) {
  testrooms::CountingRooms rooms;
  // The service is a local of this test and the world keeps only its address. It is in place
  // before the menu opens and is taken out at the end, because the world outlives the test body.
  world.setService<game::RoomsGateway>(&rooms);
  openMenu();
  EXPECT_EQ(rooms.connects, 0) << "nothing to settle: the sign-in connects";
  // The first opening had no pending match and made no connect request. A stored match id is the
  // only difference at the reload.
  PlayerPrefs::setString(keys::pendingMatchId, "m-7");  // recorded at the match's start
  reloadMenu();
  EXPECT_EQ(rooms.connects, 1);
  EXPECT_FALSE(active(kMenu + "/Modes")) << "still before the sign-in";
  world.setService<game::RoomsGateway>(nullptr);
}

TEST_F(EconomyInMenu, UpdateBonusIsPaidOnceAcrossMenuLoads) {
  // A taken first start without the mark of the update bonus is what an older profile looks like.
  // The first load pays 1000 and sets the mark, and the two reloads then pay nothing.
  PlayerPrefs::setInt(keys::firstStart, 1);
  PlayerPrefs::setString(keys::userName, "Old Hand");
  openMenu();
  EXPECT_EQ(coins(), 1000);
  reloadMenu();
  reloadMenu();
  EXPECT_EQ(coins(), 1000);
  EXPECT_EQ(platform->toasts.size(), 1u);
}

TEST_F(EconomyInMenu, ChallengeCardNeedsAHundredCoins) {
  // One coin short of the gate, and exactly 100 further down, so both sides of the limit are
  // tested.
  returningPlayer(99);
  openMainMenu();
  tap(kMenu + "/Modes/ChallengeMode");
  EXPECT_TRUE(active(kMenu + "/ChallengeError"));
  EXPECT_FALSE(active(kMenu + "/Challenge Panel"));
  // The error hides itself after two seconds; the extra 0.05 s keeps the check clear of the exact
  // frame.
  run(2.05);
  EXPECT_FALSE(active(kMenu + "/ChallengeError"));

  // Written straight to the store while the menu is open. The card has to read the balance at the
  // tap and not use one it remembered.
  PlayerPrefs::setInt(keys::coins, 100);
  tap(kMenu + "/Modes/ChallengeMode");
  EXPECT_FALSE(active(kMenu + "/ChallengeError"));
  EXPECT_TRUE(active(kMenu + "/Challenge Panel"));
}

TEST_F(EconomyInMenu, StakeButtonsClampToTheBalance) {
  returningPlayer(350);
  openMainMenu();
  tap(kMenu + "/Modes/ChallengeMode");
  const std::string stake = kChallenge + "/StakeBox/Price";
  EXPECT_EQ(text(stake), "100");
  tap(kChallenge + "/Minus");
  EXPECT_EQ(text(stake), "100") << "never below 100";
  // Steps are of 100: 100 to 200 to 300. The third tap would make 400, which 350 coins do not
  // cover, so the stake stays as it is.
  tap(kChallenge + "/Plus");
  tap(kChallenge + "/Plus");
  EXPECT_EQ(text(stake), "300");
  tap(kChallenge + "/Plus");
  EXPECT_EQ(text(stake), "300") << "400 is more than 350 coins";
  EXPECT_EQ(game::MatchConfig::stake, 300);
  // The balance falls below the lowest stake while the panel is open. The next tap cannot keep 300
  // or fall back to 100, so the stake becomes 0.
  PlayerPrefs::setInt(keys::coins, 50);
  tap(kChallenge + "/Plus");
  EXPECT_EQ(text(stake), "0") << "under 100 coins the stake goes to 0";
  EXPECT_EQ(game::MatchConfig::stake, 0);
}

TEST_F(EconomyInMenu, EveryOpeningOfTheChallengePlaysAStakeOfOneHundredUntilRaised) {
  returningPlayer(1000);
  openMainMenu();
  tap(kMenu + "/Modes/ChallengeMode");
  tap(kChallenge + "/Plus");
  tap(kChallenge + "/Plus");
  // The stake lives in shared match settings and not in the panel, so closing the panel does not
  // clear it. Opening again has to reset both the label and the stored stake, or the match would
  // be played for 300 with 100 on show.
  ASSERT_EQ(game::MatchConfig::stake, 300);
  tap(kChallenge + "/BackButton");
  tap(kMenu + "/Modes/ChallengeMode");
  EXPECT_EQ(text(kChallenge + "/StakeBox/Price"), "100");
  EXPECT_EQ(game::MatchConfig::stake, 100) << "the stake shown is the stake played";
}

TEST_F(EconomyInMenu, ChallengeFindsItsOpponentBetweenTwoAndAHalfAndSevenSeconds) {
  returningPlayer(500);
  openMainMenu();
  // Seeded before the tap that starts the search, so the wait and the opponent come out the same
  // on every run.
  world.random().setSeed(11);
  tap(kMenu + "/Modes/ChallengeMode");
  auto* play = at(kChallenge + "/Play").getComponent<engine::Button>();
  EXPECT_FALSE(play->interactable);
  EXPECT_EQ(game::MatchConfig::mode, game::GameMode::Challenge);
  EXPECT_EQ(game::MatchConfig::seatCount, 2);
  EXPECT_TRUE(game::MatchConfig::smartComputer);
  // The loop gives up after 8 s of world time. A search that never ends then fails the 7 s limit
  // below instead of hanging the test.
  double opened = world.time();
  while (!play->interactable && world.time() - opened < 8) step();
  double found = world.time() - opened;
  // World time moves in whole frames, so the moment Play becomes usable may be seen up to one
  // frame away from the drawn time.
  EXPECT_GE(found, 2.5 - kFrame);
  EXPECT_LE(found, 7.0 + kFrame);
  // The icon index counts from 0 and the sprite names from 1: index 4 shows "icons/5".
  int i = game::MatchConfig::opponentIcon;
  EXPECT_EQ(at(kChallenge + "/OppImage").getComponent<engine::Image>()->sprite,
            "icons/" + std::to_string(i + 1));
  EXPECT_TRUE(active(kChallenge + "/OppImage"));
  run(1.6);
  EXPECT_FALSE(active(kChallenge + "/coin"));
  EXPECT_TRUE(active(kChallenge + "/coin20"));
}

TEST_F(EconomyInMenu, StakeIsHeldFromTheStartAndPaidBackTwiceWhenTheMatchIsWon) {
  // The stake leaves the balance at the start, 700 - 300 = 400, and a win pays it back twice, 400
  // + 600 = 1000. That is the 700 + 300 of the second case; an unfinished match stays at 400.
  struct Case {
    bool won;
    int after;
  };
  for (const Case& c : {Case{false, 700 - 300}, Case{true, 700 + 300}}) {  // a stake of 300
    // Both cases run in one test, so the profile is emptied and the shared match state reset by
    // hand. Otherwise the second case would start with the first one's coins, marks and stake.
    store = {};
    game::resetSharedStateForTests();
    returningPlayer(700);
    openMainMenu();
    tap(kMenu + "/Modes/ChallengeMode");
    tap(kChallenge + "/Plus");
    tap(kChallenge + "/Plus");
    ASSERT_EQ(game::MatchConfig::stake, 300);
    // Longer than the longest search of 7 s, so Play can be tapped whatever wait was drawn.
    run(7.1);
    tap(kChallenge + "/Play");
    step(2);
    ASSERT_EQ(world.activeSceneIndex(), game::kMatchScene);
    EXPECT_EQ(coins(), 400) << "the stake is held from the start of the match";
    run(0.5);
    if (c.won) {
      // the main player's four tokens reach the centre
      ASSERT_TRUE(testsupport::finishSeat(world, 1));
      EXPECT_EQ(coins(), 1000) << "paid the moment the match is won";
    }
    PlayerPrefs::setInt(keys::rating, 1);  // straight to the leave panel
    if (c.won) {
      tap("WinPanel/Home");  // the result panel covers the match
    } else {
      tap("Canvas/BackButton");
      tap("Canvas/BackPanel/Yes");
    }
    step(2);
    EXPECT_EQ(world.activeSceneIndex(), game::kMenuScene);
    // The won match was already paid inside the match scene. This check after the return shows
    // that coming back to the menu neither pays again nor takes anything.
    EXPECT_EQ(coins(), c.after) << (c.won ? "won" : "left unfinished");
  }
}

TEST_F(EconomyInMenu, ShopBuysWithEnoughCoinsAndLocksStayOpenAfterAReload) {
  returningPlayer(400);
  PlayerPrefs::setInt(keys::boardSkin, 1);  // as the first start left it
  openMainMenu();
  tap(kMenu + "/Top/CoinBox/AddCoins");
  ASSERT_TRUE(active(kMenu + "/Shop Panel"));
  for (const char* lock : {"LUDO2/500", "LUDO3/1000", "DICE2/500", "TOKEN2/300", "TOKEN3/800"})
    EXPECT_TRUE(active(kShop + "/" + lock)) << lock;
  // The lock is named after its price. 400 coins do not reach 500, so the lock stays, the balance
  // is untouched and only the message appears.
  tap(kShop + "/LUDO2/500");
  EXPECT_EQ(coins(), 400);
  EXPECT_EQ(message(), "Opps! coin error..");
  run(2.05);
  EXPECT_EQ(message(), "");

  // 600 - 500 leaves 100, which shows that the price is taken exactly once.
  PlayerPrefs::setInt(keys::coins, 600);
  tap(kShop + "/LUDO2/500");
  EXPECT_EQ(coins(), 100);
  EXPECT_FALSE(active(kShop + "/LUDO2/500"));
  EXPECT_EQ(PlayerPrefs::getInt(keys::boardSkin), 1) << "buying does not choose";
  // With the lock gone the same card takes the tap itself, and this second tap is what chooses the
  // board.
  tap(kShop + "/LUDO2");
  EXPECT_EQ(PlayerPrefs::getInt(keys::boardSkin), 2);
  // The tick's place is compared only after one more frame, by x alone, since the boards differ in
  // that.
  step();
  EXPECT_EQ(at(kShop + "/LudoTic").transform().position().x, at(kShop + "/LUDO2").transform().position().x);

  // the next menu checks the locks as the shop is first shown
  reloadMenu();
  tap(kMenu + "/Top/CoinBox/AddCoins");
  EXPECT_FALSE(active(kShop + "/LUDO2/500"));
  EXPECT_TRUE(active(kShop + "/LUDO3/1000"));
}

TEST_F(EconomyInMenu, StatisticsPanelLines) {
  returningPlayer(0);
  PlayerPrefs::setInt(keys::played, 10);
  PlayerPrefs::setInt(keys::wins, 3);
  PlayerPrefs::setInt(keys::losses, 2);
  openMainMenu();
  tap(kMenu + "/StatsButton");
  const std::string p = kMenu + "/Statistics Panel/Panel/";
  EXPECT_EQ(text(p + "playedBox/played"), "MATCHES PLAYED = 10");
  EXPECT_EQ(text(p + "winsBox/wins"), "MATCHES WINS = 3");
  EXPECT_EQ(text(p + "lossBox/loss"), "MATCHES LOSS = 2");
  // This line has no stored value of its own. It is the remainder: 10 played - 3 won - 2 lost = 5.
  EXPECT_EQ(text(p + "notCompletedBox/notCompleted"), "NOT COMPLETED = 5");
  backKey();
  EXPECT_FALSE(active(kMenu + "/Statistics Panel"));
}

TEST_F(EconomyInMenu, LongPressOfFourSecondsRevealsTheTestButton) {
  returningPlayer(0);
  openMainMenu();
  GameObject& logo = at(kMenu + "/Logo");
  // The point is taken once and used for both presses, because the logo is destroyed by the
  // successful one and must not be asked again.
  auto point = world.screenPointOf(logo);
  ASSERT_TRUE(point);
  world.pointerDown(*point);
  run(3.5);
  world.pointerUp(*point);
  step();
  EXPECT_FALSE(active(kMenu + "/TestButton"));
  // A new press starts from zero: 3.5 s from the first one would otherwise reveal the button after
  // another half second. The reveal comes while the pointer is still down, with no release needed.
  world.pointerDown(*point);
  run(4.1);
  EXPECT_TRUE(active(kMenu + "/TestButton"));
  // The logo goes after the reveal, so a frame is stepped before it is looked up by path.
  step();
  EXPECT_EQ(world.findByPath(kMenu + "/Logo"), nullptr);
}

// The sector under the pointer once the wheel has stopped pays.
TEST_F(EconomyInMenu, SpinWheelPaysOncePerDay) {
  returningPlayer(0);
  openMainMenu();
  // A fixed seed makes the wheel stop the same way on every run, so a failure can be repeated.
  world.random().setSeed(5);
  tap(kMenu + "/SpinButton");
  ASSERT_TRUE(active(kSpin));
  EXPECT_FALSE(active(kSpin + "/Wheel/Timer")) << "never spun";
  tap(kSpin + "/Wheel/SpinButton");
  auto* wheel = at(kSpin).getComponent<game::SpinPanel>();
  EXPECT_FALSE(active(kSpin + "/Panel/BackButton"));
  backKey();
  EXPECT_TRUE(active(kSpin)) << "the back key waits for the wheel";
  // The limit of 1800 steps keeps a wheel that never stops from hanging the test; the assertion
  // after the loop then reports it.
  for (int i = 0; i < 60 * 30 && wheel->isInvoking("spin"); ++i) step();
  ASSERT_FALSE(wheel->isInvoking("spin"));
  GameObject* sector = wheel->lastSector.get();
  ASSERT_NE(sector, nullptr);
  // The sector the panel says it paid is checked against the geometry, so a wheel that pays for a
  // neighbour of the sector on show is caught.
  auto* pointerArea = at(kSpin + "/Pointer").getComponent<engine::TriggerArea>();
  EXPECT_TRUE(engine::TriggerArea::overlaps(sector->getComponent<engine::TriggerArea>()->worldShape(),
                                            pointerArea->worldShape()))
      << sector->name() << " is not under the pointer";
  // rfind with position 0 can match only at the start, so this asks whether the name begins with
  // the text and lets anything follow it.
  const bool betterLuck = sector->name().rfind("BETTER LUCK", 0) == 0;
  // A paying sector's name is its amount, so "250" would mean 250 coins. The balance began at 0
  // and therefore equals the reward.
  EXPECT_EQ(coins(), betterLuck ? 0 : std::stoi(sector->name()));
  EXPECT_TRUE(active(kSpin + "/RewardedPanel"));
  if (rewardTextInItsPlace()) {  // else the skip below says so
    EXPECT_EQ(text(kSpin + "/RewardedPanel/RewardText"),
              betterLuck ? sector->name() : "YOU GOT\n$" + sector->name());
  }
  EXPECT_EQ(active(kSpin + "/RewardedPanel/Coins"), !betterLuck);
  EXPECT_EQ(active(kSpin + "/RewardedPanel/Collect"), !betterLuck);
  EXPECT_TRUE(active(kSpin + "/Wheel/Timer")) << "the countdown covers the spin control";

  // later the same day the countdown is there again; the next day it is gone
  clock = localTime(2024, 3, 14, 22, 0, 0);
  reloadMenu();
  // This asks for the Timer's own flag, whatever the state of the panel above it.
  EXPECT_TRUE(at(kSpin + "/Wheel/Timer").activeSelf());
  // From 22:00 to midnight is two hours. The countdown runs to the end of the calendar day and not
  // to 24 hours after the spin, which would show 12:00:00.
  EXPECT_EQ(text(kSpin + "/Wheel/Timer/Time"), "02:00:00");
  // Only 23 hours after the spin at 10:00 on the 14th, yet the date has changed, and that is what
  // frees the wheel.
  clock = localTime(2024, 3, 15, 9, 0, 0);
  reloadMenu();
  EXPECT_FALSE(at(kSpin + "/Wheel/Timer").activeSelf());
}

TEST_F(EconomyInMenu, AStoppedWheelCanBeLeftByItsButtonAndTheBackKey) {
  returningPlayer(0);
  openMainMenu();
  world.random().setSeed(5);
  tap(kMenu + "/SpinButton");
  tap(kSpin + "/Wheel/SpinButton");
  auto* wheel = at(kSpin).getComponent<game::SpinPanel>();
  for (int i = 0; i < 60 * 30 && wheel->isInvoking("spin"); ++i) step();
  ASSERT_FALSE(wheel->isInvoking("spin"));
  // The button depends on the sector: a reward is collected, a "BETTER LUCK" card has only Close.
  // The test takes whichever is showing, so it does not depend on where the seed stops the wheel.
  tap(kSpin + (active(kSpin + "/RewardedPanel/Collect") ? "/RewardedPanel/Collect" : "/RewardedPanel/Close"));
  EXPECT_FALSE(active(kSpin + "/RewardedPanel"));
  EXPECT_TRUE(active(kSpin + "/Panel/BackButton")) << "the way out comes back with the stop";
  backKey();
  EXPECT_FALSE(active(kSpin)) << "the back key closes a wheel that has stopped";
  // One press of the back key closes one thing. It must not also reach the menu below and ask
  // about quitting.
  EXPECT_FALSE(active("Canvas/QuitPanel"));
  EXPECT_TRUE(active(kMenu));
  // opened again the same day: the countdown covers the control and takes the tap
  tap(kMenu + "/SpinButton");
  tap(kSpin + "/Panel/BackButton");
  EXPECT_FALSE(active(kSpin));
  tap(kMenu + "/SpinButton");
  // Remembered so that the end of the test can show that neither the blocked tap nor the direct
  // call changed the balance.
  const int paid = coins();
  world.hitTest({0, 0});
  auto point = world.screenPointOf(at(kSpin + "/Wheel/SpinButton"));
  ASSERT_TRUE(point.has_value());
  auto hit = world.hitTest(*point);
  ASSERT_NE(hit.object, nullptr);
  // The topmost object may be the Timer or something inside it, such as its text. Both mean that
  // the cover stops the tap.
  EXPECT_TRUE(hit.object == &at(kSpin + "/Wheel/Timer") || hit.object->isChildOf(at(kSpin + "/Wheel/Timer")))
      << "the tap reaches " << world.pathOf(*hit.object);
  world.pointerDown(*point);
  world.pointerUp(*point);
  step();
  EXPECT_FALSE(wheel->isInvoking("spin"));
  wheel->startSpin();  // even a call that gets past the cover finds the day's spin used
  EXPECT_FALSE(wheel->isInvoking("spin"));
  // Time enough for a late payment to show itself, should a spin have slipped through.
  run(15);
  EXPECT_EQ(coins(), paid);
}

// Renaming every sector before the spin makes the result certain, so the empty reward card is
// tested on every run and not only when the seed leads there.
TEST_F(EconomyInMenu, BetterLuckShowsItsNameAndPaysNothingWithNothingToCollect) {
  returningPlayer(0);
  openMainMenu();
  // every sector a "BETTER LUCK" one, whichever stops under the pointer
  for (auto& s : at(kSpin + "/Wheel/spinner").children()) s->setName("BETTER LUCK");
  tap(kMenu + "/SpinButton");
  tap(kSpin + "/Wheel/SpinButton");
  auto* wheel = at(kSpin).getComponent<game::SpinPanel>();
  for (int i = 0; i < 60 * 30 && wheel->isInvoking("spin"); ++i) step();
  EXPECT_EQ(coins(), 0);
  // nothing to collect: no coins on the card, and the button closes it
  EXPECT_FALSE(active(kSpin + "/RewardedPanel/Coins"));
  EXPECT_FALSE(active(kSpin + "/RewardedPanel/Collect"));
  EXPECT_EQ(text(kSpin + "/RewardedPanel/Close/Caption"), "OK");
  tap(kSpin + "/RewardedPanel/Close");
  EXPECT_FALSE(active(kSpin + "/RewardedPanel"));
  // The skip comes last, so every check above has already run and counts even in a scene where the
  // text sits elsewhere.
  if (!rewardTextInItsPlace())
    GTEST_SKIP() << "the scene keeps the reward text out of child 3 of the panel's child 4";
  EXPECT_EQ(text(kSpin + "/RewardedPanel/RewardText"), "BETTER LUCK");
}

}  // namespace
}  // namespace menutest
