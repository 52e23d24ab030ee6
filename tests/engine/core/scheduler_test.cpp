/*
 * Checks delayed and repeating calls, calls by method name and the time left until the next timed
 * event. The fixture starts a Recorder in its first frame, and the tests then schedule on it and
 * step the world by hand. Calls follow game time: a frame runs those due by its end in order of
 * due time, including repeats of the same call. Names are looked up in a table shared by the
 * class, and unknown ones are reported as errors.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Recorder.h"
#include "tests/support/ExpectedErrors.h"

using namespace engine;
using test::Log;

namespace {
struct Fixture : ::testing::Test {
  World w;
  Log log;
  test::Recorder* r = nullptr;
  void SetUp() override {
    auto& o = w.createObject("O");
    r = &o.addComponent<test::Recorder>();
    w.step(test::kFrame);  // t = 1/60, started
  }
  // Game time in whole milliseconds, rounded to the nearest: 31/60 s is 516.67 ms and gives "517".
  std::string at() const { return std::to_string(static_cast<int>(w.time() * 1000 + 0.5)); }
};
}  // namespace

using Scheduler = Fixture;

TEST_F(Scheduler, DelayedCallRunsInTheFirstFrameAtOrAfterItsTime) {
  r->invoke("PlayerChange", 0.5, [&] { log.push_back("change@" + at()); });
  EXPECT_TRUE(r->isInvoking("PlayerChange"));
  test::run(w, 0.45);
  EXPECT_TRUE(log.empty());
  test::run(w, 0.1);
  // scheduled at 1/60 s, due at 0.5167: the frame ending at 31/60 s runs it
  EXPECT_EQ(log, (Log{"change@517"}));
  EXPECT_FALSE(r->isInvoking("PlayerChange"));
}

TEST_F(Scheduler, RepeatingCallDueSeveralTimesInOneFrameRunsAsOftenAsItFellDueInTimeOrder) {
  int steps = 0;
  r->invokeRepeating("movef", 0, 0.0075, [&] {
    ++steps;
    log.push_back("step");
  });
  r->invoke("other", 0.01, [&] { log.push_back("other"); });
  w.step(0.02);  // due at 0, .0075, .015 -> 3; "other" at .01 falls between
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(log, (Log{"step", "step", "other", "step"}));
  w.step(0.02);  // .0225, .03, .0375 -> 3 more
  // Each due time is counted from the one before it. Counting from the frame's end at .02 would
  // give .0275 and .035, just two runs.
  EXPECT_EQ(steps, 6);
}

TEST_F(Scheduler, ACallMayCancelItselfOrOthersFromInside) {
  int a = 0, b = 0;
  r->invokeRepeating("a", 0, 0.01, [&] {
    if (++a == 2) r->cancelInvoke("a");
  });
  r->invokeRepeating("b", 0.005, 0.01, [&] {
    ++b;
    r->cancelInvoke("a");  // the other one
  });
  w.step(0.1);
  EXPECT_EQ(a, 1);  // b cancelled a after a's first run, before a's second
  // Runs at .005, .015 and so on to .095 make ten; the bound leaves room for rounding at the end.
  EXPECT_GE(b, 9);
  // Without a name, cancelInvoke drops everything this behaviour has scheduled: c itself, the d
  // due half a millisecond later and the b still repeating from above.
  r->invokeRepeating("c", 0, 0.001, [&] { r->cancelInvoke(); });
  r->invoke("d", 0.0005, [&] { log.push_back("d"); });
  w.step(0.1);
  EXPECT_TRUE(log.empty());  // c ran first and cancelled everything
  EXPECT_FALSE(r->isInvoking("b"));
  EXPECT_FALSE(r->isInvoking("c"));
}

TEST_F(Scheduler, ARepeatingCallIsPendingWhileItRunsAndNotAfterCancel) {
  bool seenPending = false;
  // The call looks itself up while running, so a repeating entry must stay findable during its own
  // run.
  r->invokeRepeating("spin", 0, 0.05, [&] { seenPending = r->isInvoking("spin"); });
  w.step(test::kFrame);
  EXPECT_TRUE(seenPending);
  r->cancelInvoke("spin");
  EXPECT_FALSE(r->isInvoking("spin"));
}

TEST_F(Scheduler, TimeScaleZeroHoldsCallsAndResumingContinuesThem) {
  r->invoke("x", 0.1, [&] { log.push_back("x@" + at()); });
  w.setTimeScale(0);
  test::run(w, 1.0);
  EXPECT_TRUE(log.empty());
  // The clock stays where the fixture's single frame left it.
  EXPECT_NEAR(w.time(), 1.0 / 60, 1e-9);
  w.setTimeScale(1);
  test::run(w, 0.2);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(Scheduler, CallsScheduledByACallWaitForTheNextFrame) {
  // Stays -1 until the inner call has run.
  int frameOfSecond = -1;
  r->invoke("first", 0,
            [&] { r->invoke("second", 0, [&] { frameOfSecond = static_cast<int>(w.frameCount()); }); });
  uint64_t f = w.frameCount();
  w.step(test::kFrame);
  EXPECT_EQ(frameOfSecond, -1);
  w.step(test::kFrame);
  // The inner call was due at once, yet it ran one frame later. Running it in the same frame would
  // let calls that reschedule themselves with no delay keep that frame from ending.
  EXPECT_EQ(frameOfSecond, static_cast<int>(f + 1));
}

TEST_F(Scheduler, ZeroPeriodRepeatsOncePerFrame) {
  int n = 0;
  // Taken literally, a period of zero would be due without end inside one frame, so it is held to
  // one run per frame.
  r->invokeRepeating("tick", 0, 0, [&] { ++n; });
  test::run(w, 5 * test::kFrame);
  EXPECT_EQ(n, 5);
}

TEST_F(Scheduler, DestroyingTheOwnerCancelsItsCalls) {
  r->invoke("late", 0.1, [&] { log.push_back("late"); });
  w.destroy(r->gameObject());
  // The pending call is gone as soon as destroy returns, before any frame runs.
  EXPECT_EQ(w.pendingCallCount(), 0u);
  test::run(w, 0.5);
  EXPECT_TRUE(log.empty());
}

namespace {
// Callers use the strings in the table, not the C++ names: "TapBot" runs tapBot, while "tapBot" is
// unknown.
struct Named : Behaviour {
  ENGINE_COMPONENT(Named)
  ENGINE_METHODS(Named, {"TapBot", &Named::tapBot}, {"Reset", &Named::reset})
 public:
  int hits = 0;
  void tapBot() { ++hits; }
  void reset() { hits = 0; }
};
}  // namespace

TEST_F(Scheduler, CallsByMethodNameRunTheNamedMethod) {
  auto& n = w.createObject("N").addComponent<Named>();
  w.flushCreated();
  n.invoke("TapBot", 0.5);
  n.invokeRepeating("TapBot", 1.0, 1.0);
  test::run(w, 2.6);
  EXPECT_EQ(n.hits, 3);  // 0.5, 1.0, 2.0
  // One cancel by name ends the repetition, which would otherwise hit again at 3.0 and 4.0 s.
  n.cancelInvoke("TapBot");
  test::run(w, 2);
  EXPECT_EQ(n.hits, 3);
}

TEST_F(Scheduler, MethodsAreListedOncePerClassAndSharedByEveryCopy) {
  auto& a = w.createObject("A").addComponent<Named>();
  auto& b = w.createObject("B").addComponent<Named>();
  // The pointers are compared, so both components must use the very same table and not equal
  // copies.
  EXPECT_EQ(a.methods(), b.methods());
  EXPECT_EQ(a.methods()->names(), (std::vector<std::string_view>{"TapBot", "Reset"}));
  EXPECT_TRUE(a.callMethod("TapBot"));
  EXPECT_EQ(a.hits, 1);
  EXPECT_TRUE(a.gameObject().sendMessage("Reset"));
  EXPECT_EQ(a.hits, 0);
  EXPECT_EQ(b.hits, 0);
}

// A wrong name used to do nothing at all; now each way of calling by name
// reports it, and the test support fails the test that did it.
TEST_F(Scheduler, AnUnknownMethodNameIsAnErrorTheTestSees) {
  auto& n = w.createObject("Seat").addComponent<Named>();
  w.flushCreated();
  testsupport::ExpectedErrors errors;
  n.invoke("TapBoot", 0.5);
  n.invokeRepeating("TapBoot", 0.5, 0.5);
  EXPECT_FALSE(n.isInvoking("TapBoot")) << "nothing is scheduled under a name that cannot run";
  EXPECT_FALSE(n.callMethod("tapBot"));
  EXPECT_FALSE(n.gameObject().sendMessage("TapBoot"));
  EXPECT_FALSE(r->callMethod("TapBot")) << "a class without a list has no methods";
  test::run(w, 1);
  EXPECT_EQ(n.hits, 0);
  // The two invokes, the two callMethod calls and sendMessage report one error each, and
  // isInvoking reports none. Messages keep call order, so index 3 belongs to sendMessage.
  ASSERT_EQ(errors.messages().size(), 5u);
  EXPECT_EQ(errors.messages()[0], "Named on \"Seat\" has no method \"TapBoot\": it cannot be invoked");
  EXPECT_EQ(errors.messages()[3], "no behaviour on \"Seat\" has a method \"TapBoot\"");
}

TEST_F(Scheduler, AMethodListedTwiceIsAnError) {
  struct Twice : Behaviour {
    ENGINE_COMPONENT(Twice)
    ENGINE_METHODS(Twice, {"Go", &Twice::go}, {"Go", &Twice::go})
   public:
    void go() {}
  };
  // The collector has to exist before methodTable() is called, since that call brings out the
  // report. No Twice object is needed.
  testsupport::ExpectedErrors errors;
  EXPECT_EQ(Twice::methodTable().names().size(), 1u);
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "Twice lists the method \"Go\" twice");
}

namespace {
// The parameter is taken by value, so it lives in the coroutine's own frame across the wait.
Routine waitFor(double seconds) { co_await WaitForSeconds{seconds}; }
}  // namespace

TEST_F(Scheduler, TheNextTimedThingToFallDueIsWhatAnIdleWindowWakesFor) {
  EXPECT_FALSE(w.secondsToNextDue()) << "nothing timed: an idle window may sleep";
  r->invoke("later", 0.5, [] {});
  // From here on each addition is due sooner than the last, so the answer moves to it: 0.5, then
  // 0.2, then 0.05.
  EXPECT_NEAR(*w.secondsToNextDue(), 0.5, 1e-9);
  r->startRoutine(waitFor(0.2));
  EXPECT_NEAR(*w.secondsToNextDue(), 0.2, 1e-9) << "a routine's wait";
  w.destroy(w.createObject("Spark"), 0.05);
  EXPECT_NEAR(*w.secondsToNextDue(), 0.05, 1e-9) << "a delayed destruction";
  w.setTimeScale(2);
  EXPECT_NEAR(*w.secondsToNextDue(), 0.025, 1e-9) << "game time runs twice as fast as real time";
  w.setTimeScale(0);
  EXPECT_FALSE(w.secondsToNextDue()) << "stopped time brings nothing due";
  w.setTimeScale(1);
  test::run(w, 0.1);
  // The destruction at 0.05 s is done, leaving the routine with about 0.1 s. The tolerance covers
  // a frame of 1/60 s.
  EXPECT_NEAR(*w.secondsToNextDue(), 0.2 - 0.1, 0.02) << "the routine's wait, counted from now";
  test::run(w, 0.5);
  EXPECT_FALSE(w.secondsToNextDue()) << "everything ran";
}
