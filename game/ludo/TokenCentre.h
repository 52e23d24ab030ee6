#pragma once
// The small centre area of a token: two of them meet only when two tokens
// share a square. It runs the capture test and passes taps to its token.
#include "engine/core/Component.h"

namespace game {

class TokenCentre : public engine::Behaviour {
  ENGINE_COMPONENT(TokenCentre)
 public:
  void onTriggerEnter(engine::TriggerArea& other) override { test(other); }
  void onTriggerStay(engine::TriggerArea& other) override { test(other); }
  void onMouseUpAsButton() override;

 private:
  void test(engine::TriggerArea& other);
};

}  // namespace game
