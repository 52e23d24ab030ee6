/*
 * Registers two scenes as builder functions and checks the order of events when one replaces the
 * other. A load request is queued and carried out after the frame, or at once through
 * processPendingSceneLoad. Objects marked with dontDestroyOnLoad cross over with their scheduled
 * calls; the rest are destroyed.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Recorder.h"

using namespace engine;
using test::Log;

struct Scenes : ::testing::Test {
  World w;
  Log log;
  void SetUp() override {
    w.registerScene(0, "Menu", [this](World& world) {
      auto& m = world.createObject("Menu");
      test::record(m, log);
      auto& clock = world.createObject("TotalTime");
      test::record(clock, log).invokeRepeating("IncreaseTime", 1, 1, [this] { log.push_back("tick"); });
      world.dontDestroyOnLoad(clock);
    });
    w.registerScene(1, "Multiplayer 1",
                    [this](World& world) { test::record(world.createObject("Board"), log); });
  }
};

TEST_F(Scenes, LoadingIsQueuedAndDoneAfterTheFrame) {
  ASSERT_TRUE(w.loadScene(0));
  w.step(test::kFrame);
  EXPECT_EQ(w.activeSceneIndex(), 0);
  EXPECT_EQ(w.activeSceneName(), "Menu");
  // Start is absent because the scene was built after the frame's updates; it comes first in the
  // next frame.
  EXPECT_EQ(log, (Log{"Menu.awake", "Menu.enable", "TotalTime.awake", "TotalTime.enable"}));
  log.clear();
  struct Loader : Behaviour {
    ENGINE_COMPONENT(Loader)
   public:
    Log* log = nullptr;
    void update() override {
      // The request is made in the middle of a frame, so the old scene must still be found on the
      // next line.
      world().loadScene(1);
      log->push_back(world().find("Menu") ? "menu still here" : "menu gone");
    }
  };
  w.find("Menu")->addComponent<Loader>().log = &log;
  w.step(test::kFrame);
  EXPECT_EQ(log, (Log{"Menu.start", "TotalTime.start", "menu still here", "Menu.disable", "Menu.destroy",
                      "Board.awake", "Board.enable"}));
  EXPECT_EQ(w.activeSceneName(), "Multiplayer 1");
  EXPECT_EQ(w.find("Menu"), nullptr);
  ASSERT_NE(w.find("TotalTime"), nullptr);  // survives
}

TEST_F(Scenes, SurvivorsKeepTheirCallsAndOthersLoseThem) {
  w.loadScene(0);
  w.processPendingSceneLoad();
  auto* menu = w.find("Menu")->getComponent<test::Recorder>();
  menu->invoke("blankMessage", 0.5, [this] { log.push_back("blank"); });
  w.loadScene(1);
  w.processPendingSceneLoad();
  log.clear();
  test::run(w, 2.05);
  // The clock object survived, and its ticks at 1 s and 2 s both fall within 2.05 s.
  EXPECT_EQ(std::count(log.begin(), log.end(), "tick"), 2);
  // This call was due at 0.5 s but went with its owner.
  EXPECT_EQ(std::count(log.begin(), log.end(), "blank"), 0);
  w.loadScene("Menu");
  w.processPendingSceneLoad();
  EXPECT_EQ(w.activeSceneIndex(), 0);
}

TEST_F(Scenes, UnknownScenesAreRefused) {
  EXPECT_FALSE(w.loadScene(7));
  EXPECT_FALSE(w.loadScene("Nope"));
  EXPECT_FALSE(w.sceneLoadPending());
}
