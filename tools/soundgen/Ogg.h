// Mono Ogg Vorbis files, the format the game ships its sounds in (a twelfth
// of the WAVs' size).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ludo::soundgen {

// Vorbis's quality scale, -0.1 to 1: at 0, mono 44.1 kHz comes to about
// 40 kbit/s (the music: 81 KB for 16 s), clean enough for synthesised effects
// and music heard through a phone's speaker.
constexpr float kOggQuality = 0.0f;

// Encodes the samples and writes the whole file at once (writeWholeFile). The
// same samples always give the same bytes. Returns an error message, or
// nothing on success.
std::optional<std::string> writeOgg(const std::filesystem::path& file,
                                    const std::vector<std::int16_t>& samples, int sampleRate,
                                    float quality = kOggQuality);

}  // namespace ludo::soundgen
