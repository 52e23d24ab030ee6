/*
 * Keeps the object's audio source in step with two switches: the stored music preference and the
 * sound player's mute flag. Both are polled every frame, so code that flips one need not notify
 * this behaviour.
 */
#include "game/shell/BackgroundMusic.h"

#include "engine/core/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/shell/SoundPlayer.h"

namespace game {

engine::AudioSource* BackgroundMusic::source() const {
  return gameObject().getComponent<engine::AudioSource>();
}

bool BackgroundMusic::musicOn() { return PlayerPrefs::getInt(keys::music) == 1; }

void BackgroundMusic::start() {
  if (auto* src = source(); src && musicOn()) src->play();
}

void BackgroundMusic::update() {
  engine::AudioSource* src = source();
  if (!src) {
    engine::warnOnce("BackgroundMusic: its object has no audio source; there is no music");
    return;
  }
  // With no sound player in the world the music counts as unmuted.
  SoundPlayer* player = SoundPlayer::find(world());
  bool muted = player && player->mute;
  if (!musicOn() || muted) {
    // Acts only when the source differs from the wanted state; a clip that ends by itself is
    // therefore started again while music is on.
    if (src->isPlaying()) src->stop();
  } else if (!src->isPlaying()) {
    src->play();  // re-enabled music starts its clip from the beginning
  }
}

void BackgroundMusic::onChange(engine::Scrollbar& bar) {
  if (auto* src = source()) src->setVolume(bar.value());
}

}  // namespace game
