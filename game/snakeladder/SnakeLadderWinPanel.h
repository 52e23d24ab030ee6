#pragma once
// The win panel: names the winner when it is shown.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Ui.h"

namespace game {

class SnakeLadderWinPanel : public engine::Behaviour {
  ENGINE_COMPONENT(SnakeLadderWinPanel)
 public:
  static inline int winner = 1;  // the winning player
  engine::Ref<engine::Text> label;

  void onEnable() override;
};

}  // namespace game
