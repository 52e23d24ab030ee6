/*
 * Turns a WAV file into samples by reading it whole and walking its chunks, keeping the format
 * fields and the sample bytes in whichever order they come. Channels, bit depth and rate are
 * checked after the walk, and the cut to whole frames relies on that: it divides by a frame size
 * those checks keep between 1 and 4. A failure returns a message instead of a sound.
 */
#include "engine/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine::audio {
namespace {

// Built byte by byte, so the host's byte order and the pointer's alignment do not matter: 44 AC 00
// 00 gives 44100.
uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::variant<PcmSound, std::string> readWav(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open " + file.string();
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto bad = [&](const char* why) { return file.string() + " is not a sound this game plays: " + why; };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return bad("no RIFF/WAVE header");
  PcmSound sound;
  bool haveFormat = false, haveData = false;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    size_t size = le32(chunk + 4);
    size_t body = pos + 8;
    // Cannot wrap below zero, as the loop condition keeps body within the file.
    size_t available = bytes.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below end 24 bytes into the chunk: 8 of header and 16 of body.
      if (size < 16 || size > available) return bad("short format chunk");
      if (le16(chunk + 8) != 1) return bad("not PCM");
      sound.channels = le16(chunk + 10);
      sound.sampleRate = static_cast<int>(le32(chunk + 12));
      sound.bitsPerSample = le16(chunk + 22);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // a writer that died early leaves a short data chunk: play what is there
      size_t n = std::min(size, available);
      sound.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                        bytes.begin() + static_cast<std::ptrdiff_t>(body + n));
      haveData = true;
    }
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat || !haveData) return bad("no format or data chunk");
  if (sound.channels < 1 || sound.channels > 2) return bad("only mono and stereo are played");
  if (sound.bitsPerSample != 8 && sound.bitsPerSample != 16)
    return bad("only 8- and 16-bit samples are played");
  if (sound.sampleRate <= 0) return bad("no sample rate");
  size_t frameBytes = static_cast<size_t>(sound.channels * sound.bitsPerSample / 8);
  // Drops a partial last frame: with 4-byte frames, 10 bytes become 8.
  sound.data.resize(sound.data.size() / frameBytes * frameBytes);
  return sound;
}

}  // namespace engine::audio
