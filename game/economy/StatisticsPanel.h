#pragma once
// The statistics panel: matches played, won, lost and not completed.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

namespace game {

class StatisticsPanel : public engine::Behaviour {
  ENGINE_COMPONENT(StatisticsPanel)
 public:
  engine::Ref<engine::Text> played;
  engine::Ref<engine::Text> wins;
  engine::Ref<engine::Text> loss;
  engine::Ref<engine::Text> notCompleted;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
