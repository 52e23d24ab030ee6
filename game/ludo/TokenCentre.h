#pragma once
// The small centre area of a token: safe squares see tokens stop on them by
// it, and a tap on it counts as a tap on its token.
#include "engine/core/Component.h"

namespace game {

class TokenCentre : public engine::Behaviour {
  ENGINE_COMPONENT(TokenCentre)
 public:
  void onMouseUpAsButton() override;
};

}  // namespace game
