// Identity, icons, the back key and the message line through the real menu
// scene, driven headlessly with a fresh profile per case.
#include "game/profile/MenuController.h"
#include "tests/game/menu/MenuFixture.h"

namespace menutest {
namespace {

// Every case sets up stored values, opens the menu by these object paths, acts by taps, typing or
// the back key, and then reads panels, texts and stored prefs. A case about a returning player
// calls returningPlayer before openMainMenu, because the menu decides at its start whether to make
// a guest name.
const std::string kMenu = "Canvas/MainMenu";
const std::string kProfile = kMenu + "/Profile Panel/Panel";

using ProfileInMenu = MenuFixture;

TEST_F(ProfileInMenu, GuestNameOnTheFirstStartThenRenamingAlsoToEmpty) {
  openMainMenu();
  std::string guest = PlayerPrefs::getString(keys::userName);
  // A search from position 0 gives 0 only for a true prefix. This has to hold before the next
  // step, which drops five letters and parses the rest ("Guest1234" gives 1234); std::stoi throws
  // if no number is there.
  ASSERT_EQ(guest.rfind("Guest", 0), 0u);
  int number = std::stoi(guest.substr(5));
  EXPECT_GE(number, 1111);
  EXPECT_LE(number, 9999);
  EXPECT_TRUE(active(kMenu + "/Profile Panel")) << "a new player may edit the name";
  auto* field = at(kProfile + "/NameField").getComponent<engine::InputField>();
  EXPECT_EQ(field->text(), guest);
  EXPECT_EQ(text(kProfile + "/Username"), guest);
  // The panel's own field and label are right already; only the top bar's copy needs a frame to
  // catch up.
  step();
  EXPECT_EQ(text(kMenu + "/Top/UserName"), guest);

  tap(kProfile + "/NameField");
  world.typeText(*field, "Meera");
  EXPECT_EQ(PlayerPrefs::getString(keys::userName), "Meera");
  EXPECT_EQ(game::Identity::userId, "Meera");
  step();
  EXPECT_EQ(text(kMenu + "/Top/UserName"), "Meera") << "the mirror follows within a frame";

  field->setText("");
  // The key must exist although its value is empty: its presence, not its content, keeps the next
  // start from making a new guest name.
  EXPECT_TRUE(PlayerPrefs::hasKey(keys::userName));
  EXPECT_EQ(PlayerPrefs::getString(keys::userName), "");

  // the next run finds the (empty) name: no new guest name, and the panel closes itself
  game::Session::startScreensPassed = false;
  // Shared session state outlives a scene load, so the flag is cleared by hand before the reload
  // to imitate a new run, while the stored prefs stay as they were.
  world.loadScene(game::kMenuScene);
  step(3);
  tap("Canvas/LogIn Panel/PlayAsGuest");
  step();
  EXPECT_EQ(PlayerPrefs::getString(keys::userName), "");
  EXPECT_FALSE(at(kMenu + "/Profile Panel").activeSelf());
}

TEST_F(ProfileInMenu, ReturningPlayerIsLoggedInAndTheProfilePanelClosesAtOnce) {
  returningPlayer(0);
  openMainMenu();
  EXPECT_EQ(PlayerPrefs::getString(keys::userName), "Guest1234");
  EXPECT_EQ(game::Identity::userId, "Guest1234");
  EXPECT_TRUE(game::Session::startScreensPassed);
  EXPECT_TRUE(game::Session::onlineRequested);
  EXPECT_FALSE(active(kMenu + "/Profile Panel"));
}

TEST_F(ProfileInMenu, OnALaterStartTheNameFieldShowsTheStoredName) {
  returningPlayer(0);
  openMainMenu();
  tap(kMenu + "/Top/ProfileIcon");
  EXPECT_EQ(at(kProfile + "/NameField").getComponent<engine::InputField>()->text(), "Guest1234");
  EXPECT_EQ(PlayerPrefs::getString(keys::userName), "Guest1234");
}

TEST_F(ProfileInMenu, TheChosenIconsTickSitsOnThatIconInEveryRow) {
  returningPlayer(0);
  openMainMenu();
  tap(kMenu + "/Top/ProfileIcon");
  GameObject& grid = at(kProfile + "/Icons");
  GameObject& tick = *grid.findChild("IconTick");
  for (int i : {0, 3, 7, 11}) {  // both rows, both ends
    GameObject& icon = *grid.child(i);
    tap(icon);
    // Tick and icon are both looked up under the grid, so their local positions can be subtracted.
    // The tick's offset may be at most half the icon's size: on an icon 80 wide, 40 to either
    // side.
    const engine::Vec3 d = tick.transform().localPosition() - icon.transform().localPosition();
    const engine::Vec2 half = icon.transform().size() * 0.5f;
    EXPECT_LE(std::abs(d.x), half.x) << "icon " << i;
    EXPECT_LE(std::abs(d.y), half.y) << "icon " << i;
  }
}

TEST_F(ProfileInMenu, TheGreetingWelcomesANewPlayer) {
  openMainMenu();  // a first start
  EXPECT_EQ(text(kMenu + "/Top/Greeting"), "Welcome!");
}

TEST_F(ProfileInMenu, TheGreetingWelcomesBackAReturningPlayer) {
  returningPlayer(0);
  openMainMenu();
  EXPECT_EQ(text(kMenu + "/Top/Greeting"), "Welcome back!");
}

TEST_F(ProfileInMenu, IconButtonsChooseTheIconEverywhereOnThePanel) {
  returningPlayer(0);
  openMainMenu();
  EXPECT_EQ(at(kMenu + "/Top/ProfileIcon").getComponent<engine::Image>()->sprite, "icons/1");
  // For a returning player the panel has closed itself, so it is opened again before its icons can
  // be tapped.
  at(kMenu + "/Profile Panel").setActive(true);
  step();
  GameObject& fourth = *at(kProfile + "/Icons").child(3);
  tap(fourth);
  // The stored index counts from 0 and the sprite names from 1, so child 3 stores 3 and shows
  // "icons/4".
  EXPECT_EQ(PlayerPrefs::getInt(keys::userIcon), 3);
  EXPECT_EQ(at(kProfile + "/Icon").getComponent<engine::Image>()->sprite, "icons/4");
}

TEST_F(ProfileInMenu, BackKeyClosesTheTopOverlayThenTheOneUnderItThenOpensTheQuitPanel) {
  returningPlayer(0);
  openMainMenu();
  tap(kMenu + "/StatsButton");
  at(kMenu + "/Settings Panel").setActive(true);  // a second overlay over the first
  auto* login = game::MenuController::instance.get();
  ASSERT_NE(login, nullptr);
  // The slot names only the top overlay. The statistics panel, opened first, has to come back into
  // the slot when the settings panel closes, or the second press would miss it.
  EXPECT_EQ(login->openOverlayPanel.get(), world.findByPath(kMenu + "/Settings Panel"));
  backKey();
  EXPECT_FALSE(active(kMenu + "/Settings Panel"));
  EXPECT_TRUE(active(kMenu + "/Statistics Panel"));
  EXPECT_EQ(login->openOverlayPanel.get(), world.findByPath(kMenu + "/Statistics Panel"));
  backKey();
  EXPECT_FALSE(active(kMenu + "/Statistics Panel"));
  // One press does one thing: closing the last overlay must not open the quit panel as well.
  EXPECT_FALSE(active("Canvas/Quit Panel"));
  backKey();
  EXPECT_TRUE(active("Canvas/Quit Panel"));
}

TEST_F(ProfileInMenu, BackKeyClosesTheSpinPanelWhenItsWheelStandsStill) {
  returningPlayer(0);
  openMainMenu();
  tap(kMenu + "/SpinButton");
  ASSERT_TRUE(active("Canvas/Spin Panel"));
  backKey();
  EXPECT_FALSE(active("Canvas/Spin Panel"));
  EXPECT_FALSE(active("Canvas/Quit Panel"));
}

TEST_F(ProfileInMenu, MessageLineStaysTwoSecondsAfterTheLastMessage) {
  returningPlayer(0);
  openMainMenu();
  tap(kMenu + "/Top/CoinBox/AddCoins");
  const std::string lock = kMenu + "/Shop Panel/Panel/LUDO3/1000";
  tap(lock);
  EXPECT_EQ(message(), "Opps! coin error..");
  // The second tap comes 1.5 s in. Had it not restarted the two seconds, the text would vanish
  // about 0.5 s into the next wait; with the restart it goes between 1.9 and 2.05 s after that
  // tap.
  run(1.5);
  tap(lock);
  run(1.9);
  EXPECT_EQ(message(), "Opps! coin error..") << "3.4 s after the first, 1.9 s after the second";
  run(0.15);
  EXPECT_EQ(message(), "");
  EXPECT_FALSE(active("Canvas/MessageBox"));
}

TEST_F(ProfileInMenu, ShareCarriesTheRoomCodeAndADoubleTapSharesOnce) {
  returningPlayer(0);
  openMainMenu();
  world.notifyFocus(true);
  tap(kMenu + "/ShareButton");
  tap(kMenu + "/ShareButton");
  ASSERT_EQ(platform->shares.size(), 1u);
  const std::string code = std::to_string(game::MatchConfig::offeredRoomCode);
  // The closing quote and colon are part of the search, so a longer code that only begins with the
  // same digits cannot match.
  EXPECT_NE(platform->shares[0].text.find("Game code: '" + code + "':"), std::string::npos)
      << platform->shares[0].text;
}

}  // namespace
}  // namespace menutest
