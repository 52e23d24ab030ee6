#pragma once
// Writes an avatar picture as "Avtar/Avtar.png" in the persistent data folder,
// replacing the previous one. Nothing in the game's flows calls it yet.
#include <filesystem>

#include "engine/image/PngFile.h"

namespace engine {
class World;
}

namespace game {

class AvatarStore {
 public:
  // False (and logged) when the folder or the file cannot be written; a failed
  // write leaves the previous picture in place.
  static bool saveAvatar(const engine::image::Picture& avatar,
                         const std::filesystem::path& persistentDataPath);
  // The data folder of the world's platform services.
  static bool saveAvatar(const engine::World& world, const engine::image::Picture& avatar);
  static std::filesystem::path avatarFile(const std::filesystem::path& persistentDataPath);
};

}  // namespace game
