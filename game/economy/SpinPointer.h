#pragma once
// On the spin wheel's pointer (a direct child of the panel, with a trigger
// area): the sector that enters it last is the one that pays.
#include "engine/core/Component.h"

namespace game {

class SpinPointer : public engine::Behaviour {
  ENGINE_COMPONENT(SpinPointer)
 public:
  void onTriggerEnter(engine::TriggerArea& other) override;
};

}  // namespace game
