// What the window backend costs with the software renderer: CPU time per
// painted frame of busy scenes (the real match scene, and a synthetic one
// with hundreds of sprites, labels and a canvas), the per-frame cost when
// nothing changed, and the loop's CPU use while idle. Run it under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" render_bench
// Pictures come from the build's staged assets (LUDO_ASSETS_DIR).
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/headless/DrawList.h"
#include "engine/backends/sdl/FrameRenderer.h"
#include "engine/backends/sdl/SdlApp.h"
#include "engine/backends/sdl/SdlHandles.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/ludo/TurnController.h"
#include "game/scenes/Scenes.h"

namespace {

using namespace engine;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kBudgetSeconds = 1.0 / 60.0;

// One software-rendered 540x960 window for the painting benchmarks.
struct Painter {
  sdl::SdlSession session;
  sdl::Window window;
  std::unique_ptr<sdl::SpriteCache> sprites;
  std::unique_ptr<sdl::TextRenderer> text;
  std::unique_ptr<sdl::FrameRenderer> frame;
  Painter() {
    sdl::WindowSetup setup;
    setup.softwareRenderer = true;
    setup.vsync = false;
    window = sdl::openWindow(setup);
    if (!window) return;
    sprites = std::make_unique<sdl::SpriteCache>(window.renderer.get(), LUDO_ASSETS_DIR);
    text = std::make_unique<sdl::TextRenderer>(window.renderer.get(), sdl::findFonts(LUDO_ASSETS_DIR));
    frame = std::make_unique<sdl::FrameRenderer>(window.renderer.get(), *sprites, *text);
  }
  void paint(const draw::DrawList& list, const draw::DrawList* onScreen = nullptr) {
    // real seconds, as the frame loop passes them: the cache tells a size
    // animation from a sprite drawn at another size by the time between them
    frame->draw(list,
                std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
                onScreen);
    SDL_RenderPresent(window.renderer.get());
  }
};

Painter& painter() {
  static Painter p;
  return p;
}

// The offline match with four seats, as the menu hands it over.
struct MatchWorld {
  prefs::MemoryPrefStore store;
  platform::HeadlessPlatform platform{std::filesystem::temp_directory_path() / "ludo-render-bench"};
  World world;
  explicit MatchWorld(const std::string& colour, bool computerEverywhere = false) {
    game::resetSharedStateForTests();
    game::PlayerPrefs::install(&store);
    for (auto key : {game::keys::sound, game::keys::music, game::keys::boardSkin, game::keys::diceSkin,
                     game::keys::tokenSkin})
      store.setInt(key, 1);
    game::MatchConfig::mode = computerEverywhere ? game::GameMode::Bot : game::GameMode::Local;
    game::MatchConfig::seatCount = 4;
    game::MatchConfig::mainColour = game::parseColour(colour);
    world.setService<platform::PlatformServices>(&platform);
    world.setScreenSize({540, 960});
    world.registerScene(game::kMenuScene, "Menu", [](World&) {});
    world.registerScene(game::kMatchScene, "Multiplayer 1", game::buildMatchScene);
    world.loadScene(game::kMatchScene);
    world.processPendingSceneLoad();
    world.step(kFrame);
    if (computerEverywhere) game::TurnController::instance->allSeatsByComputer = true;
    for (int i = 0; i < 60; ++i) world.step(kFrame);
  }
  ~MatchWorld() { game::PlayerPrefs::install(nullptr); }
};

// Hundreds of tokens over the board under a turned camera, a few spinning,
// and a canvas of buttons with labels.
struct BusyWorld {
  World world;
  std::vector<GameObject*> tokens;
  explicit BusyWorld(int tokenCount) {
    world.setScreenSize({540, 960});
    auto& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>().orthographicSize = 5.07f;
    cam.transform().setLocalRotation(90);
    auto& boardObj = world.createObject("Board");
    auto& board = boardObj.addComponent<SpriteRenderer>();
    board.sprite = "boards/classic";
    board.size = {5.7f, 5.7f};
    const char* colours[4] = {"blue", "yellow", "green", "red"};
    for (int i = 0; i < tokenCount; ++i) {
      auto& t = world.createObject("Token");
      auto& sr = t.addComponent<SpriteRenderer>();
      sr.sprite = std::string("tokens/pin/") + colours[i % 4];
      sr.size = {0.38f, 0.38f};
      sr.sortingOrder = 2;
      t.transform().setLocalRotation(90);
      tokens.push_back(&t);
    }
    for (int i = 0; i < 4; ++i) {
      auto& d = world.createObject("Dice");
      d.transform().setLocalPosition({-2.0f + 1.3f * i, -3.6f, 0});
      auto& sr = d.addComponent<SpriteRenderer>();
      sr.sprite = "dice/classic/" + std::to_string(i + 1);
      sr.size = {0.7f, 0.7f};
    }
    auto& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (int i = 0; i < 8; ++i) {
      auto& b = world.createObject("Button", &canvas);
      b.transform().setSize({460, 130});
      b.transform().setLocalPosition(
          {i % 2 ? 260.0f : -260.0f, -560.0f - 150.0f * (i / 2 % 2) + (i < 4 ? 0 : 1500.0f), 0});
      b.addComponent<Image>().sprite = "ui/button_primary";
      auto& label = world.createObject("Label", &b);
      label.transform().setSize({460, 130});
      auto& text = label.addComponent<Text>();
      text.text = i % 2 ? "खेलें" : "Play " + std::to_string(i);
      text.fontSize = 52;
    }
    auto& title = world.createObject("Title", &canvas);
    title.transform().setSize({1000, 120});
    title.transform().setLocalPosition({0, 880, 0});
    title.addComponent<Text>().text = "Coins: 2500";
    move(0);
    world.step(kFrame);
  }
  // every token moves every frame; one in ten also spins
  void move(int frame) {
    for (size_t i = 0; i < tokens.size(); ++i) {
      float a = 0.37f * static_cast<float>(i) + 0.02f * static_cast<float>(frame);
      float r = 0.4f + 2.2f * static_cast<float>(i % 17) / 17.0f;
      tokens[i]->transform().setLocalPosition({r * std::cos(a), r * std::sin(a), 0});
      if (i % 10 == 0) tokens[i]->transform().setLocalRotation(static_cast<float>(frame * 3 + i));
    }
  }
};

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The process's CPU time over the timed part of a benchmark, as a share of
// a 60 Hz frame per iteration.
class FrameBudget {
 public:
  FrameBudget() : m_start(cpuSeconds()) {}
  void pause() { m_paused -= cpuSeconds(); }
  void resume() { m_paused += cpuSeconds(); }
  void report(benchmark::State& state) const {
    double perFrame = (cpuSeconds() - m_start - m_paused) /
                      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["percent_of_60Hz_frame"] = 100 * perFrame / kBudgetSeconds;
  }

 private:
  double m_start;
  double m_paused = 0;
};

// Every frame painted whole: the most a frame of the match costs.
void BM_MatchFramePainted(benchmark::State& state) {
  Painter& p = painter();
  if (!p.frame) return state.SkipWithError("no window (run under xvfb-run)");
  MatchWorld m(state.range(0) ? "Blue" : "Yellow");
  FrameBudget budget;
  for (auto _ : state) {
    m.world.step(kFrame);
    p.paint(draw::buildDrawList(m.world));
  }
  budget.report(state);
}
BENCHMARK(BM_MatchFramePainted)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("turned")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

void BM_BusyFramePainted(benchmark::State& state) {
  Painter& p = painter();
  if (!p.frame) return state.SkipWithError("no window (run under xvfb-run)");
  BusyWorld b(static_cast<int>(state.range(0)));
  int frame = 0;
  // two turns of the spinning tokens first: each new degree is turned once
  // and kept, and this measures the frames after that
  for (; frame < 240; ++frame) {
    b.move(frame);
    b.world.step(kFrame);
    p.paint(draw::buildDrawList(b.world));
  }
  FrameBudget budget;
  size_t rasters = p.sprites->rasterCount();
  for (auto _ : state) {
    b.move(++frame);
    b.world.step(kFrame);
    p.paint(draw::buildDrawList(b.world));
  }
  budget.report(state);
  state.counters["pictures_made_per_frame"] =
      static_cast<double>(p.sprites->rasterCount() - rasters) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BusyFramePainted)
    ->Arg(200)
    ->Arg(500)
    ->ArgName("tokens")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->MinTime(3);

// The match as it is played, the computer at every seat: each frame steps,
// and paints what changed (a walking token, the dice, the highlights).
void BM_MatchFramePlayed(benchmark::State& state) {
  Painter& p = painter();
  if (!p.frame) return state.SkipWithError("no window (run under xvfb-run)");
  auto m = std::make_unique<MatchWorld>("Blue", true);
  draw::DrawList shown = draw::buildDrawList(m->world);
  p.paint(shown);
  double painted = 0, share = 0;
  FrameBudget budget;
  for (auto _ : state) {
    m->world.step(kFrame);
    draw::DrawList list = draw::buildDrawList(m->world);
    if (!(list == shown)) {
      p.paint(list, &shown);
      ++painted;
      share += p.frame->paintedShare();
      shown = std::move(list);
    }
    if (game::TurnController::instance->resultPanel->activeSelf()) {
      state.PauseTiming();
      budget.pause();
      m = std::make_unique<MatchWorld>("Blue", true);  // the match ended: another one
      shown = draw::buildDrawList(m->world);
      p.paint(shown);
      budget.resume();
      state.ResumeTiming();
    }
  }
  budget.report(state);
  state.counters["painted_frames"] = painted / static_cast<double>(state.iterations());
  state.counters["painted_share"] = painted > 0 ? share / painted : 0;
}
BENCHMARK(BM_MatchFramePlayed)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(5);

// A frame in which nothing changed: the world steps, the draw list is built
// and found equal to the one on screen; nothing is painted.
void BM_MatchFrameUnchanged(benchmark::State& state) {
  MatchWorld m("Blue");
  draw::DrawList shown = draw::buildDrawList(m.world);
  FrameBudget budget;
  for (auto _ : state) {
    m.world.step(kFrame);
    draw::DrawList list = draw::buildDrawList(m.world);
    benchmark::DoNotOptimize(list == shown);
    shown = std::move(list);
  }
  budget.report(state);
}
BENCHMARK(BM_MatchFrameUnchanged)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The real frame loop left alone for a few seconds on a screen where nothing
// changes: the share of one core it uses, and how often it painted. Arg 0:
// the busy scene standing still; arg 1: the game's menu as it first starts.
void BM_IdleLoop(benchmark::State& state) {
  constexpr double kSeconds = 3;
  for (auto _ : state) {
    prefs::MemoryPrefStore store;
    game::PlayerPrefs::install(&store);
    std::unique_ptr<BusyWorld> busy;
    std::unique_ptr<World> menu;
    World* world = nullptr;
    platform::HeadlessPlatform platform(std::filesystem::temp_directory_path() / "ludo-render-bench");
    if (state.range(0) == 0) {
      busy = std::make_unique<BusyWorld>(200);
      world = &busy->world;
    } else {
      game::resetSharedStateForTests();
      menu = std::make_unique<World>();
      world = menu.get();
      world->setService<platform::PlatformServices>(&platform);
      game::registerScenes(*world);
      world->loadScene(game::kMenuScene);
      world->processPendingSceneLoad();
    }
    sdl::LoopStats stats;
    sdl::WindowOptions options;
    options.assetsDir = LUDO_ASSETS_DIR;
    options.softwareRenderer = true;
    options.vsync = false;
    options.stats = &stats;
    auto start = std::chrono::steady_clock::now();
    double cpuStart = 0;
    uint64_t redrawsAtStart = 0, framesAtStart = 0;
    double paintedAtStart = 0;
    options.afterFrame = [&](uint64_t frame) {
      if (frame == 60) {  // opening paints and rasterising done: measure from here
        start = std::chrono::steady_clock::now();
        cpuStart = cpuSeconds();
        redrawsAtStart = stats.redraws;
        framesAtStart = stats.frames;
        paintedAtStart = stats.screensPainted;
      }
      if (frame > 60 &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= kSeconds) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      }
    };
    sdl::runWindow(*world, platform, options);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_percent_of_a_core"] = 100 * (cpuSeconds() - cpuStart) / wall;
    state.counters["paints_per_second"] = static_cast<double>(stats.redraws - redrawsAtStart) / wall;
    state.counters["frames_per_second"] = static_cast<double>(stats.frames - framesAtStart) / wall;
    uint64_t paints = stats.redraws - redrawsAtStart;
    state.counters["painted_share"] =
        paints ? (stats.screensPainted - paintedAtStart) / static_cast<double>(paints) : 0;
    menu.reset();
    busy.reset();
    game::PlayerPrefs::install(nullptr);
  }
}
BENCHMARK(BM_IdleLoop)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("menu")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
