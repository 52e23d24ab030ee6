/*
 * Finds the scene's sound player and plays its effects, some through a gate and some directly. The
 * stored switch is read again on each gated call, so a changed setting counts from the next
 * effect, while the mute flag belongs to this one object and starts unset.
 */
#include "game/shell/soundManager.h"

#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace game {

soundManager::soundManager() {
  // buttons and animation events reach these by name
  defineMethod("soundMove", &soundManager::soundMove);
  defineMethod("movebleTrue", &soundManager::movebleTrue);
  defineMethod("DiceSound", &soundManager::DiceSound);
  defineMethod("Message", &soundManager::Message);
  defineMethod("trn", &soundManager::trn);
  defineMethod("soundHome", &soundManager::soundHome);
  defineMethod("soundCut", &soundManager::soundCut);
  defineMethod("soundSweap", &soundManager::soundSweap);
  defineMethod("clicksound", &soundManager::clicksound);
  defineMethod("coinCollsound", &soundManager::coinCollsound);
  defineMethod("WinSound", &soundManager::WinSound);
  defineMethod("crowdsound", &soundManager::crowdsound);
  defineMethod("Spinning", &soundManager::Spinning);
  defineMethod("MuteManage", &soundManager::MuteManage);
}

// The cached player is reused only while it is alive, belongs to the given world and is not about
// to be destroyed; otherwise the world is searched again. The result can be null, so callers must
// check it.
soundManager* soundManager::SoundManager(const engine::World& world) {
  soundManager* cached = snd.get();
  // a player left behind by another world (tests run several) does not count
  if (cached && &cached->world() == &world && !cached->gameObject().isDestroyRequested()) return cached;
  soundManager* found = world.findObjectOfType<soundManager>();
  // A failed search stores null, so the next call searches again instead of returning a stale
  // player.
  snd = engine::Ref<soundManager>(found);
  return found;
}

bool soundManager::soundOn() const { return PlayerPrefs::GetInt(keys::sound) == 1 && !mute; }

void soundManager::play(const Source& s) {
  // An effect with no source assigned stays silent.
  if (engine::AudioSource* src = s.get()) src->play();
}

void soundManager::soundMove() { gated(moveSound); }
void soundManager::movebleTrue() { gated(moveSound); }
void soundManager::DiceSound() { gated(Dice); }
void soundManager::Message() { gated(MessageSound); }
void soundManager::soundHome() { play(Home); }
void soundManager::soundCut() { play(Cut); }
void soundManager::soundSweap() { play(sweap); }
void soundManager::clicksound() { play(click); }
void soundManager::coinCollsound() { play(coinCol); }
void soundManager::WinSound() { play(Win); }
void soundManager::crowdsound() { play(crowd); }
void soundManager::Spinning() { play(spin); }

void soundManager::exposeFields(engine::FieldSink& s) const { s.field("mute", engine::FieldValue(mute)); }

}  // namespace game
