#pragma once
// A headless world wired as the game runs it, for the game's tests: the shared
// game state as at process start, an in-memory store installed for the game,
// the recording audio backend and platform attached.
#include "engine/core/Audio.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/SharedState.h"
#include "tests/support/Frames.h"

namespace testsupport {

/// Resets the shared state, installs `store` for the game and attaches what is given.
/// The store, the audio backend and the platform must outlive the world.
inline void setUpGameWorld(engine::World& world, engine::prefs::MemoryPrefStore& store,
                           engine::AudioBackend* audio = nullptr,
                           engine::platform::PlatformServices* platform = nullptr) {
  game::resetSharedStateForTests();
  game::PlayerPrefs::install(&store);
  if (audio) world.setAudioBackend(audio);
  if (platform) world.setService<engine::platform::PlatformServices>(platform);
}

/// Undoes setUpGameWorld for the game: it keeps no pointer to the test's store.
inline void tearDownGameWorld() { game::PlayerPrefs::install(nullptr); }

}  // namespace testsupport
