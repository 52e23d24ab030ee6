#pragma once
// Small behaviours for look and motion: a drifting glow, spinning marks, a
// tick placed at start, the online name label, a test renamer, and three
// behaviours without logic that the scenes carry.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

// Eases toward one random screen point, 1% of the remaining distance per frame.
class GlowBk : public engine::Behaviour {
  ENGINE_COMPONENT(GlowBk)
 public:
  engine::Vec2 ve{};
  bool isCollide = true;  // a new target is due

  void update() override;
  void exposeFields(engine::FieldSink& s) const override;
};

// A loading mark: 130 degrees a second, clockwise.
class LoadingRot : public engine::Behaviour {
  ENGINE_COMPONENT(LoadingRot)
 public:
  void update() override;
};

// A slow spinner: 30 degrees a second, clockwise.
class Rotaion : public engine::Behaviour {
  ENGINE_COMPONENT(Rotaion)
 public:
  void update() override;
};

// Puts its object where `Object` is when it is created.
class tic1 : public engine::Behaviour {
  ENGINE_COMPONENT(tic1)
 public:
  engine::Ref<engine::GameObject> Object;

  void awake() override;
};

// Shows the online user name (nothing sets it, so the label stays empty).
class tex : public engine::Behaviour {
  ENGINE_COMPONENT(tex)
 public:
  void update() override;
};

// Renames the object "dfdsfsdfsd" to "sdf" at start, when there is one.
class Test : public engine::Behaviour {
  ENGINE_COMPONENT(Test)
 public:
  void start() override;
};

class rotatonInitializing : public engine::Behaviour {
  ENGINE_COMPONENT(rotatonInitializing)
};

class saveData : public engine::Behaviour {
  ENGINE_COMPONENT(saveData)
};

class fb : public engine::Behaviour {
  ENGINE_COMPONENT(fb)
};

}  // namespace game
