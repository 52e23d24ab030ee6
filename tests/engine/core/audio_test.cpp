/*
 * Checks AudioSource against a recording backend, which keeps the play events and ends a clip once
 * its given length has passed in world time.
 */
#include <gtest/gtest.h>

#include "engine/core/Audio.h"
#include "tests/engine/core/Recorder.h"

using namespace engine;

TEST(AudioSources, PlayRestartsFromTheBeginningAndStops) {
  World w;
  RecordingAudioBackend rec;
  rec.clipLengths["sounds/dice"] = 0.5;
  w.setAudioBackend(&rec);
  auto& player = w.createObject("SoundManager");
  auto& src = player.addComponent<AudioSource>();
  src.clip = "sounds/dice";
  auto& music = player.addComponent<AudioSource>();
  music.clip = "sounds/music";
  music.loop = true;
  music.playOnAwake = true;
  w.step(1.0 / 60);
  EXPECT_TRUE(music.isPlaying());

  src.setVolume(0.4f);
  src.setPitch(1.5f);
  src.play();
  EXPECT_TRUE(src.isPlaying());
  test::run(w, 0.3);
  // Without the restart the first play would be 0.6 s old at the next check, past the clip's 0.5
  // s.
  src.play();  // restarts: plays its full length again from now
  test::run(w, 0.3);
  EXPECT_TRUE(src.isPlaying());
  test::run(w, 0.3);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(rec.playCount("sounds/dice"), 2u);
  EXPECT_FLOAT_EQ(rec.events.back().volume, 0.4f);
  EXPECT_FLOAT_EQ(rec.events.back().pitch, 1.5f);

  music.stop();
  EXPECT_FALSE(music.isPlaying());
  src.setVolume(7);
  EXPECT_FLOAT_EQ(src.volume(), 1);  // clamped to 0..1
  // `rec` is declared after `w` and so destroyed first; the world must not keep a pointer to it.
  w.setAudioBackend(nullptr);
}
