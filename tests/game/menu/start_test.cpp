// The start screens: the loading panel's hand-overs, the language panel at a
// first start, the guest button, and the return from a match.
#include "tests/game/menu/MenuFixture.h"

namespace menutest {
namespace {

using StartScreens = MenuFixture;

TEST_F(StartScreens, FirstStartShowsTheLanguagePanelOverTheLogInPanel) {
  world.loadScene(game::kMenuScene);
  world.processPendingSceneLoad();
  EXPECT_TRUE(active("Canvas/Loading Panel")) << "the loading panel covers the scene as it loads";
  step();  // its start schedules the hand-over after 0 s, which falls due in the same frame
  EXPECT_FALSE(active("Canvas/Loading Panel"));
  EXPECT_TRUE(active("Canvas/LogIn Panel"));
  EXPECT_FALSE(active("Canvas/MainMenu"));
  EXPECT_TRUE(active("Canvas/Language Panel"));
}

}  // namespace
}  // namespace menutest

namespace menutest {
namespace {

TEST_F(StartScreens, GuestButtonOpensTheMainMenuWithTheProfilePanel) {
  openMainMenu();
  EXPECT_FALSE(active("Canvas/LogIn Panel"));
  EXPECT_TRUE(active("Canvas/MainMenu"));
  EXPECT_TRUE(active("Canvas/MainMenu/Profile Panel"));
  EXPECT_TRUE(PlayerPrefs::GetString(keys::userID).rfind("Guest", 0) == 0);
}

}  // namespace
}  // namespace menutest
