#pragma once
// Reads PCM WAV files (8 or 16 bit, mono or stereo), the format the sound
// generator writes, skipping any chunk it does not need.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace engine::audio {

struct WavSound {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<uint8_t> data;  // the samples as stored, little-endian
  double seconds() const;
};

// The sound, or a message naming the file and what is wrong with it.
std::variant<WavSound, std::string> readWav(const std::filesystem::path& file);

}  // namespace engine::audio
