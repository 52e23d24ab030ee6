/*
 * Runs small visual behaviours that share no state with one another. The glow moves by a fraction
 * of its distance per frame, while the spinners scale by frame time and so turn equally fast at
 * any frame rate.
 */
#include "game/shell/menu/Decorations.h"
#include "game/core/DataNames.h"

#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/SharedState.h"

namespace game {

void DriftingGlow::update() {
  if (needsTarget) {
    engine::Vec2 screen = world().screenSize();
    target = {float(world().random().range(0, int(screen.x))),
              float(world().random().range(0, int(screen.y)))};
    needsTarget = false;
  }
  engine::Vec3 p = transform().position();
  // a per-frame step, not per second: the glow slows as it nears the target
  p.x += (target.x - p.x) * 0.01f;
  p.y += (target.y - p.y) * 0.01f;
  p.z = 0;
  transform().setPosition(p);
}

void DriftingGlow::exposeFields(engine::FieldSink& s) const {
  s.field("target.x", target.x);
  s.field("target.y", target.y);
  s.field("needsTarget", engine::FieldValue(needsTarget));
}

// A frame of 0.1 s turns the mark by -13 degrees.
void LoadingSpinner::update() { transform().rotate(float(-130.0 * world().deltaTime())); }

void SlowSpinner::update() { transform().rotate(float(-30.0 * world().deltaTime())); }

void PlaceAtStart::awake() {
  // Local coordinates are copied, so the two objects coincide only if their parents are placed
  // alike.
  if (engine::GameObject* t = target.get()) transform().setLocalPosition(t->transform().localPosition());
}

void OnlineNameLabel::update() {
  // Rewritten every frame; an absent name gives an empty label.
  if (auto* label = gameObject().getComponent<engine::Text>())
    label->text = Identity::onlineName.value_or("");
}

void TestRenamer::start() {
  if (engine::GameObject* obj = world().find(objects::renameFrom)) obj->setName(objects::renameTo);
}

}  // namespace game
