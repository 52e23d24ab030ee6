/*
 * Saves an avatar picture to a fixed path under a data folder. The world overload takes that
 * folder from the platform services and hands over to the path overload, which makes the folder
 * and then writes the PNG. Each failure it detects is logged and returned as false.
 */
#include "game/profile/AvatarStore.h"

#include <spdlog/spdlog.h>

#include <system_error>

#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"

namespace game {

std::filesystem::path AvatarStore::avatarFile(const std::filesystem::path& persistentDataPath) {
  return persistentDataPath / "Avtar" / "Avtar.png";
}

bool AvatarStore::saveAvatar(const engine::image::Picture& avatar,
                             const std::filesystem::path& persistentDataPath) {
  std::filesystem::path file = avatarFile(persistentDataPath);
  std::error_code ec;
  // With an error_code this reports failure instead of throwing, and a folder that already exists
  // is no error.
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    spdlog::warn("The avatar was not saved: the folder {} could not be made ({})",
                 file.parent_path().string(), ec.message());
    return false;
  }
  if (std::string problem = engine::image::writePngFile(avatar, file); !problem.empty()) {
    spdlog::warn("The avatar was not saved: {}", problem);
    return false;
  }
  return true;
}

bool AvatarStore::saveAvatar(const engine::World& world, const engine::image::Picture& avatar) {
  auto* platform = world.service<engine::platform::PlatformServices>();
  if (!platform) {
    spdlog::warn("The avatar was not saved: there is no data folder");
    return false;
  }
  return saveAvatar(avatar, platform->dataFolder());
}

}  // namespace game
