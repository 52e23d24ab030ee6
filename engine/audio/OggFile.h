#pragma once
// Reads Ogg Vorbis files (mono or stereo), the format the game's sounds are
// built in, decoded whole into 16-bit samples (libvorbisfile).
#include <filesystem>
#include <string>
#include <variant>

#include "engine/audio/PcmSound.h"

namespace engine::audio {

// The sound, or a message naming the file and what is wrong with it.
std::variant<PcmSound, std::string> readOgg(const std::filesystem::path& file);

}  // namespace engine::audio
