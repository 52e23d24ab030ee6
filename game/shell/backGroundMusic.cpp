/*
 * Polls the stored music preference and the sound manager's mute flag every frame and starts or
 * stops the object's audio source to match.
 */
#include "game/shell/backGroundMusic.h"

#include "engine/core/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/shell/soundManager.h"

namespace game {

engine::AudioSource* backGroundMusic::source() const {
  return gameObject().getComponent<engine::AudioSource>();
}

bool backGroundMusic::musicOn() { return PlayerPrefs::GetInt(keys::music) == 1; }

void backGroundMusic::start() {
  if (auto* src = source(); src && musicOn()) src->play();
}

void backGroundMusic::update() {
  engine::AudioSource* src = source();
  if (!src) return;
  soundManager* player = soundManager::SoundManager(world());
  // No manager means not muted, so the stored preference alone decides.
  bool muted = player && player->mute;
  // Either switch can silence the music, but both must allow it before the source is started.
  if (!musicOn() || muted) {
    if (src->isPlaying()) src->stop();
  } else if (!src->isPlaying()) {
    src->play();  // re-enabled music starts its clip from the beginning
  }
}

// Only the volume changes here; starting and stopping stay with update().
void backGroundMusic::onChange(engine::Scrollbar& bar) {
  if (auto* src = source()) src->setVolume(bar.value());
}

}  // namespace game
