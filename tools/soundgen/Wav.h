// 16-bit mono PCM WAV files: the generator writes them, the tests read them back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ludo::soundgen {

struct WavData {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<std::int16_t> samples;
};

// Writes the whole file at once (writeWholeFile). Returns an error message,
// or nothing on success.
std::optional<std::string> writeWav(const std::filesystem::path& file,
                                    const std::vector<std::int16_t>& samples, int sampleRate);

// Reads a canonical PCM WAV (RIFF, "fmt " then "data"); nothing when the
// file is missing or not one.
std::optional<WavData> readWav(const std::filesystem::path& file);

}  // namespace ludo::soundgen
