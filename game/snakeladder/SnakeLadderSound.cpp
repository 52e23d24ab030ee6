/*
 * Reads the stored switch afresh for each sound, so a toggle counts from the next sound on.
 */
#include "game/snakeladder/SnakeLadderSound.h"

#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace game {

bool SnakeLadderSound::soundOn() { return PlayerPrefs::getInt(keys::sound) == 1; }

void SnakeLadderSound::play(const Source& source) {
  if (soundOn() && source) source->play();
}

void SnakeLadderSound::toggleSound() {
  // Must be stored before showFaces, which reads the value back to choose the face.
  PlayerPrefs::setInt(keys::sound, PlayerPrefs::getInt(keys::sound) == 0 ? 1 : 0);
  showFaces();
}

void SnakeLadderSound::showFaces() {
  bool on = PlayerPrefs::getInt(keys::sound) != 0;
  if (onFace) onFace->setActive(on);
  if (offFace) offFace->setActive(!on);
}

}  // namespace game
