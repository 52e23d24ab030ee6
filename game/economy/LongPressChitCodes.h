#pragma once
// Holding one control for 4 s reveals hidden controls, once per scene load.
// Put it on the control itself: its press and release drive Press and notPress.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

namespace game {

class LongPressChitCodes : public engine::Behaviour {
  ENGINE_COMPONENT(LongPressChitCodes)
 public:
  std::vector<engine::Ref<engine::GameObject>> chitCodes;

  LongPressChitCodes();

  void Press();
  void notPress();
  void OnPress();

  bool wantsPointerEvents() const override { return true; }
  void onPointerDown() override { Press(); }
  void onPointerUp() override { notPress(); }
  void exposeFields(engine::FieldSink& s) const override;

 private:
  int Times = 0;  // seconds held, counted by the repeating call
};

}  // namespace game
