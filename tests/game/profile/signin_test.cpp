// The sign-in controller: the back key with the overlay slot and the spin
// panel, the message line's 2 s, sharing the room code; the profile panel's
// guest name and renaming; the name mirror, the phone panel, the board label.
#include <gtest/gtest.h>

#include "engine/core/Renderers.h"
#include "game/profile/LabelOverBoard.h"
#include "game/profile/PhoneSignInPanel.h"
#include "game/profile/PlayerIcon.h"
#include "game/profile/PlayerNameLabel.h"
#include "game/profile/ProfilePanel.h"
#include "game/profile/ShareInvitation.h"
#include "tests/game/CountingRooms.h"
#include "tests/game/profile/MenuTestWorld.h"

namespace {

using game::PlayerPrefs;
namespace keys = game::keys;

// Fixture for the menu's sign-in controller. SetUp runs the base set-up before makeMenuBasics(),
// since the menu objects are built inside the world it prepares.
struct SignIn : menutest::MenuTestWorld {
  void SetUp() override {
    MenuTestWorld::SetUp();
    makeMenuBasics();
  }

  // An overlay panel: registers itself in the slot while active.
  engine::GameObject& overlay(const std::string& name) {
    // The panel is switched off as soon as it is built, so a test decides which panel is on top
    // purely by the order of its later setActive(true) calls.
    auto& panel = uiObject(name, canvas);
    panel.addComponent<game::PhoneSignInPanel>();
    panel.setActive(false);
    return panel;
  }
};

// One press closes one panel. With A opened and then B, the first press takes B and hands the slot
// back to A, the second takes A, and only the third reaches the quit panel.
TEST_F(SignIn, BackKeyClosesTheTopOverlayThenTheOneUnderItThenOpensTheQuitPanel) {
  auto& a = overlay("A");
  auto& b = overlay("B");
  frame();
  a.setActive(true);
  b.setActive(true);
  EXPECT_EQ(signIn->openOverlayPanel.get(), &b);
  backKey();
  EXPECT_FALSE(b.activeSelf());
  EXPECT_TRUE(a.activeSelf());
  EXPECT_EQ(signIn->openOverlayPanel.get(), &a) << "closing B uncovers A";
  EXPECT_FALSE(quitPanel->activeSelf());
  backKey();
  EXPECT_FALSE(a.activeSelf());
  EXPECT_FALSE(quitPanel->activeSelf());
  backKey();
  EXPECT_TRUE(quitPanel->activeSelf()) << "with nothing open the back key opens the quit panel";
}

// The spin panel is active from the start and A is opened over it. While closer.busy is set the
// back key does nothing at all: it leaves even A open, though A itself is not busy, and does not
// fall through to the quit panel.
TEST_F(SignIn, BackKeyWaitsWhileTheSpinPanelsWheelTurns) {
  auto& a = overlay("A");
  auto& spin = uiObject("SpinPanel", canvas);
  auto& closer = spin.addComponent<game::BackClosesPanel>();
  signIn->spinPanel = engine::Ref<engine::GameObject>(spin);
  frame();
  a.setActive(true);
  closer.busy = true;  // the wheel turns
  backKey();
  EXPECT_TRUE(a.activeSelf());
  EXPECT_TRUE(spin.activeSelf());
  EXPECT_FALSE(quitPanel->activeSelf());
  closer.busy = false;  // it has stopped
  backKey();
  EXPECT_FALSE(a.activeSelf()) << "A, opened last, is on top";
  backKey();
  EXPECT_FALSE(spin.activeSelf());
  EXPECT_FALSE(quitPanel->activeSelf());
}

TEST_F(SignIn, ADestroyedPanelInTheSlotCountsAsEmpty) {
  auto& a = overlay("A");
  frame();
  a.setActive(true);
  // No frame runs between the destroy and the key press, so the back key has to cope with a slot
  // whose panel has just gone, and go on to the quit panel.
  world.destroy(a);
  backKey();
  EXPECT_TRUE(quitPanel->activeSelf());
}

TEST_F(SignIn, OverlaysPlayTheSweepOnBothEvents) {
  auto& a = overlay("A");
  frame();
  a.setActive(true);
  a.setActive(false);
  EXPECT_EQ(plays("sounds/sweep"), 2u);
}

// A new message starts the 2 s again. The first would end at 2.0 s, which is 0.5 s into the
// second; the second, shown at 1.5 s, is due to go at 3.5 s. The checks fall at 3.4 s and 3.55 s,
// either side of that.
TEST_F(SignIn, MessageStaysTwoSecondsAfterTheLastOne) {
  frame();
  signIn->showMessage("At least $100");
  EXPECT_TRUE(messageShown());
  EXPECT_EQ(messageText(), "At least $100");
  run(1.5);
  signIn->showMessage("connecting..");
  run(1.9);
  EXPECT_TRUE(messageShown()) << "3.4 s after the first, 1.9 s after the second";
  EXPECT_EQ(messageText(), "connecting..");
  run(0.15);
  EXPECT_FALSE(messageShown());
  EXPECT_EQ(messageText(), "");
}

TEST_F(SignIn, ShareTextCarriesTheRoomCodeAndADoubleTapSharesOnce) {
  EXPECT_EQ(game::shareInvitationText(4821),
            "Let's Play Tavlix: \ntogether, Game code: '4821':\n" + std::string(game::kStorePageLink));
  auto& button = uiObject("Share", canvas);
  button.addComponent<engine::Button>().addListener([this] { signIn->shareRoomCode(); });
  // The code is shared state rather than an argument of shareRoomCode(), so it must be set before
  // the tap for the text to carry 4821.
  game::MatchConfig::offeredRoomCode = 4821;
  frame();
  world.notifyFocus(true);
  tap(button);
  tap(button);  // the next frame: the share is still waiting for the focus to come back
  // The assert guards the indexing below: with no share recorded, shares[0] would read past the
  // end.
  ASSERT_EQ(platform.shares.size(), 1u);
  EXPECT_EQ(platform.shares[0].text, game::shareInvitationText(4821));
  EXPECT_EQ(platform.shares[0].subject, "I am in Love with this game");
  EXPECT_EQ(platform.shares[0].chooserTitle, "Share Tavlix");

  // a share sheet takes the focus as it opens; until it comes back a tap does nothing
  run(0.1);
  tap(button);
  ASSERT_EQ(platform.shares.size(), 2u);
  // The focus goes while the second share is still under way, so it stays pending through the half
  // second that follows and the tap there is dropped: the count holds at 2.
  world.notifyFocus(false);
  run(0.5);
  tap(button);
  EXPECT_EQ(platform.shares.size(), 2u);
  world.notifyFocus(true);
  // One frame after the focus returns is enough for the pending share to finish. Only then does a
  // tap share again, as the third.
  frame();
  EXPECT_FALSE(signIn->sharing);
  tap(button);
  EXPECT_EQ(platform.shares.size(), 3u);
}

// The focus event is sent before the new controller exists, so the controller can't have heard it
// and has to take its starting state from the world.
TEST_F(SignIn, AMenuLoadedAgainSharesWithoutWaitingForAFocusEventThatCameBefore) {
  world.notifyFocus(true);
  // the menu scene built again after a match: a fresh controller in a world that has the focus
  auto& again = world.createObject("MenuController again");
  auto& controller = again.addComponent<game::MenuController>();
  frame();
  EXPECT_TRUE(controller.hasFocus);
  controller.shareRoomCode();
  frame();
  frame();
  EXPECT_FALSE(controller.sharing) << "a desktop share never takes the focus; the routine must end";
  controller.shareRoomCode();
  frame();
  // Two calls made two shares, which shows that the first had ended: a call made while one is
  // pending is dropped.
  EXPECT_EQ(platform.shares.size(), 2u);

  // and a controller made while the game is in the background starts without the focus
  world.notifyFocus(false);
  auto& hidden = world.createObject("MenuController hidden").addComponent<game::MenuController>();
  frame();
  EXPECT_FALSE(hidden.hasFocus);
}

// Adds a profile panel with its icons, name text and input field. The pointers refer to what the
// latest makeProfile() built, so after that object is destroyed they must not be used until
// makeProfile() is called again.
struct Profile : SignIn {
  game::ProfilePanel* panel = nullptr;
  engine::InputField* field = nullptr;
  engine::Text* name = nullptr;
  game::PlayerIcon* holder = nullptr;
  std::vector<engine::Image*> buttons;
  testrooms::CountingRooms rooms;  // the connect requests a completed log-in makes

  void SetUp() override {
    SignIn::SetUp();
    // Registered before any panel is made, so that the connect requests of a panel's first frame
    // are counted too.
    world.setService<game::RoomsGateway>(&rooms);
  }

  engine::GameObject& makeProfile() {
    // A test may build the panel more than once; without this, buttons[3] would still point at an
    // image of the destroyed panel.
    buttons.clear();
    auto& obj = uiObject("ProfilePanel", canvas);
    auto& p = obj.addComponent<game::ProfilePanel>();
    auto& holderObj = uiObject("Icons", &obj);
    holder = &holderObj.addComponent<game::PlayerIcon>();
    // The sprites are numbered from 1 but stored from index 0, so the fourth button, buttons[3],
    // goes with "icons/4".
    for (int i = 1; i <= 12; ++i) holder->iconSprites.push_back("icons/" + std::to_string(i));
    for (int i = 0; i < 12; ++i) {
      auto& image = uiObject("PlayerIcon", &holderObj).addComponent<engine::Image>();
      buttons.push_back(&image);
      p.iconButtons.emplace_back(image);
    }
    p.userIcon = engine::Ref<game::PlayerIcon>(holder);
    p.nameText = engine::Ref<engine::Text>(label("Name", &obj));
    auto& input = uiObject("NameField", &obj).addComponent<engine::InputField>();
    // The listener keeps a Ref and looks it up on each change, so text typed after the panel has
    // been destroyed is ignored instead of reaching a dead object.
    input.onValueChanged.push_back([ref = engine::Ref<game::ProfilePanel>(p)](const std::string& v) {
      if (auto* pp = ref.get()) pp->onNameChanged(v);
    });
    p.inputField = engine::Ref<engine::InputField>(input);
    panel = &p;
    field = &input;
    name = p.nameText.get();
    return obj;
  }
};

TEST_F(Profile, FirstStartMakesAGuestNameAndStaysOpenForEditing) {
  for (uint64_t seed : {1u, 2u, 3u, 77u}) {
    // Each seed needs a real first start. With the name of the round before still stored, the
    // panel would take it and close at once, as the second-run test shows.
    store = {};
    game::resetSharedStateForTests();
    world.random().setSeed(seed);
    auto& obj = makeProfile();
    frame();
    std::string stored = store.getString(keys::userName);
    ASSERT_EQ(stored.rfind("Guest", 0), 0u) << stored;
    // Skips the five letters of "Guest", so "Guest4821" gives 4821. The bounds keep the number at
    // four digits.
    int number = std::stoi(stored.substr(5));
    EXPECT_GE(number, 1111);
    EXPECT_LE(number, 9999);
    EXPECT_EQ(field->text(), stored);
    EXPECT_EQ(name->text, stored);
    EXPECT_EQ(game::Identity::userId, stored);
    EXPECT_TRUE(game::Session::startScreensPassed);
    EXPECT_TRUE(game::Session::onlineRequested);
    EXPECT_TRUE(obj.activeSelf());
    EXPECT_EQ(buttons[3]->sprite, "icons/4") << "the icon buttons show the list";
    world.destroy(obj);
    frame();
  }
  // Counted over all four rounds together, so this shows only that guest log-ins do connect, not
  // how often each one does.
  EXPECT_GT(rooms.connects, 0);
}

// The name is stored before the panel's first frame. That single frame has to take the name, log
// in with one connect request and close the panel.
TEST_F(Profile, SecondRunTakesTheStoredNameAndClosesAtOnce) {
  store.setString(keys::userName, "Asha");
  auto& obj = makeProfile();
  frame();
  EXPECT_EQ(store.getString(keys::userName), "Asha");
  EXPECT_EQ(name->text, "Asha");
  EXPECT_EQ(game::Identity::userId, "Asha");
  EXPECT_TRUE(game::Session::startScreensPassed);
  EXPECT_FALSE(obj.activeSelf());
  EXPECT_EQ(rooms.connects, 1);
}

TEST_F(Profile, RenamingStoresEveryChangeEvenAnEmptyName) {
  auto& obj = makeProfile();
  auto& mirror = label("Mirror", canvas);
  mirror.gameObject().addComponent<game::PlayerNameLabel>();
  frame();
  world.typeText(*field, "Ravi");
  EXPECT_EQ(store.getString(keys::userName), "Ravi");
  EXPECT_EQ(name->text, "Ravi");
  EXPECT_EQ(game::Identity::userId, "Ravi");
  frame();
  EXPECT_EQ(mirror.text, "Ravi") << "the mirror follows within one frame";

  field->setText("");
  // hasKey tells a stored empty name from no name at all, and this difference decides whether the
  // next start makes up a guest name.
  EXPECT_TRUE(store.hasKey(keys::userName));
  EXPECT_EQ(store.getString(keys::userName), "");
  frame();
  EXPECT_EQ(mirror.text, "");

  // a later run finds the key (empty) and makes no guest name
  world.destroy(obj);
  frame();
  makeProfile();
  frame();
  EXPECT_EQ(store.getString(keys::userName), "");
}

TEST_F(SignIn, LabelIsPlacedOverItsBoardPoint) {
  auto& cam = world.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<engine::Camera>().orthographicSize = 5;
  auto& point = world.createObject("Seat");
  point.transform().setLocalPosition({2, -3, 0});
  auto& text = label("Name", canvas);
  text.gameObject().addComponent<game::LabelOverBoard>().boardPoint = engine::Ref<engine::GameObject>(point);
  frame();
  auto screen = world.screenPointOf(text.gameObject());
  ASSERT_TRUE(screen);
  // The expected spot comes from the camera's own conversion of the same world point, so the test
  // depends on no particular screen size.
  engine::Vec2 expected = cam.getComponent<engine::Camera>()->worldToScreen({2, -3, 0}, world.screenSize());
  EXPECT_NEAR(screen->x, expected.x, 0.01);
  EXPECT_NEAR(screen->y, expected.y, 0.01);
}

}  // namespace
