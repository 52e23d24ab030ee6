#pragma once
// Reads PCM WAV files (8 or 16 bit, mono or stereo), skipping any chunk it
// does not need.
#include <filesystem>
#include <string>
#include <variant>

#include "engine/audio/PcmSound.h"

namespace engine::audio {

// The sound, or a message naming the file and what is wrong with it.
std::variant<PcmSound, std::string> readWav(const std::filesystem::path& file);

}  // namespace engine::audio
