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
class DriftingGlow : public engine::Behaviour {
  ENGINE_COMPONENT(DriftingGlow)
 public:
  engine::Vec2 target{};
  bool needsTarget = true;  // a new target is due

  void update() override;
  void exposeFields(engine::FieldSink& s) const override;
};

// A loading mark: 130 degrees a second, clockwise.
class LoadingSpinner : public engine::Behaviour {
  ENGINE_COMPONENT(LoadingSpinner)
 public:
  void update() override;
};

// A slow spinner: 30 degrees a second, clockwise.
class SlowSpinner : public engine::Behaviour {
  ENGINE_COMPONENT(SlowSpinner)
 public:
  void update() override;
};

// Puts its object where `target` is when it is created.
class PlaceAtStart : public engine::Behaviour {
  ENGINE_COMPONENT(PlaceAtStart)
 public:
  engine::Ref<engine::GameObject> target;

  void awake() override;
};

// Shows the online user name (nothing sets it, so the label stays empty).
class OnlineNameLabel : public engine::Behaviour {
  ENGINE_COMPONENT(OnlineNameLabel)
 public:
  void update() override;
};

// Renames the object "dfdsfsdfsd" to "sdf" at start, when there is one.
class TestRenamer : public engine::Behaviour {
  ENGINE_COMPONENT(TestRenamer)
 public:
  void start() override;
};

class TurnMarker : public engine::Behaviour {
  ENGINE_COMPONENT(TurnMarker)
};

class SaveMarker : public engine::Behaviour {
  ENGINE_COMPONENT(SaveMarker)
};

class FacebookMarker : public engine::Behaviour {
  ENGINE_COMPONENT(FacebookMarker)
};

}  // namespace game
