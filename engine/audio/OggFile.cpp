/*
 * Loads the file into memory, has stb_vorbis decode it chunk by chunk into interleaved 16-bit
 * samples, then packs those into the byte array of a PcmSound. A file that is refused comes back
 * as a message with its path, and a partly filled sound is dropped.
 */
#include "engine/audio/OggFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine::audio {
namespace {

// A decoded sound this long is not one of ours: refuse it before it fills memory.
constexpr double kLongestSeconds = 600;

struct CloseDecoder {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

std::variant<PcmSound, std::string> readOgg(const std::filesystem::path& file) {
  auto bad = [&](const char* why) { return file.string() + " is not a sound this game plays: " + why; };
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open " + file.string();
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  int error = 0;
  // The decoder reads from bytes in place, so bytes is declared first and destroyed last.
  std::unique_ptr<stb_vorbis, CloseDecoder> decoder(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
  if (!decoder) return bad("not an Ogg Vorbis file");
  const stb_vorbis_info info = stb_vorbis_get_info(decoder.get());
  if (info.channels < 1 || info.channels > 2) return bad("only mono and stereo are played");
  if (info.sample_rate == 0) return bad("no sample rate");
  PcmSound sound;
  sound.channels = info.channels;
  sound.sampleRate = static_cast<int>(info.sample_rate);
  sound.bitsPerSample = 16;
  const auto longest = static_cast<size_t>(kLongestSeconds * info.sample_rate);
  std::vector<short> samples;
  short chunk[4096];
  for (;;) {
    // whole frames of every channel; none at the end, or where the stream breaks off
    int frames = stb_vorbis_get_samples_short_interleaved(decoder.get(), info.channels, chunk,
                                                          static_cast<int>(std::size(chunk)));
    if (frames <= 0) break;
    // The decoder takes its room in shorts but returns frames per channel: 4096 shorts hold 2048
    // stereo frames.
    samples.insert(samples.end(), chunk, chunk + frames * info.channels);
    // Checked per chunk, so memory overshoots by one chunk at most; at 44100 Hz the limit is
    // 26,460,000 frames.
    if (samples.size() / static_cast<size_t>(info.channels) > longest)
      return bad("longer than any sound the game plays");
  }
  if (samples.empty()) return bad("its stream cannot be decoded");
  sound.data.resize(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Low byte first whatever the host's byte order: -2 becomes 0xfffe, stored as fe, ff.
    const auto s = static_cast<uint16_t>(samples[i]);
    sound.data[2 * i] = static_cast<uint8_t>(s & 0xff);
    sound.data[2 * i + 1] = static_cast<uint8_t>(s >> 8);
  }
  return sound;
}

}  // namespace engine::audio
