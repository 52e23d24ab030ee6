/*
 * Keeps the sound switch in PlayerPrefs and plays a source only while the stored value is exactly
 * 1.
 */
#include "game/snakeladder/SL_sound.h"

#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace game {

SL_sound::SL_sound() { defineMethod("OnclickSoundMute", &SL_sound::OnclickSoundMute); }

bool SL_sound::soundOn() { return PlayerPrefs::GetInt(keys::sound) == 1; }

void SL_sound::Play(const Source& source) {
  if (soundOn() && source) source->play();
}

void SL_sound::OnclickSoundMute() {
  // 0 becomes 1 and any other value becomes 0, so a stored 2 takes two presses to reach 1.
  PlayerPrefs::SetInt(keys::sound, PlayerPrefs::GetInt(keys::sound) == 0 ? 1 : 0);
  showFaces();
}

void SL_sound::showFaces() {
  bool on = PlayerPrefs::GetInt(keys::sound) != 0;
  if (On) On->setActive(on);
  if (Off) Off->setActive(!on);
}

}  // namespace game
