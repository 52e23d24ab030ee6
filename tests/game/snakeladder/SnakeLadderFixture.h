#pragma once
// Loads the real Snake-and-Ladder scene in a headless world and plays it:
// rolls are fixed by seeding the world's random source so that its next
// draw is the wanted face, taps go through the screen like a finger's.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Audio.h"
#include "engine/core/Random.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/scenes/Scenes.h"
#include "game/snakeladder/SnakeLadderBoard.h"
#include "game/snakeladder/SnakeLadderDice.h"
#include "game/snakeladder/SnakeLadderSquare.h"
#include "game/snakeladder/SnakeLadderToken.h"
#include "game/snakeladder/SnakeLadderTurns.h"
#include "tests/support/GameWorld.h"

namespace sltest {

using testsupport::kFrame;
constexpr double kMargin = 0.03;  // about two frames either side of a due time

struct snakeLadder : ::testing::Test {
  // the world goes after the recorder: its sources give their voices back to it
  engine::RecordingAudioBackend audio;
  engine::prefs::MemoryPrefStore store;
  engine::World world;
  std::vector<std::string> logLines;

  void SetUp() override {
    testsupport::setUpGameWorld(world, store, &audio);
    world.setLogger([this](const std::string& line) { logLines.push_back(line); });
    world.registerScene(game::kMenuScene, "Menu", [](engine::World& w) { w.createObject("Menu"); });
    world.registerScene(game::kSnakeLadderScene, "SnakeAndLadder", game::buildSnakeLadderScene);
  }
  void TearDown() override { testsupport::tearDownGameWorld(); }

  void load(bool againstComputer) {
    game::MatchConfig::snakeLadderComputer = againstComputer;
    world.loadScene(game::kSnakeLadderScene);
    world.processPendingSceneLoad();
    frame();  // everything starts
    audio.clear();
    logLines.clear();
  }

  void frame() { world.step(kFrame); }
  void run(double seconds) { runUntil(world.time() + seconds); }
  void runUntil(double t) {
    while (world.time() < t - 1e-9) frame();
  }
  template <class Pred>
  bool runUntilTrue(Pred done, double limit = 10) {
    return testsupport::runUntilTrue(world, done, limit);
  }

  game::SnakeLadderBoard& objects() { return *game::SnakeLadderBoard::instance; }
  game::SnakeLadderToken& token(int player) {
    return *world.findByPath(std::to_string(player))->getComponent<game::SnakeLadderToken>();
  }
  game::SnakeLadderDice& dice(int player) { return *objects().diceOf(player); }
  engine::GameObject& square(int n) { return *objects().square(n); }
  engine::GameObject& ui(const char* path) { return *world.findByPath(path); }
  int turn() const { return game::SnakeLadderTurns::currentPlayer; }
  size_t plays(const char* clip) const { return audio.playCount(clip); }
  size_t logged(const std::string& line) const { return std::count(logLines.begin(), logLines.end(), line); }

  // Puts a token on the board at rest on a square.
  void place(int player, int n) {
    auto& t = token(player);
    t.onBoard = true;
    t.square = t.nextSquare = n;
    t.stepsTaken = 0;
    t.transform().setPosition(square(n).transform().position());
  }

  // Seeds the world's random source so that its next dice draw is `face`.
  void forceNextRoll(int face) {
    static std::map<int, uint64_t> seeds;
    if (!seeds.count(face)) {
      for (uint64_t s = 1;; ++s) {
        engine::Random r(s);
        if (r.range(1, 7) == face) {
          seeds[face] = s;
          break;
        }
      }
    }
    world.random().setSeed(seeds[face]);
  }

  void tap(const engine::GameObject& obj) {
    auto at = world.screenPointOf(obj);
    ASSERT_TRUE(at.has_value()) << obj.name();
    auto hit = world.hitTest(*at);
    ASSERT_EQ(hit.object, &obj) << "something covers " << world.pathOf(obj);
    world.pointerDown(*at);
    world.pointerUp(*at);
    frame();
  }
  // Taps a UI button (the hit may be one of its faces).
  void tapButton(const char* path) {
    engine::GameObject& b = ui(path);
    auto at = world.screenPointOf(b);
    ASSERT_TRUE(at.has_value()) << path;
    world.pointerDown(*at);
    world.pointerUp(*at);
    frame();
  }

  // Waits for the player's next roll animation (or the one under way) to
  // end; returns the time the roll was applied.
  double waitForMove(int player) {
    auto& d = dice(player);
    EXPECT_TRUE(runUntilTrue([&] { return d.rollAnimation->activeSelf(); }, 1)) << "no roll began";
    EXPECT_TRUE(runUntilTrue([&] { return !d.rollAnimation->activeSelf(); }, 2)) << "the roll never ended";
    return world.time();
  }
  // A person's roll of a fixed face; returns the time the roll was applied.
  double roll(int player, int face) {
    forceNextRoll(face);
    tap(dice(player).gameObject());
    EXPECT_EQ(dice(player).roll, face);
    return waitForMove(player);
  }
  bool settle(int player, double limit = 3) {
    return runUntilTrue([&] { return token(player).isResting(); }, limit);
  }
  // Blue, not yet entered, loses a roll; Yellow's turn begins 1 s later.
  // In a game against the computer, Yellow's own roll will then be `yellowFace`.
  double giveTurnToYellow(int yellowFace = 2) {
    double t0 = roll(1, 2);
    forceNextRoll(yellowFace);
    runUntil(t0 + 1.0 + kMargin);
    EXPECT_EQ(turn(), 2);
    return t0 + 1.0;
  }
};

}  // namespace sltest
