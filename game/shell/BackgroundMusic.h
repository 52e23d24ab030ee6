#pragma once
// Background music on the source of its own object: plays while the stored
// "music" switch is 1 and the sound player is not muted.
#include "engine/core/Component.h"

namespace engine {
class Scrollbar;
class AudioSource;
}  // namespace engine

namespace game {

class BackgroundMusic : public engine::Behaviour {
  ENGINE_COMPONENT(BackgroundMusic)
 public:
  void start() override;
  void update() override;
  // Bound to a volume slider; the volume is not stored.
  void onChange(engine::Scrollbar& bar);

 private:
  engine::AudioSource* source() const;
  static bool musicOn();
};

}  // namespace game
