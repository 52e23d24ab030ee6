#pragma once
// The scene's sound player: one source per named effect and a mute flag.
// Step, tap, dice and message sounds are gated by the stored "sound" switch
// (exactly 1) and the mute flag; the others always play.
#include "engine/core/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class World;
}

namespace game {

class soundManager : public engine::Behaviour {
  ENGINE_COMPONENT(soundManager)
 public:
  using Source = engine::Ref<engine::AudioSource>;
  Source moveSound;
  Source MovebleTrue;
  Source trnSound;
  Source Dice;
  Source click;
  Source sweap;
  Source Home;
  Source Cut;
  Source coinCol;
  Source Win;
  Source MessageSound;
  Source spin;
  Source crowd;
  bool mute = false;

  // The cached player of the current scene; replaced on first use after a scene load.
  static inline engine::Ref<soundManager> snd;
  // The first sound player among the world's active objects, or null when there is none.
  static soundManager* SoundManager(const engine::World& world);

  soundManager();

  void soundMove();
  void movebleTrue();
  void DiceSound();
  void Message();
  void trn() {}  // the your-turn signal: neither sound nor vibration
  void soundHome();
  void soundCut();
  void soundSweap();
  void clicksound();
  void coinCollsound();
  void WinSound();
  void crowdsound();
  void Spinning();
  void MuteManage() { mute = !mute; }

  void exposeFields(engine::FieldSink& s) const override;

 private:
  bool soundOn() const;
  void gated(const Source& s) {
    if (soundOn()) play(s);
  }
  static void play(const Source& s);
};

}  // namespace game
