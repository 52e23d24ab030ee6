// The main menu around the mode panels: tabs, pressed buttons, the back key
// with the overlay slot, settings switches, sharing, links, the advert, quitting.
#include <map>

#include "engine/core/Animator.h"
#include "game/profile/MenuController.h"
#include "game/profile/ShareInvitation.h"
#include "game/shell/menu/BottomBar.h"
#include "game/shell/menu/MenuButtons.h"
#include "game/shell/menu/PromoLinks.h"
#include "game/shell/menu/Promotion.h"
#include "tests/game/menu/MenuFixture.h"

namespace menutest {
namespace {

using game::Colour;
using game::GameMode;
using game::MatchConfig;
using game::MatchProgress;

// Each test starts as a returning player with 1000 coins on the main menu, past the start screens.
// The world and its scene are new for every test, so a test may rename tabs or leave panels open
// without putting them back.
class mainMenu : public MenuFixture {
 protected:
  void SetUp() override {
    // The base comes first because it sets up the store and registers the scenes. The profile is
    // written next, before the menu loads, so the scene is built with the language already chosen
    // and the coins in place.
    MenuFixture::SetUp();
    returningPlayer(1000);
    openMainMenu();
  }
  // Looked up on each call rather than kept, because a test that calls openMainMenu again gets a
  // newly built scene. It needs a loaded menu, as the handle is dereferenced unchecked.
  game::MenuController& login() { return *game::MenuController::instance; }
  game::MenuButtons& buttons() { return *at("MenuController").getComponent<game::MenuButtons>(); }
  // The tab animator's integer "k" is expected to be 1 on the tab that is home and 0 on one that
  // is not.
  int k(GameObject& tab) { return tab.getComponent<engine::Animator>()->getInteger("k"); }
};

// The back key closes the panel on top, whichever kind it is, and only that one.
TEST_F(mainMenu, TheBackKeyClosesThePanelOnTopOnly) {
  // the profile, over the menu
  tap("Canvas/MainMenu/Top/ProfileIcon");
  ASSERT_TRUE(active("Canvas/MainMenu/Profile Panel"));
  backKey();
  EXPECT_FALSE(active("Canvas/MainMenu/Profile Panel"));
  EXPECT_FALSE(active("Canvas/Quit Panel")) << "not the quit panel over the profile";

  // the Snake-and-Ladder chooser
  tap("Canvas/MainMenu/Modes/SnakeLadderMode");
  run(0.3);
  ASSERT_TRUE(active("Canvas/MainMenu/Snake Panel"));
  backKey();
  // The chooser gets half a second, 30 frames, before it is checked, while the profile above must
  // be gone after the single frame that backKey runs.
  run(0.5);
  EXPECT_FALSE(active("Canvas/MainMenu/Snake Panel"));
  EXPECT_FALSE(active("Canvas/Quit Panel"));

  // the language panel opened from the settings: it closes, the settings stay
  tap("Canvas/MainMenu/BottomBar/Button[2]");  // the settings tab
  ASSERT_TRUE(active("Canvas/MainMenu/Settings Panel"));
  tap("Canvas/MainMenu/Settings Panel/Panel/LanguageButton");
  ASSERT_TRUE(active("Canvas/Language Panel"));
  // Two panels are open here, so three presses are needed: the first takes the language panel, the
  // second the settings, and the third finds nothing open and brings up the quit panel.
  backKey();
  EXPECT_FALSE(active("Canvas/Language Panel"));
  EXPECT_TRUE(active("Canvas/MainMenu/Settings Panel")) << "the hidden one below stays";
  EXPECT_FALSE(active("Canvas/Quit Panel"));
  backKey();
  EXPECT_FALSE(active("Canvas/MainMenu/Settings Panel"));
  EXPECT_FALSE(active("Canvas/Quit Panel"));
  backKey();
  EXPECT_TRUE(active("Canvas/Quit Panel")) << "nothing open: the quit panel";
}

TEST_F(mainMenu, ATabBecomesHomeAndIsDrawnOverItsNeighbours) {
  GameObject& bar = at("Canvas/MainMenu/BottomBar");
  // Both tabs are held by pointer before the tap. Selecting a tab swaps the names "Home" and
  // "Button" and moves the chosen tab among its siblings, so the same name or index would find
  // another object afterwards.
  GameObject* homeTab = bar.findChild("Home");
  GameObject* shopTab = bar.child(2);  // bar picture, home, shop, profile, settings
  ASSERT_TRUE(homeTab && shopTab);
  ASSERT_EQ(shopTab->name(), "Button");
  tap(*shopTab);
  EXPECT_EQ(shopTab->name(), "Home");
  EXPECT_EQ(k(*shopTab), 1);
  EXPECT_EQ(homeTab->name(), "Button");
  EXPECT_EQ(k(*homeTab), 0);
  // Later siblings are drawn over earlier ones, so the chosen tab has to be last: index 4 with the
  // five children listed above.
  EXPECT_EQ(shopTab->siblingIndex(), int(bar.childCount()) - 1);
  EXPECT_TRUE(active("Canvas/MainMenu/Shop Panel"));

  // the bars come back with the home tab once the panel is closed, by whatever means
  backKey();
  EXPECT_FALSE(active("Canvas/MainMenu/Shop Panel"));
  // One more frame after the one in backKey, so the bar has had time to notice the closed panel
  // before its tabs are checked.
  step();
  EXPECT_EQ(homeTab->name(), "Home");
  EXPECT_EQ(k(*homeTab), 1);
  EXPECT_EQ(at("Canvas/MainMenu/Top").getComponent<engine::Animator>()->currentStateName(), "TopEnter");
}

TEST_F(mainMenu, EnteringTheTabThatIsAlreadyHomeKeepsIt) {
  GameObject& tab = *at("Canvas/MainMenu/BottomBar").findChild("Home");
  // Called directly instead of tapped. Old and new home are the same object here, so a swap that
  // named the new tab first and the old one second would leave it called "Button" with k at 0.
  at("Canvas/MainMenu/BottomBar").getComponent<game::BottomBar>()->select(tab);
  EXPECT_EQ(tab.name(), "Home");
  EXPECT_EQ(k(tab), 1);
}

TEST_F(mainMenu, PressingShrinksAButtonAndReleasingRestoresIt) {
  GameObject& card = at("Canvas/MainMenu/Modes/OnlineMode");
  buttons().shrink(card);
  // The second call must not multiply again: the scale stays 0.88 rather than 0.88 * 0.88 =
  // 0.7744. Restoring twice must likewise end at 1, not above it.
  buttons().shrink(card);
  EXPECT_NEAR(card.transform().localScale().x, 0.88f, 1e-6);
  EXPECT_NEAR(card.transform().localScale().z, 0.88f, 1e-6);
  buttons().restoreScale(card);
  buttons().restoreScale(card);
  EXPECT_NEAR(card.transform().localScale().y, 1.0f, 1e-6);

  // Lays out the canvases so that the screen point is current. The tap helper is no use here,
  // since it presses and releases before a frame runs and the held size would never be seen.
  world.hitTest({0, 0});
  auto point = *world.screenPointOf(at("Canvas/MainMenu/SpinButton"));
  world.pointerDown(point);
  step();
  EXPECT_NEAR(at("Canvas/MainMenu/SpinButton").transform().localScale().x, 0.94f, 1e-6) << "while held";
  world.pointerUp(point);
  step();
  EXPECT_NEAR(at("Canvas/MainMenu/SpinButton").transform().localScale().x, 1.0f, 1e-6);
}

TEST_F(mainMenu, BackKeyClosesTheOpenOverlayThenAsksToQuit) {
  tap("Canvas/MainMenu/StatsButton");
  ASSERT_TRUE(active("Canvas/MainMenu/Statistics Panel"));
  world.hitTest({0, 0});
  // The point is worked out by hand because the tap helper expects its target to be what the
  // pointer hits, and here the veil must be hit instead.
  auto covered = *world.screenPointOf(at("Canvas/MainMenu/BottomBar/Button"));  // the shop tab
  world.pointerDown(covered);
  world.pointerUp(covered);
  step();
  EXPECT_FALSE(active("Canvas/MainMenu/Shop Panel")) << "the panel's veil takes the tap";
  backKey();
  EXPECT_FALSE(active("Canvas/MainMenu/Statistics Panel"));
  EXPECT_EQ(login().openOverlayPanel.get(), nullptr);
  EXPECT_FALSE(active("Canvas/Quit Panel"));
  backKey();
  EXPECT_TRUE(active("Canvas/Quit Panel"));
  tap("Canvas/Quit Panel/Panel/No");
  EXPECT_FALSE(active("Canvas/Quit Panel"));
  // "No" has closed the quit panel, so the key has to bring it up again before "Yes" can be
  // tapped.
  backKey();
  tap("Canvas/Quit Panel/Panel/Yes");
  // The fixture replaces the real quit with a counter. A total of 1 also shows that "No" asked for
  // nothing.
  EXPECT_EQ(quitRequests, 1);
}

TEST_F(mainMenu, ClosingTheNewerOfTwoOverlaysUncoversTheOlder) {
  tap("Canvas/MainMenu/BottomBar/Button");  // the shop tab
  ASSERT_TRUE(active("Canvas/MainMenu/Shop Panel"));
  // Activated directly, without the tab bar, so the controller has to learn of the second overlay
  // from the panel itself.
  at("Canvas/MainMenu/Settings Panel").setActive(true);  // a second overlay over the first
  tap("Canvas/MainMenu/Settings Panel/Panel/BackButton");
  EXPECT_TRUE(active("Canvas/MainMenu/Shop Panel"));
  // The slot must go back to the shop panel rather than become empty, or the next back key would
  // find nothing open and ask to quit.
  EXPECT_EQ(login().openOverlayPanel.get(), world.findByPath("Canvas/MainMenu/Shop Panel"));
  backKey();
  EXPECT_FALSE(active("Canvas/MainMenu/Shop Panel")) << "the back key closes the one left open";
  EXPECT_FALSE(active("Canvas/Quit Panel"));
}

TEST_F(mainMenu, TheBackKeyWaitsWhileTheWheelTurns) {
  tap("Canvas/MainMenu/SpinButton");
  ASSERT_TRUE(active("Canvas/Spin Panel"));
  tap("Canvas/Spin Panel/Wheel/SpinButton");
  // Pressed while the wheel turns, the key must neither close the panel nor fall through to the
  // quit panel.
  backKey();
  EXPECT_TRUE(active("Canvas/Spin Panel"));
  EXPECT_FALSE(active("Canvas/Quit Panel"));
  run(30);  // the wheel stops and pays
  // The panel's own back button showing again marks the end of the spin; from then on the back key
  // works as usual.
  EXPECT_TRUE(active("Canvas/Spin Panel/Panel/BackButton"));
  backKey();
  EXPECT_FALSE(active("Canvas/Spin Panel"));
  EXPECT_FALSE(active("Canvas/Quit Panel"));
}

TEST_F(mainMenu, SettingsSwitchesShowAndFlipTheStoredValues) {
  // The value 2 tells a test for exactly 1 from a test for non-zero, which would show this switch
  // as on.
  PlayerPrefs::setInt(keys::sound, 2);  // anything but 1 is off
  PlayerPrefs::setInt(keys::music, 1);
  PlayerPrefs::setInt(keys::vibration, 1);
  openMainMenu();                              // the scene reads the switches as it is built
  // Button[2] is the third child still named "Button", after the shop and the profile. The path
  // holds while the home tab is home, since selecting a tab changes the names.
  tap("Canvas/MainMenu/BottomBar/Button[2]");  // the settings tab: home, shop, profile, settings
  ASSERT_TRUE(active("Canvas/MainMenu/Settings Panel"));
  auto face = [&](const char* name) {
    return at(std::string("Canvas/MainMenu/Settings Panel/Panel/") + name)
        .getComponent<engine::Image>()
        ->sprite;
  };
  EXPECT_EQ(face("sound_"), "ui/switch_off");
  EXPECT_EQ(face("music_"), "ui/switch_on");
  // the scene starts each flag as its stored switch says, so a press turns the switch over
  tap("Canvas/MainMenu/Settings Panel/Panel/music_");
  EXPECT_EQ(PlayerPrefs::getInt(keys::music), 0);
  EXPECT_EQ(face("music_"), "ui/switch_off");
  tap("Canvas/MainMenu/Settings Panel/Panel/music_");
  EXPECT_EQ(PlayerPrefs::getInt(keys::music), 1);
  EXPECT_EQ(face("music_"), "ui/switch_on");
  tap("Canvas/MainMenu/Settings Panel/Panel/vibration_");
  EXPECT_EQ(PlayerPrefs::getInt(keys::vibration), 0);
}

TEST_F(mainMenu, EverySwitchShowsTheStoredValueAndEveryPressTurnsItOver) {
  auto face = [&](const std::string& name) {
    return at("Canvas/MainMenu/Settings Panel/Panel/" + name).getComponent<engine::Image>()->sprite;
  };
  auto openSettings = [&] {
    tap("Canvas/MainMenu/BottomBar/Button[2]");
    // A failed ASSERT leaves just this lambda; the test itself carries on.
    ASSERT_TRUE(active("Canvas/MainMenu/Settings Panel"));
  };
  for (int load = 0; load < 2; ++load) {  // the same after the scene loads again
    SCOPED_TRACE(load == 0 ? "first load" : "after a reload");
    // stored after the scene was built, as a first start's defaults are
    for (auto key : {keys::sound, keys::music, keys::vibration}) PlayerPrefs::setInt(key, 0);
    // The reload also makes the home tab home again, so the settings tab is at Button[2] in the
    // second round too, although the first round selected it.
    openMainMenu();
    // The scene was built with 0 stored and now finds 1. A flag kept from the build would still
    // say off, and the first press would then store 1 instead of 0.
    for (auto key : {keys::sound, keys::music, keys::vibration}) PlayerPrefs::setInt(key, 1);
    openSettings();
    for (const std::string name : {"sound_", "music_", "vibration_"}) {
      // Dropping the underscore turns "sound_" into "sound", so this relies on each stored key
      // being the switch's object name without its last character.
      const std::string key = name.substr(0, name.size() - 1);
      EXPECT_EQ(face(name), "ui/switch_on") << name << " stored on";
      tap("Canvas/MainMenu/Settings Panel/Panel/" + name);
      EXPECT_EQ(PlayerPrefs::getInt(key), 0) << "the first press turns " << key << " off";
      EXPECT_EQ(face(name), "ui/switch_off");
      tap("Canvas/MainMenu/Settings Panel/Panel/" + name);
      EXPECT_EQ(PlayerPrefs::getInt(key), 1);
      EXPECT_EQ(face(name), "ui/switch_on");
    }
  }
  // a switch turned elsewhere (the Snake-and-Ladder sound button) shows at the next opening
  tap("Canvas/MainMenu/Settings Panel/Panel/BackButton");
  PlayerPrefs::setInt(keys::vibration, 0);
  at("Canvas/MainMenu/Settings Panel").setActive(true);  // opened again (the tab is "Home" now)
  // No frame runs between opening and this check, so the picture has to be refreshed by the
  // activation itself.
  EXPECT_EQ(face("vibration_"), "ui/switch_off");
}

TEST_F(mainMenu, TheShareTextCarriesTheRoomCodeAndTwoTapsShareOnce) {
  world.notifyFocus(true);
  tap("Canvas/MainMenu/ShareButton");
  tap("Canvas/MainMenu/ShareButton");
  ASSERT_EQ(platform->shares.size(), 1u) << "the second tap comes while the first share is under way";
  const auto& share = platform->shares.front();
  std::string code = std::to_string(MatchConfig::offeredRoomCode);
  EXPECT_EQ(share.text, "Let's Play Tavlix: \ntogether, Game code: '" + code + "':\n" +
                            std::string(game::promo::kStorePage));
  EXPECT_EQ(share.subject, "I am in Love with this game");
  EXPECT_EQ(share.chooserTitle, "Share Tavlix");

  // the share sheet takes the focus; once it comes back a new share can start
  world.notifyFocus(false);
  // The loss and the return of focus each get a frame of their own, so a share that is waiting can
  // see both.
  step();
  world.notifyFocus(true);
  step();
  PlayerPrefs::setInt(keys::coins, 1000);
  tap("Canvas/MainMenu/Modes/OnlineMode");
  // Opening the online panel must not draw a new code, or the invitation already sent would name a
  // different room.
  EXPECT_EQ(text("Canvas/MainMenu/Online Game Panel/Panel/Code"), code) << "the code the online panel shows";
  tap("Canvas/MainMenu/Online Game Panel/Panel/Share");
  EXPECT_EQ(platform->shares.size(), 2u);
}

TEST_F(mainMenu, LinksOpenThroughThePlatform) {
  const std::pair<const char*, std::string_view> cases[] = {
      {"Canvas/MainMenu/RateButton", game::promo::kStorePage},
      {"Canvas/MainMenu/Settings Panel/Panel/RateUs", game::promo::kStorePage},
      {"Canvas/MainMenu/Settings Panel/Panel/Insta", game::promo::kInstagram},
      {"Canvas/MainMenu/Settings Panel/Panel/YT", game::promo::kYouTube},
      {"Canvas/MainMenu/Settings Panel/Panel/FB", game::promo::kFacebook},
      {"Canvas/MainMenu/More Games Panel/Panel/Tavlix Carrom", game::promo::kGames[4].link},
      {"Canvas/Quit Panel/Panel/Tavlix Lucky Wheel", game::promo::kGames[3].link},
  };
  for (const auto& [button, link] : cases) {
    SCOPED_TRACE(button);
    // Emptied for each case, so that a size of 1 counts this tap alone.
    platform->links.clear();
    GameObject& b = at(button);
    // A button directly inside a "Panel" sits in an overlay, and its grandparent is the object to
    // show: for the quit panel's button that is "Canvas/Quit Panel". RateButton lies directly on
    // the menu, so it gets null and nothing is opened.
    GameObject* panel = b.parent() && b.parent()->name() == "Panel" ? b.parent()->parent() : nullptr;
    if (panel) panel->setActive(true);
    step();
    tap(b);
    ASSERT_EQ(platform->links.size(), 1u);
    EXPECT_EQ(platform->links.front(), link);
    // Closed again so that it does not cover the next case's button.
    if (panel) panel->setActive(false);
  }
}

TEST_F(mainMenu, GameTimeRunsOnUnderTheAdvertAndItsSpeedIsLeftAlone) {
  GameObject& ad = at("Canvas/GameAd");
  // A speed other than 1 shows the difference between leaving the speed alone and setting it back
  // to normal.
  world.setTimeScale(0.5);
  ad.setActive(true);
  EXPECT_EQ(world.timeScale(), 0.5);
  double before = world.time();
  run(1);
  // One second of frames at half speed is about 0.5 s of game time; 0.4 leaves some margin.
  EXPECT_GT(world.time(), before + 0.4) << "game time goes on";
  tap("Canvas/GameAd/Panel/Close");
  EXPECT_FALSE(ad.activeSelf());
  EXPECT_EQ(world.timeScale(), 0.5) << "the speed it had";
  world.setTimeScale(1);

  ad.setActive(true);
  step();
  // Read after the advert is shown, because each showing draws its link anew.
  std::string link = ad.getComponent<game::GameAdvert>()->link;
  tap("Canvas/GameAd/Panel/PlayNow");
  ASSERT_EQ(platform->links.size(), 1u);
  EXPECT_EQ(platform->links.front(), link);
  EXPECT_FALSE(ad.activeSelf());
  EXPECT_EQ(world.timeScale(), 1);
}

TEST_F(mainMenu, EachShowingOfTheAdvertDrawsOneOfTheFiveEntries) {
  GameObject& ad = at("Canvas/GameAd");
  auto& advert = *ad.getComponent<game::GameAdvert>();
  std::map<std::string, int> shown;
  const int showings = 500;
  for (int i = 0; i < showings; ++i) {
    ad.setActive(true);
    ++shown[advert.link];
    size_t entry = 0;
    while (entry < 5 && advert.links[entry] != advert.link) ++entry;
    // An entry of 5 means the drawn link matched none of the first five, and stopping here keeps
    // it from being used as an index.
    ASSERT_LT(entry, 5u);
    EXPECT_EQ(text("Canvas/GameAd/Panel/Title"), advert.titles[entry]) << "title and link of one entry";
    ad.setActive(false);
  }
  // 500 showings of five entries give 2500 titles. The first five remain the original table and
  // later ones repeat it, which is why the search above stops at five.
  EXPECT_EQ(advert.titles.size(), 5u * showings) << "every showing appends the table again";
  EXPECT_EQ(advert.links[5], advert.links[0]);
  ASSERT_EQ(shown.size(), 5u);
  // The even share is 500 / 5 = 100, so 60 to 140 passes. That is about 4.5 standard deviations
  // either way, so chance alone rarely fails it. An entry never drawn is missing from the map and
  // is caught by the size check before.
  for (auto& [link, count] : shown) EXPECT_NEAR(count, showings / 5, 40) << link;
}

}  // namespace
}  // namespace menutest

namespace menutest {
namespace {

TEST_F(mainMenu, TheAccountButtonReturnsToTheLogInPanelUnlessMarkedLoggedIn) {
  const std::string account = "Canvas/MainMenu/Settings Panel/Panel/Account";
  PlayerPrefs::setInt(keys::loggedIn, 1);
  at("Canvas/MainMenu/Settings Panel").setActive(true);
  step();
  tap(account);
  EXPECT_TRUE(active("Canvas/MainMenu")) << "marked as logged in: nothing happens";
  // Changed while the panel stays open, so the button has to read the mark at the press.
  PlayerPrefs::setInt(keys::loggedIn, 0);
  // Checked beforehand so that the false below can be put down to the tap.
  ASSERT_TRUE(game::Session::startScreensPassed);
  tap(account);
  EXPECT_FALSE(game::Session::startScreensPassed);
  EXPECT_TRUE(active("Canvas/LogIn Panel"));
  EXPECT_FALSE(active("Canvas/MainMenu"));
  EXPECT_EQ(login().openOverlayPanel.get(), nullptr) << "the settings went with the menu";
}

TEST_F(mainMenu, ThePromotionCardOpensItsGameOrCloses) {
  // The fixture has already gone past the log-in panel, so the two screens are switched by hand.
  at("Canvas/MainMenu").setActive(false);
  at("Canvas/LogIn Panel").setActive(true);
  step();
  tap("Canvas/LogIn Panel/MyGameAd/Open");
  ASSERT_EQ(platform->links.size(), 1u);
  EXPECT_EQ(platform->links.front(), game::promo::kGames[game::promo::kCardGame].link);
  EXPECT_EQ(game::PromotionCard::instance.get(),
            at("Canvas/LogIn Panel/MyGameAd").getComponent<game::PromotionCard>());
  // Opening the game leaves the card up, unlike the advert's PlayNow, so it can still be closed
  // here.
  tap("Canvas/LogIn Panel/MyGameAd/Close");
  EXPECT_FALSE(active("Canvas/LogIn Panel/MyGameAd"));
}

}  // namespace
}  // namespace menutest
