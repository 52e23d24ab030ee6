/*
 * Pins down the order in which a World wakes, starts, updates, disables and destroys its objects,
 * and how references, lookups, sibling order and copies behave around that. Most tests attach
 * recorders, step or flush the world and compare the whole log, so an extra or misplaced call
 * fails them too. Objects made between frames wake at the next flush or step; those made during an
 * update wake at the end of that frame and start in the next.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Recorder.h"

using namespace engine;
using test::Log;

// A behaviour that creates and destroys things from its own update.
class Spawner : public Behaviour {
  ENGINE_COMPONENT(Spawner)
 public:
  Log* log = nullptr;
  int spawnOnFrame = 1;
  // A reference that turns empty once its object is destroyed, so it can be tested at any time.
  Ref<GameObject> victim;
  int frames = 0;
  void update() override {
    ++frames;
    if (frames == spawnOnFrame) {
      auto& child = world().createObject("Spawned");
      test::record(child, *log);
      log->push_back("spawned");
      if (victim) {
        // Called during an update, destroy just marks the object: the victim is still there on the
        // next line and goes at the end of the frame.
        world().destroy(*victim);
        log->push_back(victim ? "victim still there" : "victim gone");
      }
    }
  }
};

TEST(Lifecycle, BatchIsAwokenBeforeAnyStartAndStartsBeforeTheFirstTick) {
  World w;
  Log log;
  auto& a = w.createObject("A");
  auto& b = w.createObject("B", &a);
  test::record(a, log).logUpdates = true;
  test::record(b, log).logUpdates = true;
  // Wakes and enables each object in turn, parent first, but starts none; start waits for the
  // step.
  w.flushCreated();
  EXPECT_EQ(log, (Log{"A.awake", "A.enable", "B.awake", "B.enable"}));
  log.clear();
  w.step(test::kFrame);
  EXPECT_EQ(log, (Log{"A.start", "B.start", "A.update", "B.update"}));
  log.clear();
  w.step(test::kFrame);
  EXPECT_EQ(log, (Log{"A.update", "B.update"}));
}

TEST(Lifecycle, InactiveObjectsWakeOnFirstActivationAndStartOnce) {
  World w;
  Log log;
  auto& a = w.createObject("A");
  a.setActive(false);
  test::record(a, log);
  w.step(test::kFrame);
  EXPECT_TRUE(log.empty());
  a.setActive(true);
  EXPECT_EQ(log, (Log{"A.awake", "A.enable"}));
  // Switched off and on before its first step: enable runs again, but awake does not, and start
  // comes once, in the first step after that.
  a.setActive(false);
  a.setActive(true);
  w.step(test::kFrame);
  w.step(test::kFrame);
  EXPECT_EQ(log, (Log{"A.awake", "A.enable", "A.disable", "A.enable", "A.start"}));
}

TEST(Lifecycle, DeactivatingAParentDisablesTheSubtreeAtOnce) {
  World w;
  Log log;
  auto& a = w.createObject("A");
  auto& b = w.createObject("B", &a);
  auto& c = w.createObject("C", &b);
  c.setActive(false);
  test::record(a, log);
  test::record(b, log).logUpdates = true;
  test::record(c, log);
  w.step(test::kFrame);
  log.clear();
  a.setActive(false);
  EXPECT_EQ(log, (Log{"A.disable", "B.disable"}));  // C was never active
  // The child's own flag stays on while its parent is off, so switching the parent on again is
  // enough to bring it back.
  EXPECT_FALSE(b.activeInHierarchy());
  EXPECT_TRUE(b.activeSelf());
  w.step(test::kFrame);
  EXPECT_EQ(log.size(), 2u);  // no update while inactive
}

TEST(Lifecycle, ObjectsCreatedDuringAFrameStartInTheNextAndDestructionWaitsForTheEnd) {
  World w;
  Log log;
  auto& victim = w.createObject("Victim");
  test::record(victim, log);
  auto& host = w.createObject("Host");
  auto& s = host.addComponent<Spawner>();
  s.log = &log;
  s.victim = Ref<GameObject>(victim);
  w.step(test::kFrame);  // starts; the spawner's first update spawns and destroys
  // After the updates the new object wakes first, then the victim is disabled and destroyed.
  EXPECT_EQ(log, (Log{"Victim.awake", "Victim.enable", "Victim.start", "spawned", "victim still there",
                      "Spawned.awake", "Spawned.enable", "Victim.disable", "Victim.destroy"}));
  EXPECT_FALSE(s.victim);  // gone at the end of the frame
  log.clear();
  w.step(test::kFrame);
  // The spawner counts its frames and acts on the first alone, so this step adds nothing but the
  // late start.
  EXPECT_EQ(log, (Log{"Spawned.start"}));
}

TEST(Lifecycle, RefsReadEmptyOnceTheTargetIsDestroyed) {
  World w;
  auto& a = w.createObject("A");
  auto& child = w.createObject("Child", &a);
  auto& rec = child.addComponent<test::Recorder>();
  Ref<GameObject> ra(a), rc(child);
  Ref<test::Recorder> rr(rec);
  // Converted to the base type, the reference still follows the same component and empties along
  // with the others.
  Ref<Behaviour> asBase = rr;
  EXPECT_EQ(asBase.as<test::Recorder>().get(), &rec);
  // Destroying the parent takes the child and its component along.
  w.destroy(a);  // between frames: at once
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rr);
  EXPECT_FALSE(asBase);
  // a new object in the freed slot is not mistaken for the old one
  auto& b = w.createObject("B");
  EXPECT_FALSE(ra);
  EXPECT_TRUE(Ref<GameObject>(b));
}

TEST(Lifecycle, FindReturnsOnlyActiveObjectsAndPathsTellDuplicatesApart) {
  World w;
  auto& blue = w.createObject("Blue");
  w.createObject("Blue_1", &blue);
  auto& second = w.createObject("Blue_1", &blue);
  auto& hidden = w.createObject("Hidden");
  hidden.setActive(false);
  EXPECT_EQ(w.find("Hidden"), nullptr);
  EXPECT_EQ(w.find("Blue_1"), blue.child(0));
  // Indexes count same-named siblings from 0, so [1] is the second; without an index the first is
  // meant.
  EXPECT_EQ(w.pathOf(second), "Blue/Blue_1[1]");
  EXPECT_EQ(w.findByPath("Blue/Blue_1[1]"), &second);
  EXPECT_EQ(w.findByPath("Blue/Blue_1"), blue.child(0));
  // Unlike find, a path also reaches an inactive object.
  EXPECT_EQ(w.findByPath("Hidden"), &hidden);
  EXPECT_EQ(w.findByPath("Blue/Nope"), nullptr);
  EXPECT_EQ(w.findByPath("Blue/Blue_1[7]"), nullptr);
}

TEST(Lifecycle, SiblingOrderCanBeChanged) {
  World w;
  auto& p = w.createObject("P");
  auto& a = w.createObject("a", &p);
  auto& b = w.createObject("b", &p);
  auto& c = w.createObject("c", &p);
  a.setAsLastSibling();
  EXPECT_EQ(p.child(0), &b);
  EXPECT_EQ(p.child(2), &a);
  // The order goes from a b c to b c a and now to c b a, which leaves a at index 2.
  c.setSiblingIndex(0);
  EXPECT_EQ(c.siblingIndex(), 0);
  EXPECT_EQ(a.siblingIndex(), 2);
}

TEST(Lifecycle, InstantiateCopiesTheTreeWithFreshBehaviours) {
  World w;
  Log log;
  auto& tpl = w.createObject("Trail");
  tpl.setTag("trail");
  auto& inner = w.createObject("Mark", &tpl);
  inner.transform().setLocalPosition({1, 2, 0});
  test::record(tpl, log, "tpl");
  // Switched off before any flush, the template never wakes.
  tpl.setActive(false);
  auto& copy = w.instantiate(tpl);
  copy.setActive(true);
  w.flushCreated();
  EXPECT_EQ(copy.tag(), "trail");
  ASSERT_EQ(copy.childCount(), 1u);
  EXPECT_EQ(copy.child(0)->transform().localPosition(), (Vec3{1, 2, 0}));
  EXPECT_NE(copy.getComponent<test::Recorder>(), tpl.getComponent<test::Recorder>());
  // The copy's recorder is a separate component but took over the id and the log, so its calls
  // appear under the name "tpl".
  EXPECT_EQ(log, (Log{"tpl.awake", "tpl.enable"}));  // only the copy is active
}
