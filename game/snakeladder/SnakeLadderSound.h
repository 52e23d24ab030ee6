#pragma once
// The scene's own sound switch and its four effects. Effects play only
// while the stored "sound" is exactly 1; the switch shows "On" for any
// other non-zero value.
#include "engine/core/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/core/CallNames.h"

namespace game {

class SnakeLadderSound : public engine::Behaviour {
  ENGINE_COMPONENT(SnakeLadderSound)
  ENGINE_METHODS(SnakeLadderSound, {calls::toggleSound, &SnakeLadderSound::toggleSound})
 public:
  using Source = engine::Ref<engine::AudioSource>;
  static inline engine::Ref<SnakeLadderSound> instance;

  Source rollSound;                         // a roll
  Source stepSound;                         // a ladderSound
  Source snakeSound;                        // a snake
  Source ladderSound;                       // a ladder
  engine::Ref<engine::GameObject> onFace;   // sound-button face: on
  engine::Ref<engine::GameObject> offFace;  // sound-button face: off

  void awake() override { instance = this; }
  void start() override { showFaces(); }
  void toggleSound();

  static bool soundOn();
  // Plays the source from its start when the sound is on.
  static void play(const Source& source);

 private:
  void showFaces();
};

}  // namespace game
