/*
 * Drives one coroutine through its frame, time and condition waits and reads its progress from a
 * shared log. The fixture puts a Stepper in a world; starting its routine runs it up to the first
 * wait, and later steps of the world resume it.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Recorder.h"

using namespace engine;
using test::Log;

namespace {
class Stepper : public Behaviour {
  ENGINE_COMPONENT(Stepper)
 public:
  Log* log = nullptr;
  bool ready = false;
  bool stopSelf = false;
  Routine setup() {
    log->push_back("begin");
    co_await NextFrame{};
    log->push_back("next frame");
    co_await WaitForSeconds{0.1};
    log->push_back("after 0.1");
    co_await WaitUntil{[this] { return ready; }};
    log->push_back("ready");
    // The body runs on to its next co_await after this call, but is not resumed there, so "end" is
    // never logged.
    if (stopSelf) stopAllRoutines();
    co_await NextFrame{};
    log->push_back("end");
  }
};
}  // namespace

struct Routines : ::testing::Test {
  World w;
  Log log;
  Stepper* s = nullptr;
  void SetUp() override {
    s = &w.createObject("S").addComponent<Stepper>();
    s->log = &log;
    w.step(test::kFrame);
  }
};

TEST_F(Routines, RunToTheFirstWaitAtOnceThenStepByStep) {
  s->startRoutine(s->setup());
  EXPECT_EQ(log, (Log{"begin"}));
  w.step(test::kFrame);
  EXPECT_EQ(log.back(), "next frame");
  // The 0.1 s wait holds at 0.05 s and is over once another 0.07 s has passed.
  test::run(w, 0.05);
  EXPECT_EQ(log.back(), "next frame");
  test::run(w, 0.07);
  EXPECT_EQ(log.back(), "after 0.1");
  test::run(w, 0.5);
  EXPECT_EQ(log.back(), "after 0.1");
  s->ready = true;
  w.step(test::kFrame);
  EXPECT_EQ(log.back(), "ready");
  w.step(test::kFrame);
  EXPECT_EQ(log.back(), "end");
  EXPECT_EQ(w.routineCount(), 0u);
}

TEST_F(Routines, WaitsInGameTimeSoATimeScaleOfZeroHoldsThem) {
  s->startRoutine(s->setup());
  w.step(test::kFrame);
  // A full second of frames adds no game time, so the wait is still whole when the scale returns.
  w.setTimeScale(0);
  test::run(w, 1);
  EXPECT_EQ(log.back(), "next frame");
  w.setTimeScale(1);
  test::run(w, 0.12);
  EXPECT_EQ(log.back(), "after 0.1");
}

TEST_F(Routines, EndWithTheirOwnerOnDeactivationAndDestruction) {
  s->startRoutine(s->setup());
  s->gameObject().setActive(false);
  EXPECT_EQ(w.routineCount(), 0u);
  // Activating the object again does not revive a routine that ended with deactivation.
  s->gameObject().setActive(true);
  test::run(w, 1);
  EXPECT_EQ(log, (Log{"begin"}));

  s->startRoutine(s->setup());
  w.destroy(s->gameObject());
  test::run(w, 1);
  EXPECT_EQ(w.routineCount(), 0u);
}

TEST_F(Routines, ARoutineMayStopItselfFromInside) {
  s->ready = true;
  s->stopSelf = true;
  s->startRoutine(s->setup());
  test::run(w, 0.5);
  EXPECT_EQ(log.back(), "ready");
  EXPECT_EQ(w.routineCount(), 0u);
}

TEST_F(Routines, StopOneByIdLeavesTheOthers) {
  int a = s->startRoutine(s->setup());
  s->startRoutine(s->setup());
  // Both routines have logged "begin" by now, so a single "next frame" proves that just one went
  // on.
  s->stopRoutine(a);
  w.step(test::kFrame);
  EXPECT_EQ(std::count(log.begin(), log.end(), "next frame"), 1);
}
