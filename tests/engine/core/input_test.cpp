/*
 * Sends taps, typing and the back key into a World and checks who receives them. The fixture lays
 * out overlapping tokens under a turned camera and two canvases, steps once so that everything has
 * started, then empties the log. Each test finds a screen point for an object, presses and
 * releases there, steps the world and compares the log. UI is asked before the world, a higher
 * canvas before a lower one, and a nearer token before a farther one.
 */
#include <gtest/gtest.h>

#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "tests/engine/core/Recorder.h"

using namespace engine;
using test::Log;

// World: a camera turned 90 degrees over two overlapping tokens at different
// depths. UI: two canvases, a panel that swallows taps, a button on top.
struct Taps : ::testing::Test {
  World w;
  Log log;
  GameObject *cam, *near, *far, *menu, *overlay, *button, *panel;
  void SetUp() override {
    w.setScreenSize({540, 960});
    cam = &w.createObject("Main Camera");
    // Half the screen height shows 5 units: 480 px / 5 = 96 px per unit, the scale used in the
    // first test.
    cam->addComponent<Camera>().orthographicSize = 5;
    cam->setTag("MainCamera");
    cam->transform().setLocalRotation(90);

    far = &w.createObject("Far");
    far->transform().setLocalPosition({2, 0, 0});
    TriggerArea::circle(*far, 0.5f);
    test::record(*far, log);
    near = &w.createObject("Near");
    // The smaller z puts this token in front of the other at the same x and y.
    near->transform().setLocalPosition({2, 0, -0.1f});
    TriggerArea::circle(*near, 0.5f);
    test::record(*near, log);

    menu = &w.createObject("Menu");
    menu->addComponent<Canvas>().sortingOrder = 0;
    button = &w.createObject("Play", menu);
    button->transform().setSize({300, 120});
    button->transform().setLocalPosition({0, -600, 0});
    button->addComponent<Image>();
    button->addComponent<Button>().addListener([this] { log.push_back("Play.click"); });
    // As large as the button and above it, so a tap meets the label first and has to be passed on
    // to its parent.
    auto& label = w.createObject("Label", button);
    label.transform().setSize({300, 120});
    label.addComponent<Text>().text = "Play";

    overlay = &w.createObject("Overlay");
    overlay->addComponent<Canvas>().sortingOrder = 5;
    panel = &w.createObject("Panel", overlay);
    panel->transform().setSize({1080, 400});
    panel->transform().setLocalPosition({0, 400, 0});
    panel->addComponent<Image>();
    w.step(test::kFrame);
    // Drops the awake, enable and start lines, so tests see just what their own input causes.
    log.clear();
  }
  // the two tokens overlap; their overlap events are beside the point here
  Log taps() const {
    Log out;
    for (auto& e : log)
      if (e.find("enter:") == std::string::npos && e.find("stay:") == std::string::npos &&
          e.find("exit:") == std::string::npos)
        out.push_back(e);
    return out;
  }
  // Press and release both go in before a single step, as in a tap shorter than one frame.
  void tapAt(Vec2 p) {
    w.pointerDown(p);
    w.pointerUp(p);
    w.step(test::kFrame);
  }
};

TEST_F(Taps, WorldTapGoesToTheNearestAreaThroughTheTurnedCamera) {
  // camera turned by 90: world (2, 0) shows straight below the centre
  auto screen = w.screenPointOf(*near);
  ASSERT_TRUE(screen);
  EXPECT_NEAR(screen->x, 270, 0.5);
  EXPECT_NEAR(screen->y, 480 + 2 * 96, 0.5);
  tapAt(*screen);
  EXPECT_EQ(taps(), (Log{"Near.mouseDown", "Near.mouseUp", "Near.tap"}));
  log.clear();
  // Takes effect at once, so Near.disable comes into the log ahead of the second tap's events.
  near->setActive(false);
  tapAt(*screen);
  EXPECT_EQ(taps(), (Log{"Near.disable", "Far.mouseDown", "Far.mouseUp", "Far.tap"}));
}

TEST_F(Taps, ReleaseAwayFromThePressedAreaIsNoTap) {
  auto screen = *w.screenPointOf(near->transform().position().z < 0 ? *near : *far);
  w.pointerDown(screen);
  // The release still goes to the object that was pressed, as mouseUp; what is missing is the tap.
  w.pointerUp({10, 10});
  w.step(test::kFrame);
  EXPECT_EQ(taps(), (Log{"Near.mouseDown", "Near.mouseUp"}));
}

TEST_F(Taps, UiComesFirstAndItsLabelPassesTheTapToTheButton) {
  auto p = *w.screenPointOf(*button);
  // move the tokens under the button: the button still wins
  Vec3 under = cam->getComponent<Camera>()->screenToWorld(p, w.screenSize());
  // Near now lies right behind the button, so a tap let through would show up as Near's mouse
  // events.
  near->transform().setLocalPosition({under.x, under.y, -0.1f});
  tapAt(p);
  EXPECT_EQ(taps(), (Log{"Play.click"}));
  log.clear();
  button->getComponent<Button>()->interactable = false;
  tapAt(p);
  EXPECT_TRUE(taps().empty());  // a disabled button swallows the tap
}

TEST_F(Taps, AHigherCanvasCoversTheOnesBelow) {
  button->transform().setLocalPosition({0, 400, 0});  // under the overlay's panel
  auto p = *w.screenPointOf(*button);
  tapAt(p);
  EXPECT_TRUE(taps().empty());
  EXPECT_EQ(w.hitTest(p).object, panel);
  // With the covering canvas off, the same point reaches the button, which shows that the panel
  // alone blocked it.
  overlay->setActive(false);
  tapAt(p);
  EXPECT_EQ(taps(), (Log{"Play.click"}));
}

TEST_F(Taps, PressAndReleaseReachBehavioursOnUiElements) {
  struct Hold : Behaviour {
    ENGINE_COMPONENT(Hold)
   public:
    Log* log = nullptr;
    // Asks for pointer events on an element that has no Button.
    bool wantsPointerEvents() const override { return true; }
    void onPointerDown() override { log->push_back("down"); }
    void onPointerUp() override { log->push_back("up"); }
  };
  auto& hold = w.createObject("Hold", menu);
  hold.transform().setSize({100, 100});
  hold.addComponent<Image>();
  hold.addComponent<Hold>().log = &log;
  w.step(test::kFrame);
  auto p = *w.screenPointOf(hold);
  w.pointerDown(p);
  // A second of holding adds no further events between down and up.
  test::run(w, 1);
  w.pointerUp({0, 0});  // released elsewhere: still told
  w.step(test::kFrame);
  EXPECT_EQ(taps(), (Log{"down", "up"}));
}

TEST_F(Taps, TypingIntoAnInputFieldTellsItsHandlers) {
  auto& field = w.createObject("Name", menu);
  field.transform().setSize({400, 80});
  auto& in = field.addComponent<InputField>();
  in.characterLimit = 5;
  in.onValueChanged.push_back([this](const std::string& v) { log.push_back("changed:" + v); });
  in.onEndEdit.push_back([this](const std::string& v) { log.push_back("end:" + v); });
  w.step(test::kFrame);
  tapAt(*w.screenPointOf(field));
  EXPECT_EQ(w.focusedField(), &in);
  // No step follows: both handlers have run when typeText returns. They get the text cut to five
  // characters, and the change is told once, not per letter.
  w.typeText(in, "Guest1234");
  EXPECT_EQ(taps(), (Log{"changed:Guest", "end:Guest"}));
}

TEST_F(Taps, BackKeyIsSeenDuringOneFrame) {
  w.backKey();
  // The key is not visible yet: it waits for the next step, where behaviours can see it during
  // their update.
  EXPECT_FALSE(w.backKeyDown());
  bool seen = false;
  struct Watch : Behaviour {
    ENGINE_COMPONENT(Watch)
   public:
    bool* seen = nullptr;
    void update() override {
      if (world().backKeyDown()) *seen = true;
    }
  };
  w.createObject("W").addComponent<Watch>().seen = &seen;
  w.step(test::kFrame);  // created between frames: W starts and ticks in this step
  w.backKey();
  w.step(test::kFrame);
  EXPECT_TRUE(seen);
  // Reset before a step without a key: a press that outlived its frame would set it again.
  seen = false;
  w.step(test::kFrame);
  EXPECT_FALSE(seen);
}
