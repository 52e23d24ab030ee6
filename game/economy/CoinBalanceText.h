#pragma once
// The balance display: its text label follows the stored "coin".
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

namespace game {

class CoinBalanceText : public engine::Behaviour {
  ENGINE_COMPONENT(CoinBalanceText)
 public:
  void update() override;
};

}  // namespace game
