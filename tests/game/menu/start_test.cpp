// The start screens: the loading panel's hand-overs, the language panel, the
// guest button, and the labels that follow the language.
#include <set>

#include "game/shell/menu/LoadingPanel.h"
#include "game/shell/menu/LocalizedText.h"
#include "tests/game/menu/MenuFixture.h"

namespace menutest {
namespace {

using game::LocalizationManager;
using StartScreens = MenuFixture;

// Opens the menu scene and checks which start panel shows, then works the language panel and reads
// the labels it changes. The loading panel hands over to the log-in panel or the main menu,
// depending on the stored log-in mark and on Session::startScreensPassed. A tap on a language
// changes LocalizationManager and the stored mark at once, while the labels are read a frame
// later, so the tests call step() before they check a caption. The last test compares the keys
// used by the scene's labels with every string table.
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

TEST_F(StartScreens, HandOverFollowsTheRunAndTheStoredLogInMark) {
  struct Case {
    const char* what;
    bool playing;  // a log-in completed or a match started earlier in this run
    int isLogin;
    const char* shown;
    const char* hidden;
  };
  // Either sign is enough for the main menu: the stored mark alone, or a run that has already
  // passed the start screens. Only with neither does the log-in panel show.
  const Case cases[] = {
      {"fresh run", false, 0, "Canvas/LogIn Panel", "Canvas/MainMenu"},
      {"stored log-in mark", false, 1, "Canvas/MainMenu", "Canvas/LogIn Panel"},
      {"back from a match", true, 0, "Canvas/MainMenu", "Canvas/LogIn Panel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearStore();
    returningPlayer(500);
    // Written after returningPlayer(), so the row's value is the one that stands when the menu
    // opens.
    PlayerPrefs::setInt(keys::loggedIn, c.isLogin);
    game::Session::startScreensPassed = c.playing;
    openMenu();
    EXPECT_TRUE(active(c.shown));
    EXPECT_FALSE(active(c.hidden));
    EXPECT_FALSE(active("Canvas/Loading Panel"));
  }
}

TEST_F(StartScreens, GuestButtonOpensTheMainMenuWithTheProfilePanel) {
  openMainMenu();
  EXPECT_FALSE(active("Canvas/LogIn Panel"));
  EXPECT_TRUE(active("Canvas/MainMenu"));
  EXPECT_TRUE(active("Canvas/MainMenu/Profile Panel"));
  // rfind with position 0 looks only at the start of the name, so this is a prefix test: "Guest42"
  // gives 0, "MyGuest" gives npos.
  EXPECT_EQ(PlayerPrefs::getString(keys::userName).rfind("Guest", 0), 0u);
}

// Without a sign-in service the phone form could send no code: its button is not offered.
TEST_F(StartScreens, TheLogInPanelOffersNoPhoneLoginWithoutASignInService) {
  openMenu();
  ASSERT_TRUE(active("Canvas/LogIn Panel"));
  EXPECT_TRUE(active("Canvas/LogIn Panel/PlayAsGuest"));
  EXPECT_FALSE(active("Canvas/LogIn Panel/PhoneLogin"));
}

// Starts each test on a first start with the language panel showing. If the ASSERT in SetUp fails,
// googletest skips the test body.
class LanguagePanel : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    openMenu();
    step();
    ASSERT_TRUE(active("Canvas/Language Panel"));
  }
  // Ends in a slash, so a row or the tick can be appended directly. The tick's object is spelled
  // "Tic".
  const std::string list = "Canvas/Language Panel/Panel/Languages/";
  engine::Vec3 tick() { return at(list + "Tic").transform().localPosition(); }
  // The one caption the tests use as a sample of all labels that follow the language.
  std::string guestCaption() { return text("Canvas/LogIn Panel/PlayAsGuest/Caption"); }
};

TEST_F(LanguagePanel, TheTickStandsOnTheLanguageInUse) {
  EXPECT_EQ(LocalizationManager::currentLanguage(), "English");
  // Compared in world space, since the tick and the second child of the English row have different
  // parents.
  EXPECT_EQ(at(list + "Tic").transform().position(), at(list + "English").child(1)->transform().position());
}

TEST_F(LanguagePanel, ChoosingALanguageSwitchesTheLabelsAtOnce) {
  EXPECT_EQ(guestCaption(), "PLAY AS GUEST");
  float tickX = tick().x;
  // OK is not pressed here: the tap on the row alone must switch the language and store the mark.
  tap(list + "Hindi");
  EXPECT_EQ(LocalizationManager::currentLanguage(), "Hindi");
  EXPECT_EQ(PlayerPrefs::getInt(keys::languageChosen), 1);
  EXPECT_EQ(tick().y, at(list + "Hindi").transform().localPosition().y);
  EXPECT_EQ(tick().x, tickX) << "the tick keeps its own column";
  step();
  EXPECT_EQ(guestCaption(), "मेहमान के रूप में खेलें");
  EXPECT_EQ(text(list + "Hindi/Caption"), "हिन्दी");
}

TEST_F(LanguagePanel, HindiReachesThePhoneFormsPlaceholdersAndTheGuestBonusNotice) {
  tap(list + "Hindi");
  tap("Canvas/Language Panel/Panel/StartButtons/OK");
  // Switched on by hand, because without a sign-in service the log-in panel offers no button that
  // leads here.
  at("Canvas/Phone Panel").setActive(true);
  step();
  const std::string form = "Canvas/Phone Panel/Panel/";
  EXPECT_EQ(text(form + "phoneNumber/Text"), "फ़ोन नंबर");
  EXPECT_EQ(text(form + "verificationCode/Text"), "कोड");
  EXPECT_EQ(text(form + "CuntryCode/Text"), "+91");
  at("Canvas/Phone Panel").setActive(false);
  tap("Canvas/LogIn Panel/PlayAsGuest");
  run(1.1);
  // Comparing the whole list also proves that the notice came exactly once.
  EXPECT_EQ(platform->toasts, std::vector<std::string>{"बधाई हो! आपने 1000 सिक्के कमाए!"});
}

TEST_F(LanguagePanel, OkKeepsTheTappedLanguageAndSkipFallsBackToEnglish) {
  tap(list + "Spanish");
  tap("Canvas/Language Panel/Panel/StartButtons/OK");
  EXPECT_EQ(LocalizationManager::currentLanguage(), "Spanish");
  EXPECT_FALSE(active("Canvas/Language Panel"));
  EXPECT_TRUE(active("Canvas/LogIn Panel"));
  step();
  EXPECT_EQ(guestCaption(), "JUGAR COMO INVITADO");

  at("Canvas/Language Panel").setActive(true);  // the globe button of the log-in panel
  step();
  EXPECT_EQ(tick().y, at(list + "Spanish").transform().localPosition().y)
      << "reopened on the language in use";
  // Portuguese is in use from this tap on, so the English found after Skip shows that Skip
  // overrides the tap and does not return to the Spanish confirmed earlier.
  tap(list + "Portuguese");
  tap("Canvas/Language Panel/Panel/StartButtons/Skip");
  EXPECT_EQ(LocalizationManager::currentLanguage(), "English");
  EXPECT_TRUE(active("Canvas/LogIn Panel"));
  step();
  EXPECT_EQ(guestCaption(), "PLAY AS GUEST");
}

TEST_F(LanguagePanel, EveryButtonWritesTheSelectionMarkEachTime) {
  for (const char* button : {"Languages/Hindi", "StartButtons/OK", "StartButtons/Skip"}) {
    SCOPED_TRACE(button);
    // Put back before each button, so a mark of 1 left by the previous button cannot pass for a
    // new write.
    PlayerPrefs::setInt(keys::languageChosen, 7);  // anything but 1
    // OK and Skip close the panel, so it is opened again for each pass.
    at("Canvas/Language Panel").setActive(true);
    step();
    tap(std::string("Canvas/Language Panel/Panel/") + button);
    EXPECT_EQ(PlayerPrefs::getInt(keys::languageChosen), 1);
  }
}

TEST_F(LanguagePanel, TheChosenLanguageOutlivesTheScene) {
  tap(list + "Portuguese");
  tap("Canvas/Language Panel/Panel/StartButtons/OK");
  // Drops what the manager holds in memory while the store stays, so the language below can only
  // come from what was saved.
  LocalizationManager::resetForTests();  // as a new run of the program
  openMenu();
  step();
  EXPECT_FALSE(active("Canvas/Language Panel")) << "asked once";
  EXPECT_EQ(guestCaption(), "JOGAR COMO CONVIDADO");
}

// A label whose key a table lacks would show English, or the bare key.
TEST_F(StartScreens, EveryLabelOfTheSceneIsInEveryStringTable) {
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(LocalizationManager::problems().empty()) << LocalizationManager::problems().front();
  auto languages = LocalizationManager::languages();
  EXPECT_GE(languages.size(), 4u);
  EXPECT_EQ(languages.front(), "English");
  openMenu();
  std::set<std::string> used;
  // Inactive objects are included because most panels are closed at this point, and their labels
  // need keys too.
  for (auto* label : world.findObjectsOfType<game::LocalizedText>(/*includeInactive=*/true))
    used.insert(label->key);
  // Guards against an empty pass: if the search found no labels, the loop below would check
  // nothing and still succeed.
  EXPECT_GT(used.size(), 50u);
  for (const std::string& language : languages) {
    auto known = LocalizationManager::keys(language);
    std::set<std::string> have(known.begin(), known.end());
    for (const std::string& key : used) EXPECT_TRUE(have.count(key)) << language << " lacks " << key;
  }
}

}  // namespace
}  // namespace menutest
