#pragma once

#include <filesystem>

namespace engine::platform::detail {

// Creates the folder when missing; a failure is logged, and shows again when the store or a
// file is opened there.
std::filesystem::path ensureFolder(std::filesystem::path folder);

}  // namespace engine::platform::detail
