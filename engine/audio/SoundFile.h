#pragma once
// A clip's file: <base>.ogg, as the build makes the game's sounds, else
// <base>.wav (a sound dropped in by hand).
#include <filesystem>
#include <string>
#include <variant>

#include "engine/audio/PcmSound.h"

namespace engine::audio {

std::variant<PcmSound, std::string> readSoundFile(const std::filesystem::path& base);

}  // namespace engine::audio
