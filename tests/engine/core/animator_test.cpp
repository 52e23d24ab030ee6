/*
 * Drives an Animator through a small state machine and checks what its clips do to the objects.
 * The fixture builds a token with two children and three states: one without a clip, a looping one
 * and a one-shot that ends with an event. Tests switch states by parameter or by name, step the
 * world, then read the animated values, the state and the log.
 */
#include <gtest/gtest.h>

#include "engine/core/Animator.h"
#include "engine/core/Renderers.h"
#include "tests/engine/core/Recorder.h"

using namespace engine;
using test::Log;

namespace {
// The clip's end event is a plain string; listing the method under that same name is what lets the
// animator reach it.
class Listener : public Behaviour {
  ENGINE_COMPONENT(Listener)
  ENGINE_METHODS(Listener, {"OnAnimFinished", &Listener::OnAnimFinished})
 public:
  Log* log = nullptr;
  void OnAnimFinished() { log->push_back("finished"); }
};

// The first and last keys of both tracks are equal, so the loop closes without a jump; the
// extremes, alpha 0.2 and scale 1.2, lie at 0.25 s.
AnimationClip blink() {
  AnimationClip c;
  c.length = 0.5f;
  c.loop = true;
  AnimationTrack colour{"",
                        AnimationTrack::Property::Color,
                        {{0, {1, 1, 1, 1}}, {0.25f, {1, 1, 1, 0.2f}}, {0.5f, {1, 1, 1, 1}}},
                        {}};
  AnimationTrack scale{"",
                       AnimationTrack::Property::Scale,
                       {{0, {1, 1, 1, 0}}, {0.25f, {1.2f, 1.2f, 1, 0}}, {0.5f, {1, 1, 1, 0}}},
                       {}};
  c.tracks = {colour, scale};
  return c;
}

AnimationClip roll() {
  AnimationClip c;
  c.length = 0.4f;
  // The key values are indexes into the sprite list: from 0.2 s the value 1 picks "dice/roll2".
  // Position moves evenly from 0 to 4 in 0.4 s.
  AnimationTrack face{"Face",
                      AnimationTrack::Property::Sprite,
                      {{0, {0}}, {0.2f, {1}}, {0.3f, {2}}},
                      {"dice/roll1", "dice/roll2", "dice/roll3"}};
  AnimationTrack move{"", AnimationTrack::Property::Position, {{0, {0, 0, 0, 0}}, {0.4f, {4, 0, 0, 0}}}, {}};
  AnimationTrack show{"Glow", AnimationTrack::Property::Active, {{0, {1}}, {0.35f, {0}}}, {}};
  c.tracks = {face, move, show};
  c.endEvents = {"OnAnimFinished"};
  return c;
}
}  // namespace

struct Animators : ::testing::Test {
  World w;
  Log log;
  GameObject* token = nullptr;
  Animator* anim = nullptr;
  void SetUp() override {
    token = &w.createObject("Token");
    token->addComponent<SpriteRenderer>();
    auto& face = w.createObject("Face", token);
    face.addComponent<SpriteRenderer>();
    // Starts hidden, so that finding it active proves the roll clip's first key was applied.
    w.createObject("Glow", token).setActive(false);
    anim = &token->addComponent<Animator>();
    anim->addState("idle");
    anim->addState("blink", blink());
    anim->addState("roll", roll());
    anim->addTransition({"", "blink", {{AnimatorCondition::Op::Equals, "k", 1}}, false});
    anim->addTransition({"blink", "idle", {{AnimatorCondition::Op::Equals, "k", 0}}, false});
    // Has no condition; its last flag makes it wait for the clip's end.
    anim->addTransition({"roll", "idle", {}, true});
    token->addComponent<Listener>().log = &log;
    w.step(test::kFrame);
  }
};

TEST_F(Animators, ParameterConditionsSwitchStates) {
  EXPECT_EQ(anim->currentStateName(), "idle");
  anim->setInteger("k", 1);
  w.step(test::kFrame);
  EXPECT_EQ(anim->currentStateName(), "blink");
  test::run(w, 0.25);
  EXPECT_NEAR(token->getComponent<SpriteRenderer>()->color.a, 0.2f, 0.05f);
  EXPECT_NEAR(token->transform().localScale().x, 1.2f, 0.02f);
  // Two more full rounds of the 0.5 s clip.
  test::run(w, 1.0);
  EXPECT_EQ(anim->currentStateName(), "blink");  // loops
  anim->setInteger("k", 0);
  w.step(test::kFrame);
  EXPECT_EQ(anim->currentStateName(), "idle");
}

TEST_F(Animators, PlayByNameRunsTheClipAndItsEndEventThenLeavesAtTheEnd) {
  ASSERT_TRUE(anim->play("roll"));
  EXPECT_FALSE(anim->play("nope"));
  // No step since play: the first keys take effect at once.
  EXPECT_TRUE(token->findChild("Glow")->activeSelf());
  // At 0.25 s the face key of 0.2 s still holds, since the next comes at 0.3, and x is 4 * 0.25 /
  // 0.4 = 2.5.
  test::run(w, 0.25);
  EXPECT_EQ(token->findChild("Face")->getComponent<SpriteRenderer>()->sprite, "dice/roll2");
  EXPECT_NEAR(token->transform().localPosition().x, 2.5f, 0.2f);
  // Now 0.45 s in, past the 0.4 s end: the event has fired once, and the clipless idle state
  // leaves x at 4.
  test::run(w, 0.2);
  EXPECT_FALSE(token->findChild("Glow")->activeSelf());
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(anim->currentStateName(), "idle");
  EXPECT_FLOAT_EQ(token->transform().localPosition().x, 4);
}

TEST_F(Animators, NegativeSpeedPlaysBackwardsFromTheEnd) {
  // Set before play, which then begins at the clip's end, x = 4, without a step.
  anim->speed = -1;
  anim->play("roll");
  EXPECT_FLOAT_EQ(token->transform().localPosition().x, 4);
  test::run(w, 0.2);
  EXPECT_NEAR(token->transform().localPosition().x, 2, 0.2f);
  test::run(w, 0.3);
  EXPECT_FLOAT_EQ(token->transform().localPosition().x, 0);
  EXPECT_EQ(log.size(), 1u);  // reaching the start is the end when going backwards
}

TEST_F(Animators, TimeScaleZeroFreezesTheClip) {
  anim->play("roll");
  w.setTimeScale(0);
  // More than twice the clip's length in frames, yet it neither ends nor fires its event.
  test::run(w, 1);
  EXPECT_EQ(anim->currentStateName(), "roll");
  EXPECT_TRUE(log.empty());
}
