#pragma once
// The scene's sound player: one source per named effect and a mute flag.
// Step, tap, dice and message sounds are gated by the stored "sound" switch
// (exactly 1) and the mute flag; the others always play. It also buzzes the
// device for the match's big moments while the "vibration" switch is 1.
#include "engine/core/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/CallNames.h"

namespace engine {
class World;
}

namespace game {

/// The moments of a match the device buzzes for.
enum class Buzz { Six, Capture, TokenHome };

class SoundPlayer : public engine::Behaviour {
  ENGINE_COMPONENT(SoundPlayer)
  // buttons and animation events reach these by name
  ENGINE_METHODS(SoundPlayer, {calls::playStep, &SoundPlayer::playStep},
                 {calls::playTokenOut, &SoundPlayer::playTokenOut}, {calls::playDice, &SoundPlayer::playDice},
                 {calls::playMessage, &SoundPlayer::playMessage},
                 {calls::signalTurn, &SoundPlayer::signalTurn}, {calls::playHome, &SoundPlayer::playHome},
                 {calls::playCapture, &SoundPlayer::playCapture}, {calls::playSweep, &SoundPlayer::playSweep},
                 {calls::playClick, &SoundPlayer::playClick}, {calls::playCoins, &SoundPlayer::playCoins},
                 {calls::playWin, &SoundPlayer::playWin}, {calls::playCrowd, &SoundPlayer::playCrowd},
                 {calls::playSpin, &SoundPlayer::playSpin}, {calls::toggleMute, &SoundPlayer::toggleMute})
 public:
  using Source = engine::Ref<engine::AudioSource>;
  Source stepSound;
  Source diceSound;
  Source clickSound;
  Source sweepSound;
  Source homeSound;
  Source captureSound;
  Source coinsSound;
  Source winSound;
  Source messageSound;
  Source spinSound;
  Source crowdSound;
  bool mute = false;

  // The cached player of the current scene; replaced on first use after a scene load.
  static inline engine::Ref<SoundPlayer> current;
  // The first sound player among the world's active objects, or null when there is none.
  static SoundPlayer* find(const engine::World& world);

  void playStep();
  void playTokenOut();
  void playDice();
  void playMessage();
  void signalTurn() {}  // the your-turn signal: neither sound nor vibration
  void playHome();
  void playCapture();
  void playSweep();
  void playClick();
  void playCoins();
  void playWin();
  void playCrowd();
  void playSpin();
  void toggleMute() { mute = !mute; }
  /// Buzzes the device (where the platform can) while the stored "vibration" switch is 1; the
  /// sound switch and the mute flag have no say.
  void buzz(Buzz moment);

  void exposeFields(engine::FieldSink& s) const override;

 private:
  bool soundOn() const;
  void gated(const Source& s) {
    if (soundOn()) play(s);
  }
  static void play(const Source& s);
};

}  // namespace game
