// Writing a finished file in one go, so that a failed run never leaves a
// truncated sound that a build would take for finished.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ludo::soundgen {

// Writes through a temporary file and a rename. Returns an error message, or
// nothing on success.
std::optional<std::string> writeWholeFile(const std::filesystem::path& file, const std::vector<char>& bytes);

}  // namespace ludo::soundgen
