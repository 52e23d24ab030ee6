#include "game/shell/SoundPlayer.h"

#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace game {

SoundPlayer* SoundPlayer::find(const engine::World& world) {
  SoundPlayer* cached = current.get();
  // a player left behind by another world (tests run several) does not count
  if (cached && &cached->world() == &world && !cached->gameObject().isDestroyRequested()) return cached;
  SoundPlayer* found = world.findObjectOfType<SoundPlayer>();
  current = engine::Ref<SoundPlayer>(found);
  return found;
}

bool SoundPlayer::soundOn() const { return PlayerPrefs::getInt(keys::sound) == 1 && !mute; }

void SoundPlayer::play(const Source& s) {
  if (engine::AudioSource* src = s.get()) src->play();
}

void SoundPlayer::playStep() { gated(moveSound); }
void SoundPlayer::playTokenOut() { gated(moveSound); }
void SoundPlayer::playDice() { gated(diceSound); }
void SoundPlayer::Message() { gated(messageSound); }
void SoundPlayer::playHome() { play(Home); }
void SoundPlayer::playCapture() { play(Cut); }
void SoundPlayer::playSweep() { play(sweep); }
void SoundPlayer::playClick() { play(click); }
void SoundPlayer::playCoins() { play(coinsSound); }
void SoundPlayer::playWin() { play(Win); }
void SoundPlayer::playCrowd() { play(crowd); }
void SoundPlayer::playSpin() { play(spin); }

void SoundPlayer::exposeFields(engine::FieldSink& s) const { s.field("mute", engine::FieldValue(mute)); }

}  // namespace game
