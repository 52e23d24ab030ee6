// SDL events reach the world: a tap at a screen point reaches the object
// drawn there (turned camera, canvas, touch), typing goes into the focused
// field, Escape is the back key, focus goes to the platform and behaviours.
#include <filesystem>
#include <functional>

#include "engine/backends/sdl/InputRouter.h"
#include "engine/platform/HeadlessPlatform.h"
#include "tests/engine/sdl/WindowFixture.h"

using namespace engine;

namespace {

// Records what the world passes on to behaviours. backSeen is ORed with its old value, so an
// update that reads false afterwards cannot erase a back key already seen; focus keeps each change
// in order, so a repeated one would show as an extra entry.
class Watcher : public Behaviour {
  ENGINE_COMPONENT(Watcher)
 public:
  bool backSeen = false;
  std::vector<bool> focus;
  void update() override { backSeen = backSeen || world().backKeyDown(); }
  void onApplicationFocus(bool f) override { focus.push_back(f); }
};

class WindowInput : public windowtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the lines below would go on to use a window that may not exist.
    if (HasFatalFailure()) return;
    data = windowtest::freshDir("data");
    platform = std::make_unique<platform::HeadlessPlatform>(data);
    router = std::make_unique<sdl::InputRouter>(w, *platform, window.window.get());
    SDL_Point out = sdl::outputSize(window.renderer.get());
    w.setScreenSize({float(out.x), float(out.y)});
  }
  void TearDown() override {
    // The router was built on the platform, so it goes first.
    router.reset();
    platform.reset();
    std::filesystem::remove_all(data);
    WindowTest::TearDown();
  }
  void buildScene(float cameraTurn) {
    // scene::build sets the screen to its own 540x960. The size taken from the renderer's output
    // is put back afterwards, so that taps are worked out for the real window.
    Vec2 size = w.screenSize();
    scene::build(w, built, cameraTurn);
    w.setScreenSize(size);
    watcher = &w.createObject("Watcher").addComponent<Watcher>();
    w.step(1.0 / 60);
    pump();  // the window's own opening events
  }
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) router->handle(e);
  }
  // Turns a point in the world's screen pixels into window coordinates, which is what SDL mouse
  // events carry. With a 1080x1920 screen over a 540x960 window, (540, 960) becomes (270, 480).
  SDL_Point windowPoint(Vec2 screen) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window.window.get(), &ww, &wh);
    Vec2 s = w.screenSize();
    return {int(std::lround(screen.x * ww / s.x)), int(std::lround(screen.y * wh / s.y))};
  }
  // The default which of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks a mouse event
  // that SDL made from a touch.
  void pushButton(Uint32 type, SDL_Point p, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window.window.get());
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
  }
  // SDL gives finger positions as fractions of the window, not pixels: x = 270 on a 540-wide
  // screen is sent as 0.5.
  void pushFinger(Uint32 type, Vec2 screen, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = screen.x / w.screenSize().x;
    e.tfinger.y = screen.y / w.screenSize().y;
    SDL_PushEvent(&e);
  }
  // Press and release are both routed before the single step, so this also covers a tap that
  // begins and ends within one frame.
  void click(Vec2 screen) {
    pushButton(SDL_MOUSEBUTTONDOWN, windowPoint(screen));
    pushButton(SDL_MOUSEBUTTONUP, windowPoint(screen));
    pump();
    w.step(1.0 / 60);
  }
  // SDL's text event holds a fixed buffer and snprintf cuts whatever does not fit, so keep each
  // piece short.
  void pushText(const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", s);
    SDL_PushEvent(&e);
  }
  void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
  }
  void pushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(window.window.get());
    SDL_PushEvent(&e);
  }
  int taps(const char* name) const { return w.findByPath(name)->getComponent<scene::TapCounter>()->taps; }
  // Goes through the scene's own camera, so the point follows the camera's turn.
  Vec2 shown(Vec2 world) const {
    return w.mainCamera()->worldToScreen({world.x, world.y, 0}, w.screenSize());
  }

  World w;
  // The button's listener keeps a reference to this and counts its clicks here.
  scene::Built built;
  Watcher* watcher = nullptr;
  std::filesystem::path data;
  std::unique_ptr<platform::HeadlessPlatform> platform;
  std::unique_ptr<sdl::InputRouter> router;
};

class WindowTaps : public WindowInput, public ::testing::WithParamInterface<float> {};

}  // namespace

TEST_P(WindowTaps, AClickReachesTheSquareDrawnThereAndTheButton) {
  buildScene(GetParam());
  for (auto& e : scene::expectations()) {
    int before = taps(e.tappedObject);
    click(shown(e.world));
    EXPECT_EQ(taps(e.tappedObject), before + 1) << e.what;
  }
  EXPECT_EQ(taps("Over") + taps("Far") + taps("First"), 0) << "the other square of each pair gets nothing";
  // The centre is given for a 540-wide screen, so it is scaled to the real one: at 1080 wide the
  // factor is 2 and (270, 780) becomes (540, 1560). The canvas does not turn with the camera, so
  // one point serves every turn.
  click(scene::kButtonCentre * (w.screenSize().x / scene::kScreen.x));
  EXPECT_EQ(built.clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(CameraTurns, WindowTaps, ::testing::Values(0.0f, 90.0f, 270.0f));

TEST_F(WindowInput, OnAScreenOfTwiceThePixelsTapsStillReachWhatIsDrawn) {
  buildScene(90);
  // The camera now places the square twice as many pixels from the centre (192 becomes 384 on a
  // 960-high output), while windowPoint still gives the same window position. The tap lands only
  // if the router scales window coordinates up to the screen.
  w.setScreenSize(w.screenSize() * 2);  // a high-DPI drawable behind the same window
  click(shown({2, 0}));
  EXPECT_EQ(taps("Lone"), 1);
}

TEST_F(WindowInput, ATouchTapsOnceEvenWithSdlsMouseCopyOfIt) {
  buildScene(90);
  Vec2 p = shown({2, 0});
  pushFinger(SDL_FINGERDOWN, p, 7);
  pushButton(SDL_MOUSEBUTTONDOWN, windowPoint(p), SDL_TOUCH_MOUSEID);
  // Finger 8 goes down and up while finger 7 is still held, so its lift must not end finger 7's
  // press either.
  pushFinger(SDL_FINGERDOWN, shown({0, 2}), 8);  // a second finger is ignored
  pushFinger(SDL_FINGERUP, shown({0, 2}), 8);
  pushFinger(SDL_FINGERUP, p, 7);
  pushButton(SDL_MOUSEBUTTONUP, windowPoint(p), SDL_TOUCH_MOUSEID);
  pump();
  w.step(1.0 / 60);
  EXPECT_EQ(taps("Lone"), 1);
  EXPECT_EQ(taps("Near"), 0);
}

TEST_F(WindowInput, AFingerTheSystemTookAwayIsLetGoWithoutATapAndTheNextFingerTaps) {
  buildScene(90);
  // the lift of a finger down while the window was away is never reported
  struct Case {
    const char* what;
    std::function<void()> takeAway;
  } cases[] = {
      {"the window lost the focus", [&] { pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }},
      {"the window was hidden", [&] { pushWindowEvent(SDL_WINDOWEVENT_HIDDEN); }},
      {"the window was minimised", [&] { pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); }},
      {"the page's touch was cancelled", [&] { router->releaseEveryFinger(); }},
  };
  SDL_FingerID next = 10;
  for (auto& c : cases) {
    int lone = taps("Lone"), near = taps("Near");
    pushFinger(SDL_FINGERDOWN, shown({2, 0}), next);
    // The press has to reach the router before takeAway, because releaseEveryFinger acts at once
    // and does not wait in the event queue.
    pump();
    c.takeAway();
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    // The first finger's lift is never sent. Were the router still holding it, this one would be
    // ignored as a second finger. Ids run 10 and 11, then 12 and 13, so no case reuses an earlier
    // finger.
    pushFinger(SDL_FINGERDOWN, shown({0, 2}), next + 1);
    pushFinger(SDL_FINGERUP, shown({0, 2}), next + 1);
    pump();
    w.step(1.0 / 60);
    EXPECT_EQ(taps("Lone"), lone) << c.what << ": the finger taken away tapped";
    EXPECT_EQ(taps("Near"), near + 1) << c.what << ": the next finger did not tap";
    next += 2;
  }
}

TEST_F(WindowInput, TypingGoesIntoTheFocusedFieldAndEndsOnEnterOrATapElsewhere) {
  buildScene(0);
  auto& field = w.createObject("Name", w.find("Canvas"));
  field.transform().setSize({600, 100});
  field.transform().setLocalPosition({0, 300, 0});
  field.addComponent<Image>();
  auto& input = field.addComponent<InputField>();
  std::vector<std::string> changes, ends;
  input.onValueChanged.push_back([&](const std::string& t) { changes.push_back(t); });
  input.onEndEdit.push_back([&](const std::string& t) { ends.push_back(t); });
  w.step(1.0 / 60);
  Vec2 fieldPoint = w.screenPointOf(field).value();

  pushText("ignored");  // nothing is focused yet
  pump();
  click(fieldPoint);
  pushText("Ra");
  pushText("vi");
  pushText("मोहन");
  pushKey(SDLK_BACKSPACE);  // takes off a whole character, never half of one
  pump();
  // The last letter, न, takes three bytes in UTF-8; removing a single byte would leave broken
  // text.
  EXPECT_EQ(input.text(), "Raviमोह");
  EXPECT_EQ(changes.front(), "Ra");
  EXPECT_TRUE(ends.empty());
  pushKey(SDLK_RETURN);
  pushText("more");  // the edit is over
  pump();
  EXPECT_EQ(ends, (std::vector<std::string>{"Raviमोह"}));
  EXPECT_EQ(input.text(), "Raviमोह");

  // Focusing the field again keeps its text, so the new character is added to the end.
  click(fieldPoint);
  pushText("!");
  pump();
  click(shown({2, 0}));
  EXPECT_EQ(ends.back(), "Raviमोह!") << "a tap elsewhere ends the edit";
  EXPECT_EQ(taps("Lone"), 1) << "and still reaches what it tapped";
}

TEST_F(WindowInput, EscapeIsTheBackKeyAndFocusReachesThePlatformAndBehaviours) {
  buildScene(0);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // whatever the window system said before
  pump();
  // The focus event above puts the router in a known focused state, whatever came before; clearing
  // the record then leaves only the changes made below.
  watcher->focus.clear();
  std::vector<bool> platformFocus;
  platform->onFocusChanged([&](bool f) { platformFocus.push_back(f); });
  pushKey(SDLK_ESCAPE);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // told once
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  pump();
  // The watcher looks for the back key in update, which needs a step to run.
  w.step(1.0 / 60);
  EXPECT_TRUE(watcher->backSeen);
  // Three focus events give two entries, since the second loss changes nothing.
  EXPECT_EQ(platformFocus, (std::vector<bool>{false, true}));
  EXPECT_EQ(watcher->focus, (std::vector<bool>{false, true}));
}
