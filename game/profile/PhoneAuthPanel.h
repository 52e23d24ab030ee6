#pragma once
// The phone sign-in panel: an overlay with no behaviour of its own.
#include "engine/core/Component.h"

namespace game {

class PhoneAuthPanel : public engine::Behaviour {
  ENGINE_COMPONENT(PhoneAuthPanel)
 public:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
