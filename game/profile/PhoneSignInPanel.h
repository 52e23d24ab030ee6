#pragma once
// The phone sign-in panel: an overlay with no behaviour of its own.
#include "engine/core/Component.h"

namespace game {

/// Whether a service that sends sign-in codes to phones is set up for this game. None is: the
/// form's SEND CODE could never work, so the log-in panel offers no PHONE LOGIN until one is.
inline constexpr bool kPhoneSignInService = false;

class PhoneSignInPanel : public engine::Behaviour {
  ENGINE_COMPONENT(PhoneSignInPanel)
 public:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
