// The OpenAL backend on OpenAL Soft's null device (ALSOFT_DRIVERS=null, set
// for every test), and silent without a device.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/OggFile.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/WavFile.h"
#include "engine/core/World.h"
#include "tools/soundgen/Ogg.h"

using engine::audio::OpenAlBackend;
namespace fs = std::filesystem;

namespace {

// Little-endian, low byte first, as WAV headers and samples need whatever the machine's own byte
// order: 22050 is 0x5622, so four bytes come out as 22 56 00 00. Bits above the written bytes are
// dropped.
void put(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A PCM WAV of a 440 Hz tone; `format` 1 is PCM, anything else is not.
void writeTone(const fs::path& file, double seconds, int channels = 1, int bits = 16, int format = 1) {
  // Creates the parent folder too, so a caller may name a file in a folder that does not exist
  // yet.
  fs::create_directories(file.parent_path());
  const int rate = 22050;
  const int frames = static_cast<int>(seconds * rate);
  const int bytesPerSample = bits / 8;
  const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * bytesPerSample);
  std::ofstream out(file, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size counts what follows this field: WAVE (4), the LIST chunk (12), the fmt chunk
  // (24), the data header (8) and the samples, 48 + dataBytes in all. Adding a chunk to this
  // writer means changing this sum as well.
  put(out, 36 + 8 + 4 + dataBytes, 4);
  out.write("WAVE", 4);
  out.write("LIST", 4);  // a chunk the reader must step over
  put(out, 4, 4);
  out.write("INFO", 4);
  out.write("fmt ", 4);
  put(out, 16, 4);
  put(out, static_cast<uint32_t>(format), 2);
  put(out, static_cast<uint32_t>(channels), 2);
  put(out, rate, 4);
  put(out, static_cast<uint32_t>(rate * channels * bytesPerSample), 4);
  put(out, static_cast<uint32_t>(channels * bytesPerSample), 2);
  put(out, static_cast<uint32_t>(bits), 2);
  out.write("data", 4);
  put(out, dataBytes, 4);
  for (int i = 0; i < frames; ++i) {
    // The sine peaks at half of full scale, so 16-bit samples stay within about ±16383 and 8-bit
    // ones, which WAV stores unsigned around 128, between 64 and 191. Neither can wrap.
    double s = std::sin(2 * 3.14159265 * 440 * i / rate) * 0.5;
    // The same sample goes to each channel in turn, which gives the interleaved frames that WAV
    // expects.
    for (int c = 0; c < channels; ++c)
      put(out,
          bits == 16 ? static_cast<uint32_t>(static_cast<int16_t>(s * 32767)) & 0xFFFF
                     : static_cast<uint32_t>(128 + s * 127),
          bytesPerSample);
  }
}

// An Ogg Vorbis file of a 440 Hz tone over noise (so that it spans many
// pages), as the build encodes the game's sounds.
void writeOggTone(const fs::path& file, double seconds) {
  // The samples are mono. The noise comes from a fixed seed, so each run encodes the same input;
  // its top 12 bits less 2048 give -2048 to 2047, and with the tone's 12000 the sum stays inside
  // int16_t.
  const int rate = 44100;
  std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
  uint32_t noise = 1;
  for (size_t i = 0; i < samples.size(); ++i) {
    noise = noise * 1664525u + 1013904223u;
    samples[i] = static_cast<int16_t>(std::sin(2 * 3.14159265 * 440 * double(i) / rate) * 12000 +
                                      static_cast<int>(noise >> 20) - 2048);
  }
  // A result that tests true means the encoder failed. ASSERT_FALSE leaves just this helper, which
  // must therefore return void; the calling test carries on and is marked failed.
  ASSERT_FALSE(ludo::soundgen::writeOgg(file, samples, rate));
}

// Gives each test its own sound folder: a 2 s clip that is still playing while it is checked, a
// 0.05 s clip that ends quickly, and a .wav with no RIFF header. The process id in the folder's
// name keeps test processes running side by side apart.
class OpenAlSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ludo-audio-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, since a stray file could
    // be picked up as a clip.
    fs::remove_all(dir);
    writeTone(dir / "sounds" / "long.wav", 2.0);
    writeTone(dir / "sounds" / "blip.wav", 0.05);
    fs::create_directories(dir / "sounds");
    std::ofstream(dir / "sounds" / "broken.wav") << "not a sound";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// Polls `pred` every 10 ms, because the device plays in real time and its progress cannot be
// stepped. The check after the loop gives one more chance when the thread slept past the limit, so
// a slow machine does not fail a condition that has come true.
template <class Pred>
bool within(std::chrono::milliseconds limit, Pred pred) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pred();
}

}  // namespace

TEST_F(OpenAlSounds, PlaysStopsAndSetsVolumeAndPitchOnTheNullDevice) {
  // Without this setting OpenAL Soft could open the machine's real output, and the test would
  // depend on its hardware.
  ASSERT_STREQ(std::getenv("ALSOFT_DRIVERS"), "null");
  OpenAlBackend audio(dir);
  ASSERT_FALSE(audio.silent());
  auto v = audio.createVoice();
  audio.play(v, "sounds/long", 0.5f, 1.25f, false);
  EXPECT_TRUE(audio.isPlaying(v));
  EXPECT_FLOAT_EQ(audio.deviceGain(v).value(), 0.5f);
  EXPECT_FLOAT_EQ(audio.devicePitch(v).value(), 1.25f);
  // Out-of-range values are clamped, not refused: a volume of 3 reaches the device as 1, and a
  // pitch of -1 as 0.
  audio.setVolume(v, 3);  // beyond full
  audio.setPitch(v, -1);  // no backwards play
  EXPECT_FLOAT_EQ(audio.deviceGain(v).value(), 1.0f);
  EXPECT_FLOAT_EQ(audio.devicePitch(v).value(), 0.0f);
  audio.stop(v);
  EXPECT_FALSE(audio.isPlaying(v));
  audio.destroyVoice(v);
  // Asking about a destroyed voice must be harmless and answer false.
  EXPECT_FALSE(audio.isPlaying(v));
}

TEST_F(OpenAlSounds, PlayRestartsFromTheBeginningAndAShortClipEndsByItself) {
  OpenAlBackend audio(dir);
  ASSERT_FALSE(audio.silent());
  auto v = audio.createVoice();
  audio.play(v, "sounds/long", 1, 1, false);
  // Playback has to get past 0.2 s first; otherwise the small offset checked after the second play
  // would prove nothing about a restart.
  ASSERT_TRUE(within(std::chrono::milliseconds(2000), [&] { return audio.deviceOffset(v).value() > 0.2; }));
  audio.play(v, "sounds/long", 1, 1, false);
  EXPECT_LT(audio.deviceOffset(v).value(), 0.2);
  EXPECT_TRUE(audio.isPlaying(v));

  auto blip = audio.createVoice();
  audio.play(blip, "sounds/blip", 1, 1, false);
  EXPECT_TRUE(within(std::chrono::milliseconds(3000), [&] { return !audio.isPlaying(blip); }));
  audio.play(blip, "sounds/blip", 1, 1, true);  // looped, it goes on
  // 150 ms is three times the clip's 50 ms, so a voice that ignored the loop flag would have ended
  // by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(audio.isPlaying(blip));
}

TEST_F(OpenAlSounds, MissingOrBrokenClipsPlayNothingAndStopWhatPlayed) {
  OpenAlBackend audio(dir);
  auto v = audio.createVoice();
  audio.play(v, "sounds/long", 1, 1, true);
  // The first pass shows that a missing clip stops the loop already playing. The last asks again
  // for a name that has failed once, which must give the same silence.
  for (const char* clip : {"sounds/none", "sounds/broken", "sounds/none"}) {
    audio.play(v, clip, 1, 1, false);
    EXPECT_FALSE(audio.isPlaying(v)) << clip;
  }
}

TEST_F(OpenAlSounds, WithoutADeviceTheGameRunsSilentButClipsStillTakeTheirTime) {
  // A device name that cannot be opened forces the silent mode, where time comes from tick(), in
  // absolute seconds. The test therefore needs no sleeping.
  OpenAlBackend audio(dir, std::string("no such audio device"));
  EXPECT_TRUE(audio.silent());
  auto v = audio.createVoice();
  audio.tick(10);
  // Started at 10, the 2 s clip is due to end at 12, between the two ticks below.
  audio.play(v, "sounds/long", 1, 1, false);
  EXPECT_TRUE(audio.isPlaying(v));
  audio.tick(11.9);
  EXPECT_TRUE(audio.isPlaying(v));
  audio.tick(12.1);
  EXPECT_FALSE(audio.isPlaying(v)) << "two seconds long";
  // Starts at 12.1, the last tick; 2 s at pitch 2 take 1 s, so it ends at 13.1, before the tick at
  // 13.2.
  audio.play(v, "sounds/long", 1, 2, false);  // twice as fast: half the time
  audio.tick(13.2);
  EXPECT_FALSE(audio.isPlaying(v));
  audio.play(v, "sounds/blip", 1, 1, true);
  audio.tick(100);
  EXPECT_TRUE(audio.isPlaying(v)) << "a loop plays on";
  // With no device there is no gain to read, so the optional comes back empty.
  EXPECT_FALSE(audio.deviceGain(v));
}

TEST_F(OpenAlSounds, AnAudioSourceInTheWorldPlaysThroughTheDevice) {
  OpenAlBackend audio(dir);
  {
    engine::World world;
    world.setAudioBackend(&audio);
    auto& obj = world.createObject("Dice");
    auto& source = obj.addComponent<engine::AudioSource>();
    source.clip = "sounds/long";
    world.step(1.0 / 60);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    source.setVolume(0.25f);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    // The world was given a bare pointer to the backend, so it is detached before the world goes;
    // the backend is declared outside the block and outlives it.
    world.setAudioBackend(nullptr);
  }
}

// Clips are named without an extension, so two files can answer to one name. Their lengths, 1.5 s
// and 0.5 s, tell which was loaded, first by the device's offset and then by the silent clock.
TEST_F(OpenAlSounds, AnOggClipIsDecodedAndTakesThePlaceOfAWavOfItsName) {
  writeOggTone(dir / "sounds" / "tone.ogg", 1.5);
  writeTone(dir / "sounds" / "tone.wav", 0.5);
  {
    OpenAlBackend audio(dir);
    ASSERT_FALSE(audio.silent());
    auto v = audio.createVoice();
    audio.play(v, "sounds/tone", 1, 1, false);
    EXPECT_TRUE(audio.isPlaying(v));
    EXPECT_TRUE(within(std::chrono::milliseconds(2000), [&] { return audio.deviceOffset(v).value() > 0.6; }))
        << "plays past the WAV's half second: the Ogg's clip";
  }
  OpenAlBackend silent(dir, std::string("no such audio device"));
  auto v = silent.createVoice();
  silent.play(v, "sounds/tone", 1, 1, false);
  // Nothing has ticked before play, so the clip counts from 0; 1.4 and 1.6 lie either side of the
  // Ogg's 1.5 s.
  silent.tick(1.4);
  EXPECT_TRUE(silent.isPlaying(v));
  silent.tick(1.6);
  EXPECT_FALSE(silent.isPlaying(v));
}

TEST(OggFile, DecodesToTheEncodedLengthAndNamesWhatIsWrong) {
  auto dir = fs::temp_directory_path() / ("ludo-ogg-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path good = dir / "good.ogg";
  writeOggTone(good, 3);
  auto read = engine::audio::readOgg(good);
  // The message is evaluated on failure alone, so std::get reads the error string just when the
  // variant holds it.
  ASSERT_TRUE(std::holds_alternative<engine::audio::PcmSound>(read)) << std::get<std::string>(read);
  const auto& pcm = std::get<engine::audio::PcmSound>(read);
  EXPECT_EQ(pcm.channels, 1);
  EXPECT_EQ(pcm.bitsPerSample, 16);
  // One sample at 44100 Hz lasts about 0.000023 s, so this tolerance allows no sample too many or
  // too few.
  EXPECT_NEAR(pcm.seconds(), 3, 1e-6) << "to the sample";

  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {{"text.ogg", "not a sound"}, {"headers-only.ogg", bytes.substr(0, 200)}, {"empty.ogg", ""}};
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // readOgg opens the file.
    std::ofstream(dir / c.name, std::ios::binary) << c.content;
    auto bad = engine::audio::readOgg(dir / c.name);
    ASSERT_TRUE(std::holds_alternative<std::string>(bad)) << c.name;
    EXPECT_NE(std::get<std::string>(bad).find(c.name), std::string::npos) << std::get<std::string>(bad);
  }
  // a file cut short plays what it has
  std::ofstream(dir / "cut.ogg", std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
  auto cut = engine::audio::readOgg(dir / "cut.ogg");
  ASSERT_TRUE(std::holds_alternative<engine::audio::PcmSound>(cut)) << std::get<std::string>(cut);
  // The bounds are wide because compressed bytes do not map evenly to time: two thirds of the file
  // is only roughly 2 s.
  EXPECT_GT(std::get<engine::audio::PcmSound>(cut).seconds(), 1);
  EXPECT_LT(std::get<engine::audio::PcmSound>(cut).seconds(), 3);
  EXPECT_TRUE(std::holds_alternative<std::string>(engine::audio::readOgg(dir / "missing.ogg")));
  fs::remove_all(dir);
}

TEST(WavFile, ReadsTheFormatsTheGamePlaysAndNamesWhatIsWrong) {
  auto dir = fs::temp_directory_path() / ("ludo-wav-" + std::to_string(::getpid()));
  struct Case {
    int channels, bits, format;
    bool ok;
  };
  // Mono and stereo PCM at 8 or 16 bits are accepted. Each refused case breaks one rule alone: the
  // format tag, the channel count or the sample size.
  const Case cases[] = {{1, 16, 1, true},  {2, 16, 1, true},  {1, 8, 1, true},
                        {1, 16, 3, false}, {3, 16, 1, false}, {1, 24, 1, false}};
  for (auto& c : cases) {
    auto file = dir / "t.wav";
    writeTone(file, 0.5, c.channels, c.bits, c.format);
    auto read = engine::audio::readWav(file);
    if (c.ok) {
      ASSERT_TRUE(std::holds_alternative<engine::audio::PcmSound>(read)) << std::get<std::string>(read);
      EXPECT_NEAR(std::get<engine::audio::PcmSound>(read).seconds(), 0.5, 0.001);
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(read))
          << c.channels << " channels, " << c.bits << " bits";
      EXPECT_NE(std::get<std::string>(read).find("t.wav"), std::string::npos);
    }
  }
  // a file cut short plays what it has
  auto file = dir / "t.wav";
  writeTone(file, 0.5);
  // The header still promises 22050 data bytes but 11025 remain. At 2 bytes a sample that is 5512
  // whole samples and an odd byte, about 0.25 s.
  fs::resize_file(file, fs::file_size(file) - 11025);
  auto read = engine::audio::readWav(file);
  ASSERT_TRUE(std::holds_alternative<engine::audio::PcmSound>(read));
  EXPECT_NEAR(std::get<engine::audio::PcmSound>(read).seconds(), 0.25, 0.001);
  fs::remove_all(dir);
}
