#pragma once
// Opens and closes an animated panel with one button: the panel's animator
// (on its child 0) plays "computerPanel" forwards to open it and backwards to
// close it; a closed panel is switched off.
#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class anim_SpeedManager : public engine::Behaviour {
  ENGINE_COMPONENT(anim_SpeedManager)
 public:
  engine::Ref<engine::Animator> RefAnim;
  engine::Ref<engine::GameObject> Image;

  anim_SpeedManager() { defineMethod("speedfsddChanger", &anim_SpeedManager::speedfsddChanger); }

  void speedChanger(engine::GameObject& panel);
  void speedfsddChanger() {}
  void exposeFields(engine::FieldSink& s) const override;

 private:
  engine::Routine closeWhenDone(engine::Ref<engine::Animator> anim, engine::Ref<engine::GameObject> panel);
};

}  // namespace game
