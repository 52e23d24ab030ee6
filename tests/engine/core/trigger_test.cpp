/*
 * Checks overlap events between a circle on A and a box on B, and the shape test beneath them.
 * Moving an object reports nothing by itself: enter, stay and exit come from physics steps, which
 * fall every 0.02 s of game time. Destruction is the exception and ends an overlap at once. The
 * fixture clears the log after its first step, so each test sees only its own events.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Recorder.h"

using namespace engine;
using test::Log;

struct Triggers : ::testing::Test {
  World w;
  Log log;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  void SetUp() override {
    a = &w.createObject("A");
    b = &w.createObject("B");
    TriggerArea::circle(*a, 0.5f);
    TriggerArea::box(*b, {1, 1});
    test::record(*a, log);
    test::record(*b, log);
    // Five units apart, the shapes do not touch during the fixture's own step.
    b->transform().setLocalPosition({5, 0, 0});
    w.step(0.02);
    log.clear();
  }
  void physicsStep() { w.step(0.02); }
};

TEST_F(Triggers, EnterStayExitInBothDirectionsOncePerPhysicsStep) {
  b->transform().setLocalPosition({0.9f, 0, 0});  // circle edge at 0.5 meets the box at 0.4
  physicsStep();
  EXPECT_EQ(log, (Log{"A.enter:B", "B.enter:A"}));
  log.clear();
  w.step(0.04);  // two physics steps in one frame
  EXPECT_EQ(log, (Log{"A.stay:B", "B.stay:A", "A.stay:B", "B.stay:A"}));
  log.clear();
  w.step(0.01);  // no physics step falls in this frame
  EXPECT_TRUE(log.empty());
  b->transform().setLocalPosition({3, 0, 0});
  // This 0.01 s and the 0.01 s left over from the previous frame add up to one physics step.
  w.step(0.01);
  EXPECT_EQ(log, (Log{"A.exit:B", "B.exit:A"}));
}

TEST_F(Triggers, DeactivationEndsTheOverlapForTheSideStillActive) {
  b->transform().setLocalPosition({0, 0, 0});
  physicsStep();
  log.clear();
  b->setActive(false);
  // Deactivation alone sends no exit; A hears of it in the next physics step, and the inactive B
  // not at all.
  EXPECT_EQ(log, (Log{"B.disable"}));
  physicsStep();
  EXPECT_EQ(log, (Log{"B.disable", "A.exit:B"}));
  log.clear();
  b->setActive(true);
  physicsStep();
  EXPECT_EQ(log, (Log{"B.enable", "A.enter:B", "B.enter:A"}));
}

TEST_F(Triggers, DestructionEndsTheOverlapWhileTheAreaStillExists) {
  b->transform().setLocalPosition({0, 0, 0});
  physicsStep();
  log.clear();
  w.destroy(*b);
  // A's exit comes before B's own teardown, so B can still be named in the event.
  EXPECT_EQ(log, (Log{"A.exit:B", "B.disable", "B.destroy"}));
  log.clear();
  physicsStep();
  EXPECT_TRUE(log.empty());
}

TEST_F(Triggers, ShapesFollowParentsRotationAndScale) {
  auto& parent = w.createObject("P");
  parent.transform().setLocalRotation(90);
  parent.transform().setLocalScale({2, 2, 1});
  b->setParent(&parent);
  b->transform().setLocalPosition({1, 0, 0});  // world (0, 2) after the turn and scale
  physicsStep();
  // The circle reaches up to y 0.5, short of the box, which starts at 1.
  EXPECT_TRUE(log.empty());
  a->transform().setLocalPosition({0, 1.2f, 0});  // box spans y 1..3 in the world
  physicsStep();
  EXPECT_EQ(log, (Log{"A.enter:B", "B.enter:A"}));
}

TEST(TriggerShapes, OverlapTable) {
  World w;
  auto make = [&](TriggerArea::Shape shape, Vec2 size, float radius, Vec3 pos,
                  float rot) -> TriggerArea::WorldShape {
    auto& o = w.createObject("o");
    o.transform().setLocalPosition(pos);
    o.transform().setLocalRotation(rot);
    auto& t = o.addComponent<TriggerArea>();
    t.shape = shape;
    t.size = size;
    t.radius = radius;
    return t.worldShape();
  };
  using S = TriggerArea::Shape;
  struct Case {
    const char* what;
    TriggerArea::WorldShape x, y;
    bool overlap;
  };
  Case cases[] = {
      {"circles touching", make(S::Circle, {}, 1, {0, 0}, 0), make(S::Circle, {}, 1, {2, 0}, 0), true},
      {"circles apart", make(S::Circle, {}, 1, {0, 0}, 0), make(S::Circle, {}, 1, {2.01f, 0}, 0), false},
      {"box corner vs circle", make(S::Box, {2, 2}, 0, {0, 0}, 0), make(S::Circle, {}, 0.5f, {1.4f, 1.4f}, 0),
       false},
      {"box side vs circle", make(S::Box, {2, 2}, 0, {0, 0}, 0), make(S::Circle, {}, 0.5f, {1.4f, 0}, 0),
       true},
      {"turned box corner reaches", make(S::Box, {2, 2}, 0, {0, 0}, 45),
       make(S::Box, {2, 2}, 0, {2.3f, 0}, 0), true},
      {"turned box misses", make(S::Box, {2, 2}, 0, {0, 0}, 45), make(S::Box, {2, 2}, 0, {2.5f, 0}, 0),
       false},
  };
  // Touching counts as overlap. The box corner at (1, 1) is 0.57 from the circle's centre, beyond
  // its radius of 0.5. A box turned by 45 degrees reaches x 1.41, past the other's edge at 1.3 but
  // not at 1.5.
  for (auto& c : cases) EXPECT_EQ(TriggerArea::overlaps(c.x, c.y), c.overlap) << c.what;
}
