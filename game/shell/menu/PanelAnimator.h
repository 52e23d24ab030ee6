#pragma once
// Opens and closes an animated panel with one button: the panel's animator
// (on its child 0) plays "computerPanel" forwards to open it and backwards to
// close it; a closed panel is switched off.
#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/core/CallNames.h"

namespace game {

class PanelAnimator : public engine::Behaviour {
  ENGINE_COMPONENT(PanelAnimator)
  ENGINE_METHODS(PanelAnimator, {calls::ignoreAnimationEvent, &PanelAnimator::ignoreAnimationEvent})
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> image;

  void toggle(engine::GameObject& panel);
  void ignoreAnimationEvent() {}
  void exposeFields(engine::FieldSink& s) const override;

 private:
  engine::Routine closeWhenDone(engine::Ref<engine::Animator> anim, engine::Ref<engine::GameObject> panel);
};

}  // namespace game
