// The frame loop as the game runs it: paints only on change, writes the
// screenshot, delivers taps between frames, and tells the quit.
#include <filesystem>

#include "engine/backends/sdl/SdlApp.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/HeadlessPlatform.h"
#include "tests/engine/sdl/TestScene.h"
#include "tests/engine/sdl/WindowFixture.h"

using namespace engine;

namespace {

class QuitWatcher : public Behaviour {
  ENGINE_COMPONENT(QuitWatcher)
 public:
  // Counted rather than kept as a flag, so that a quit told twice shows up as 2 and fails the
  // tests that expect 1.
  int quits = 0;
  void onApplicationQuit() override { ++quits; }
};

// The game's quit button: it tells the game itself, then asks the loop to end.
class QuitButton : public Behaviour {
  ENGINE_COMPONENT(QuitButton)
 public:
  int framesLeft = 3;
  void update() override {
    // The count falls 3, 2, 1, 0, so the branch below is reached in the third update. Later
    // updates would take it below zero and return here again, so the quit is asked for only once.
    if (--framesLeft != 0) return;
    // The game is told before the loop is asked to end. The watcher has therefore already counted
    // one quit when the loop stops, and the loop must not add a second.
    world().notifyQuit();
    world().requestQuit();
  }
};

// runWindow holds the thread until the run ends, so a test acts on the running loop from
// options.afterFrame or from a component. Callbacks capture the test's locals by reference, which
// works because those locals outlive the call. The loop writes its counts to stats through the
// pointer set in SetUp.
class WindowLoop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { windowtest::useADisplay(); }
  void SetUp() override {
    assets = windowtest::freshDir("loop-assets");
    data = windowtest::freshDir("loop-data");
    scene::writePictures(assets);
    scene::build(w, built, 90);
    // The raw pointer is read after runWindow returns. That holds as long as the "Quit" object
    // stays in w, which is a member and outlives the run.
    quitWatcher = &w.createObject("Quit").addComponent<QuitWatcher>();
    options.assetsDir = assets;
    options.softwareRenderer = true;
    options.vsync = false;
    options.fps = 120;
    options.stats = &stats;
  }
  void TearDown() override {
    std::filesystem::remove_all(assets);
    std::filesystem::remove_all(data);
  }
  static void quit() {
    // Zeroed first, so that no field but the type carries a value. SDL_PushEvent copies the event
    // into its queue, so the local may go out of scope before the loop reads it.
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }
  World w;
  scene::Built built;
  QuitWatcher* quitWatcher = nullptr;
  std::filesystem::path assets, data;
  sdl::WindowOptions options;
  sdl::LoopStats stats;
};

}  // namespace

TEST_F(WindowLoop, PaintsOnlyWhenWhatShowsChanges) {
  platform::HeadlessPlatform platform(data);
  options.hiddenWindow =
      true;  // other tests' windows on the same display would uncover it and ask for paints
  uint64_t settled = 0, still = 0, afterChange = 0;
  options.afterFrame = [&](uint64_t frame) {
    if (frame == 10) settled = stats.redraws;  // the window's opening paints are over
    // Frames 11 to 30 are the twenty still ones. The count is taken before the label changes, so
    // the paint the change causes falls after it.
    if (frame == 30) {
      still = stats.redraws;
      // a plain field write, which raises no dirty flag, still shows
      built.label->getComponent<Text>()->text = "Go";
    }
    // The change was made after frame 30, so its paint comes in a later frame. Ten frames also
    // leave room to catch a loop that goes on repainting after a single change.
    if (frame == 40) {
      afterChange = stats.redraws;
      quit();
    }
  };
  EXPECT_EQ(sdl::runWindow(w, platform, options), 0);
  EXPECT_EQ(still, settled) << "twenty unchanged frames paint nothing";
  EXPECT_EQ(afterChange, still + 1) << "one change, one paint";
  // The quit pushed after frame 40 ends the run before a 41st frame is counted.
  EXPECT_EQ(stats.frames, 40u);
}

TEST_F(WindowLoop, WhatASolidPictureHidesCostsNoPaint) {
  platform::HeadlessPlatform platform(data);
  options.hiddenWindow = true;
  // a panel-sized picture over the lone square, which keeps moving under it
  GameObject& cover = scene::square(w, "Cover", scene::kYellow, {2, 0, 0}, 10);
  // The lone square's x runs from 2.01 after frame 11 to 2.19 after frame 29, a small drift beside
  // a cover three units wide.
  cover.getComponent<SpriteRenderer>()->size = {3, 3};
  GameObject* lone = w.find("Lone");
  uint64_t settled = 0, hiddenMoves = 0, uncovered = 0;
  options.afterFrame = [&](uint64_t frame) {
    if (frame == 10) settled = stats.redraws;
    if (frame > 10 && frame < 30)
      lone->transform().setLocalPosition({2.0f + 0.01f * float(frame - 10), 0, 0});
    if (frame == 30) {
      // Read before the cover is switched off, so that the one paint of the uncovering is counted
      // in the second stretch and not in this one.
      hiddenMoves = stats.redraws;
      cover.setActive(false);
    }
    if (frame == 40) {
      uncovered = stats.redraws;
      quit();
    }
  };
  EXPECT_EQ(sdl::runWindow(w, platform, options), 0);
  EXPECT_EQ(hiddenMoves, settled) << "a square moving where nothing of it shows paints nothing";
  EXPECT_EQ(uncovered, hiddenMoves + 1) << "taking the picture away shows the square again";
}

TEST_F(WindowLoop, AClickBetweenFramesReachesTheSquareAndQuitIsToldOnce) {
  platform::HeadlessPlatform platform(data);
  int platformQuits = 0;
  platform.onQuit([&] { ++platformQuits; });
  options.afterFrame = [&](uint64_t frame) {
    if (frame == 3) {
      // X11 has no high-DPI scaling: window points are the world's screen pixels
      Vec2 p = w.mainCamera()->worldToScreen({2, 0, 0}, w.screenSize());
      // Press first, then release at the same point, both queued after the same frame. The pair
      // has to count as one tap even with no frame between them.
      for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(p.x);
        e.button.y = int(p.y);
        SDL_PushEvent(&e);
      }
    }
    // Three frames after the click, so the tap has been delivered before the run ends.
    if (frame == 6) quit();
  };
  EXPECT_EQ(sdl::runWindow(w, platform, options), 0);
  EXPECT_EQ(w.find("Lone")->getComponent<scene::TapCounter>()->taps, 1);
  EXPECT_EQ(quitWatcher->quits, 1);
  EXPECT_EQ(platformQuits, 1);
}

TEST_F(WindowLoop, TheScreenshotShowsTheFrameAndTheToast) {
  platform::DesktopPlatform platform(data);
  // Raised before the loop starts, so the toast is already up when the third frame is captured.
  platform.toast("Copied to clipboard");
  auto shot = data / "shot.png";
  options.screenshot = shot;
  // No callback pushes a quit here. The run ends by itself once the third frame has been written.
  options.screenshotAfterFrames = 3;
  ASSERT_EQ(sdl::runWindow(w, platform, options), 0);
  EXPECT_EQ(stats.frames, 3u);
  EXPECT_EQ(quitWatcher->quits, 1) << "a screenshot run ends like any other";
  sdl::SurfacePtr png(IMG_Load(shot.string().c_str()));
  ASSERT_TRUE(png) << IMG_GetError();
  // Brought to one known 32-bit layout, since the loaded file may come in another pixel format.
  sdl::SurfacePtr argb(SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  ASSERT_TRUE(argb);
  // The expected points are in kScreen units, while the picture may have another size. With a
  // picture twice as wide, sx is 2 and x = 100 is read at pixel 200.
  float sx = float(argb->w) / scene::kScreen.x, sy = float(argb->h) / scene::kScreen.y;
  for (auto& e : scene::expectations()) {
    Vec2 p = scene::screenOf(e.world, 90);
    auto c = windowtest::pixelAt(argb.get(), int(p.x * sx), int(p.y * sy));
    EXPECT_LT(windowtest::distance(c, windowtest::rgbOf(e.shownColour.rgb)), 12) << e.what;
  }
  int light = 0;
  // A single row at 85% of the height: row 850 of a picture 1000 high. Each pixel there whose red
  // is over 200 adds one, and one is enough to pass.
  int y = int(argb->h * 0.85f);
  for (int x = 0; x < argb->w; ++x) light += windowtest::pixelAt(argb.get(), x, y).r > 200;
  EXPECT_GT(light, 0) << "the toast's letters";
}

TEST_F(WindowLoop, AScreenshotThatCannotBeWrittenFailsTheRun) {
  platform::HeadlessPlatform platform(data);
  // The data folder is fresh, so none of these parent folders exists and the file cannot be opened
  // for writing.
  options.screenshot = data / "no" / "such" / "folder" / "shot.png";
  options.screenshotAfterFrames = 1;
  EXPECT_EQ(sdl::runWindow(w, platform, options), 1);
}

TEST_F(WindowLoop, TheGamesQuitButtonEndsTheLoopAfterItsFrameAndIsNotToldTwice) {
  platform::HeadlessPlatform platform(data);
  int platformQuits = 0;
  platform.onQuit([&] { ++platformQuits; });
  w.createObject("Quit button").addComponent<QuitButton>();
  EXPECT_EQ(sdl::runWindow(w, platform, options), 0);
  // The frame in which the button asks to quit is still finished and counted: three updates, three
  // frames.
  EXPECT_EQ(stats.frames, 3u);
  EXPECT_EQ(quitWatcher->quits, 1);
  EXPECT_EQ(platformQuits, 1) << "the platform hears of it from the loop";
}

// Two windows of one machine (scripts/play-online.sh) open side by side where they are told to.
TEST_F(WindowLoop, AWindowOpensWhereItIsPlaced) {
  platform::HeadlessPlatform platform(data);
  options.position = std::pair{37, 21};
  // A negative x means the window has not been found yet, and it is also what stops the search
  // below at the first window.
  SDL_Point at{-1, -1};
  options.afterFrame = [&](uint64_t frame) {
    if (frame != 3) return;
    // the loop's window is the only one open; SDL numbers windows on through the process
    for (Uint32 id = 1; id < 256 && at.x < 0; ++id)
      if (SDL_Window* window = SDL_GetWindowFromID(id)) SDL_GetWindowPosition(window, &at.x, &at.y);
    quit();
  };
  EXPECT_EQ(sdl::runWindow(w, platform, options), 0);
  EXPECT_EQ(at.x, 37);
  EXPECT_EQ(at.y, 21);
}
