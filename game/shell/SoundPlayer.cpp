/*
 * Looks up the world's sound player and turns named calls into playback or vibration. Each play
 * method hands its source to gated, which asks soundOn first, or straight to play, which ignores a
 * source that is not set. Vibration takes a separate path through the platform service.
 */
#include "game/shell/SoundPlayer.h"

#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace game {

// Reuses the cached player only if it is alive, in this world and not about to be destroyed;
// otherwise it searches again and stores the result. A null result is stored too, so the next call
// repeats the search.
SoundPlayer* SoundPlayer::find(const engine::World& world) {
  SoundPlayer* cached = current.get();
  // a player left behind by another world (tests run several) does not count
  if (cached && &cached->world() == &world && !cached->gameObject().isDestroyRequested()) return cached;
  SoundPlayer* found = world.findObjectOfType<SoundPlayer>();
  current = engine::Ref<SoundPlayer>(found);
  return found;
}

// The switch is read afresh on each call, so a changed setting applies to the next sound.
bool SoundPlayer::soundOn() const { return PlayerPrefs::getInt(keys::sound) == 1 && !mute; }

void SoundPlayer::play(const Source& s) {
  if (engine::AudioSource* src = s.get()) src->play();
}

void SoundPlayer::playStep() { gated(stepSound); }
void SoundPlayer::playTokenOut() { gated(stepSound); }
void SoundPlayer::playDice() { gated(diceSound); }
void SoundPlayer::playMessage() { gated(messageSound); }
void SoundPlayer::playHome() { play(homeSound); }
void SoundPlayer::playCapture() { play(captureSound); }
void SoundPlayer::playSweep() { play(sweepSound); }
void SoundPlayer::playClick() { play(clickSound); }
void SoundPlayer::playCoins() { play(coinsSound); }
void SoundPlayer::playWin() { play(winSound); }
void SoundPlayer::playCrowd() { play(crowdSound); }
void SoundPlayer::playSpin() { play(spinSound); }

void SoundPlayer::buzz(Buzz moment) {
  using std::chrono::milliseconds;
  if (PlayerPrefs::getInt(keys::vibration) != 1) return;
  auto* platform = world().service<engine::platform::PlatformServices>();
  if (!platform) return;
  // a tick for a six, a knock for a capture, something between for a token home
  const milliseconds length = moment == Buzz::Six       ? milliseconds(40)
                              : moment == Buzz::Capture ? milliseconds(150)
                                                        : milliseconds(80);
  platform->vibrate(length);
}

void SoundPlayer::exposeFields(engine::FieldSink& s) const { s.field("mute", engine::FieldValue(mute)); }

}  // namespace game
