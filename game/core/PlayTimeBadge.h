#pragma once
// A play-time badge: its image's fill follows the stored "Rank_" + its own
// object name ("1" to "5").
#include "engine/core/Component.h"

namespace game {

class PlayTimeBadge : public engine::Behaviour {
  ENGINE_COMPONENT(PlayTimeBadge)
 public:
  void update() override;
};

}  // namespace game
