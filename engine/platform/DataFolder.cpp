/*
 * Creates a platform's data folder and hands the path back even on failure, so constructors can
 * call it in their initializer lists.
 */
#include "engine/platform/DataFolder.h"

#include <spdlog/spdlog.h>

#include <system_error>

namespace engine::platform::detail {

std::filesystem::path ensureFolder(std::filesystem::path folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) spdlog::error("The data folder {} cannot be created: {}", folder.string(), ec.message());
  return folder;
}

}  // namespace engine::platform::detail
