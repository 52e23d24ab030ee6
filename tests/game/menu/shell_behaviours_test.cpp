// The shell behaviours on their own, in a small world: the button manager's
// back key and tick, scene changes, the animated panel, and the decorations.
#include <gtest/gtest.h>

#include "engine/core/Animator.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/RoomsGateway.h"
#include "game/core/SharedState.h"
#include "game/shell/menu/Decorations.h"
#include "game/shell/menu/MenuButtons.h"
#include "game/shell/menu/PanelAnimator.h"
#include "game/shell/menu/SceneSwitcher.h"
#include "tests/support/GameWorld.h"

namespace {

using engine::GameObject;
using game::PlayerPrefs;
namespace keys = game::keys;

struct ShellBehaviours : ::testing::Test {
  // Declared before the world and therefore destroyed after it, so the store outlives the world
  // that was set up with it.
  engine::prefs::MemoryPrefStore store;
  engine::World world;

  void SetUp() override { testsupport::setUpGameWorld(world, store); }
  void TearDown() override { testsupport::tearDownGameWorld(); }

  // The new object is flushed before make() returns, so whatever a test sets on it comes after its
  // start. A behaviour that reads a field at its start has to be built by hand with the flush
  // last, as PlaceAtStart is further down.
  template <class T>
  T& make(const char* name, GameObject* parent = nullptr) {
    auto& t = world.createObject(name, parent).addComponent<T>();
    world.flushCreated();
    return t;
  }
  void frame(double dt = 1.0 / 60) { world.step(dt); }
  // The key press is followed by one frame, and tests look for its effect after that frame.
  void back() {
    world.backKey();
    frame();
  }
};

// The online branch is picked by the mode alone: a rating of 10 would bring up the rating panel
// offline, and here it changes nothing. The canvas goes to order 1000 while the panel shows and
// back to 100 when it is hidden.
TEST_F(ShellBehaviours, OnlineTheBackKeyRaisesTheCanvasWithTheBackPanel) {
  auto& manager = make<game::MenuButtons>("Buttons");
  auto& canvas = make<engine::Canvas>("Canvas");
  GameObject& panel = world.createObject("BackPanel");
  panel.setActive(false);
  manager.backPanel = engine::Ref<GameObject>(panel);
  manager.canvas = engine::Ref<engine::Canvas>(canvas);
  game::MatchConfig::mode = game::GameMode::Online;
  PlayerPrefs::setInt(keys::rating, 10);  // does not matter online
  frame();
  back();
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(canvas.sortingOrder, 1000);
  back();
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(canvas.sortingOrder, 100);
}

// Offline the stored rating picks the panel that the key toggles: 1 gives the back panel, 10 the
// rating panel. No canvas is set on the manager, so this path has to work without one.
TEST_F(ShellBehaviours, OfflineTheBackKeyTogglesBackPanelOrTheRatingPanel) {
  auto& manager = make<game::MenuButtons>("Buttons");
  GameObject& backPanel = world.createObject("BackPanel");
  GameObject& ratePanel = world.createObject("RatePanel");
  backPanel.setActive(false);
  ratePanel.setActive(false);
  manager.backPanel = engine::Ref<GameObject>(backPanel);
  manager.ratePanel = engine::Ref<GameObject>(ratePanel);
  game::MatchConfig::mode = game::GameMode::Bot;
  frame();
  PlayerPrefs::setInt(keys::rating, 1);
  back();
  EXPECT_TRUE(backPanel.activeSelf());
  back();
  EXPECT_FALSE(backPanel.activeSelf());
  PlayerPrefs::setInt(keys::rating, 10);
  back();
  EXPECT_TRUE(ratePanel.activeSelf());
  EXPECT_FALSE(backPanel.activeSelf());
  // Drops only the manager's reference; the panel itself stays in the world, so its state can
  // still be checked after the next press.
  manager.ratePanel.reset();
  back();  // nothing to toggle: nothing happens
  EXPECT_TRUE(ratePanel.activeSelf());
}

TEST_F(ShellBehaviours, TheTickSitsOnAChosenIconGoesUnderOtherButtonsAndRemembersTheIcon) {
  auto& manager = make<game::MenuButtons>("Buttons");
  GameObject& row = world.createObject("Row");
  GameObject& tick = world.createObject("Tick", &row);
  // A place unlike both results, including z = 3, which shows that the tick takes its depth from
  // the button as well.
  tick.transform().setLocalPosition({5, 7, 3});
  GameObject& icon = world.createObject("PlayerIcon", &row);
  icon.addComponent<engine::Image>().sprite = "icons/4";
  icon.transform().setLocalPosition({100, 400, 0});
  GameObject& other = world.createObject("Other", &row);
  other.transform().setLocalPosition({-50, 300, 1});
  // The tick has to be handed over first, because moveTick() is told only which button to go to.
  manager.setTick(tick);

  manager.moveTick(icon);
  // From the icon at (100, 400) the tick goes 48 right and 48 down, to (148, 352). For the other
  // button below it keeps x and goes 226 down, from 300 to 74.
  EXPECT_EQ(tick.transform().localPosition(), engine::Vec3(148, 352, 0)) << "on the icon's corner";
  EXPECT_EQ(PlayerPrefs::getString(keys::chosenIcon), "icons/4");
  // Cleared so that the last check can tell whether the second move wrote the key; the first
  // move's value would hide that.
  PlayerPrefs::deleteKey(keys::chosenIcon);
  manager.moveTick(other);
  EXPECT_EQ(tick.transform().localPosition(), engine::Vec3(-50, 74, 1));
  EXPECT_FALSE(PlayerPrefs::hasKey(keys::chosenIcon)) << "only a player icon is remembered";
}

TEST_F(ShellBehaviours, TheOlderSkinButtonsStoreTheirImagesTag) {
  auto& manager = make<game::MenuButtons>("Buttons");
  GameObject& obj = world.createObject("Skin");
  auto& image = obj.addComponent<engine::Image>();
  // The three calls read the tag of the object that carries the image, as text, and store it as a
  // number under separate keys. Changing it to 2 before the token call shows that the tag is read
  // at the moment of the press.
  obj.setTag("3");
  manager.storeDiceTag(image);
  manager.storeBoardTag(image);
  obj.setTag("2");
  manager.storeTokenTag(image);
  EXPECT_EQ(PlayerPrefs::getInt(keys::diceTag), 3);
  EXPECT_EQ(PlayerPrefs::getInt(keys::boardTag), 3);
  EXPECT_EQ(PlayerPrefs::getInt(keys::tokenTag), 2);
  obj.setTag("Untagged");
  manager.storeDiceTag(image);
  EXPECT_EQ(PlayerPrefs::getInt(keys::diceTag), 3) << "a tag that is no number stores nothing";
}

// Starts in a room and refuses to let go, the case in which the scene must not change; a test
// flips the two switches for the other cases.
struct Rooms : game::RoomsGateway {
  bool room = true, accept = false;
  int leaves = 0;
  bool inLobby() const override { return false; }
  bool inRoom() const override { return room; }
  void connect() override {}
  bool leaveRoom(bool) override {
    ++leaves;
    return accept;
  }
  void loadSceneForRoom(int) override {}
};

TEST_F(ShellBehaviours, BackToTheMenuLeavesARoomFirstButAnOfflineMatchGoesAtOnce) {
  // The scenes are registered with empty builders, as only the active index matters here.
  for (int i : {0, 1, 3}) world.registerScene(i, i == 1 ? "Multiplayer 1" : "Scene", [](engine::World&) {});
  world.loadScene(1);
  // loadScene() leaves the change pending; this carries it out at once. A change asked for by
  // toMenu() is carried out by the frame() after it.
  world.processPendingSceneLoad();
  auto& scenes = make<game::SceneSwitcher>("Scenes");

  scenes.toMenu();  // offline: no rooms service, no room
  frame();
  EXPECT_EQ(world.activeSceneIndex(), 0);

  Rooms rooms;
  world.setService<game::RoomsGateway>(&rooms);
  world.loadScene(1);
  world.processPendingSceneLoad();
  // Made anew after the load instead of reusing the first switcher, which was created in the scene
  // just left.
  auto& again = make<game::SceneSwitcher>("Scenes");
  again.toMenu();
  frame();
  EXPECT_EQ(rooms.leaves, 1);
  EXPECT_EQ(world.activeSceneIndex(), 1) << "the service refused: stay in the room";
  // The same switcher is pressed again: a refusal must leave it able to try once more, which makes
  // the second leave request.
  rooms.accept = true;
  again.toMenu();
  frame();
  EXPECT_EQ(world.activeSceneIndex(), 0);

  // The service is still registered but reports no room, so toMenu() must change the scene without
  // asking to leave, and the count stays at 2.
  rooms.room = false;  // in the match scene without a room: an offline match
  world.loadScene(1);
  world.processPendingSceneLoad();
  make<game::SceneSwitcher>("Scenes").toMenu();
  frame();
  EXPECT_EQ(rooms.leaves, 2);
  EXPECT_EQ(world.activeSceneIndex(), 0);
  // The fake is a local object, so the world's pointer to it is withdrawn before the test ends.
  world.setService<game::RoomsGateway>(nullptr);
}

TEST_F(ShellBehaviours, ThePanelButtonOpensThenClosesTheAnimatedPanel) {
  // toggle() decides by the animator's speed, not by whether the panel is active: at 1 it closes
  // the panel and sets -1, at another value it opens the panel and sets 1. No frame is stepped
  // between presses, so both effects must happen within the call.
  auto& speed = make<game::PanelAnimator>("Speed");
  GameObject& panel = world.createObject("Panel");
  // The animator sits on a child, not on the panel passed to toggle(), so it has to be looked up
  // below the panel.
  GameObject& holder = world.createObject("Window", &panel);
  auto& anim = holder.addComponent<engine::Animator>();
  engine::AnimationClip clip;
  clip.length = 0.3f;
  anim.addState("computerPanel", clip);
  world.flushCreated();

  anim.speed = 0;  // not 1: the first press opens
  speed.toggle(panel);
  EXPECT_EQ(anim.speed, 1);
  EXPECT_EQ(speed.image.get(), &panel);
  EXPECT_TRUE(panel.activeSelf());
  speed.toggle(panel);
  EXPECT_EQ(anim.speed, -1);
  EXPECT_FALSE(panel.activeSelf()) << "closed: the animator is in its one state";

  // the first press after a load closes a panel whose animator starts at speed 1
  panel.setActive(true);
  anim.speed = 1;
  speed.toggle(panel);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(anim.speed, -1);
}

TEST_F(ShellBehaviours, TheGlowEasesOnePercentOfTheWayEachFrame) {
  auto& glow = make<game::DriftingGlow>("Glow");
  // Keeps the glow from choosing a target of its own, so the path can be worked out: 1% of 100
  // gives 1, then 1% of the remaining 99 brings it to 1.99.
  glow.needsTarget = false;
  glow.target = {100, 0};
  frame();
  EXPECT_NEAR(glow.transform().position().x, 1.0f, 1e-5);
  frame();
  EXPECT_NEAR(glow.transform().position().x, 1.99f, 1e-5);
  EXPECT_EQ(glow.transform().position().z, 0);

  world.setScreenSize({540, 960});
  // This one keeps its default and picks its own target in the first frame. The exact point is not
  // fixed, so only its range is checked: 0 to 539 by 0 to 959 on a 540 by 960 screen.
  auto& fresh = make<game::DriftingGlow>("Fresh");
  frame();
  EXPECT_FALSE(fresh.needsTarget) << "one target per lifetime";
  EXPECT_GE(fresh.target.x, 0);
  EXPECT_LE(fresh.target.x, 539);
  EXPECT_GE(fresh.target.y, 0);
  EXPECT_LE(fresh.target.y, 959);
  // Going through int drops a fraction, so the two sides are equal only for a whole number.
  EXPECT_EQ(fresh.target.x, float(int(fresh.target.x))) << "whole numbers";
}

TEST_F(ShellBehaviours, SpinnersTurnClockwiseByTheFrameTime) {
  auto& loading = make<game::LoadingSpinner>("Loading");
  auto& slow = make<game::SlowSpinner>("Slow");
  // With a frame of 0.02 s the expected angles mean 130 and 30 a second, negative for clockwise.
  frame(0.02);
  EXPECT_NEAR(loading.transform().localRotation(), -2.6f, 1e-4) << "at 50 frames a second";
  EXPECT_NEAR(slow.transform().localRotation(), -0.6f, 1e-4);
}

TEST_F(ShellBehaviours, SmallLabelsAndTheTestRenamer) {
  GameObject& target = world.createObject("Target");
  target.transform().setLocalPosition({3, 4, 5});
  auto& tick = world.createObject("Tick").addComponent<game::PlaceAtStart>();
  // Set before the flush, because the behaviour copies the target's position as it starts; the
  // check follows without a frame.
  tick.target = engine::Ref<GameObject>(target);
  world.flushCreated();
  EXPECT_EQ(tick.transform().localPosition(), engine::Vec3(3, 4, 5));

  GameObject& label = world.createObject("Name");
  // Starts with a text so that the empty string at the end shows the label was blanked and not
  // merely left alone.
  label.addComponent<engine::Text>().text = "old";
  label.addComponent<game::OnlineNameLabel>();
  // The renamer finds its object by exactly this name, so the spelling must stay as it is.
  GameObject& odd = world.createObject("dfdsfsdfsd");
  world.createObject("Renamer").addComponent<game::TestRenamer>();
  world.flushCreated();
  frame();
  EXPECT_EQ(label.getComponent<engine::Text>()->text, "") << "nothing sets the online name";
  EXPECT_EQ(odd.name(), "sdf");
}

}  // namespace
