#pragma once
// The phone sign-in panel: an overlay with no behaviour of its own.
#include "engine/core/Component.h"

namespace game {

class PhoneSignInPanel : public engine::Behaviour {
  ENGINE_COMPONENT(PhoneSignInPanel)
 public:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
