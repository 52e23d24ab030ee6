// Headless offline matches with the computer at every seat, walking at full
// speed, frames of 1/60 s of game time.
#include <benchmark/benchmark.h>

#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/ludo/TurnController.h"
#include "game/scenes/Scenes.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Match {
  engine::prefs::MemoryPrefStore store;
  engine::World world;

  // Settings go in before the scene is loaded, and the controller is touched only after the load
  // has been processed and one frame stepped, because its instance pointer is dereferenced here.
  Match(int seats, uint64_t seed) {
    game::resetSharedStateForTests();
    game::PlayerPrefs::install(&store);
    for (auto key : {game::keys::boardSkin, game::keys::diceSkin, game::keys::tokenSkin})
      store.setInt(key, 1);
    game::MatchConfig::mode = game::GameMode::Bot;
    game::MatchConfig::seatCount = seats;
    game::MatchConfig::mainColour = game::Colour::Blue;
    game::MatchConfig::smartComputer = true;
    game::MatchConfig::stake = 100;
    world.random().setSeed(seed);
    world.registerScene(game::kMenuScene, "Menu", [](engine::World&) {});
    world.registerScene(game::kMatchScene, "Multiplayer 1", game::buildMatchScene);
    world.loadScene(game::kMatchScene);
    world.processPendingSceneLoad();
    world.step(kFrame);
    game::TurnController& gm = *game::TurnController::instance;
    gm.allSeatsByComputer = true;
    gm.speedSlider->setValue(1.0f);
  }
  // The installed pointer is shared beyond this object. The destructor body runs before the
  // members are destroyed, so the pointer is cleared while the store still exists.
  ~Match() { game::PlayerPrefs::install(nullptr); }
  bool decided() const { return game::TurnController::instance->resultPanel->activeSelf(); }
};

void BM_WholeMatch(benchmark::State& state) {
  const int seats = static_cast<int>(state.range(0));
  uint64_t seed = 1;
  int64_t frames = 0;
  for (auto _ : state) {
    // Building and tearing down the match falls inside the timing. Seeds run 1, 2, 3 and so on,
    // starting again at 1 on each call of the function.
    Match m(seats, seed++);
    // an hour of game time at most: a match that long would be a fault
    for (int i = 0; i < 216000 && !m.decided(); ++i, ++frames) m.world.step(kFrame);
    if (!m.decided()) state.SkipWithError("a match did not end");
  }
  state.SetItemsProcessed(state.iterations());  // items per second = matches per second
  // The frame count adds up over the matches: 27000 frames in 3 matches gives 9000.
  state.counters["frames_per_match"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
}
BENCHMARK(BM_WholeMatch)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_FrameTick(benchmark::State& state) {
  const int seats = static_cast<int>(state.range(0));
  auto m = std::make_unique<Match>(seats, 7);
  uint64_t seed = 8;
  for (auto _ : state) {
    if (m->decided()) {
      // Replacing a finished match is left out of the timing, so the result stays the cost of a
      // step.
      state.PauseTiming();
      // The old match must go first. Assigning directly would construct the new one while the old
      // still lives, and the old destructor would then uninstall the new match's store.
      m.reset();
      m = std::make_unique<Match>(seats, seed++);
      state.ResumeTiming();
    }
    m->world.step(kFrame);
  }
}
BENCHMARK(BM_FrameTick)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
