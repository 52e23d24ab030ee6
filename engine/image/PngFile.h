#pragma once
// PNG files of plain RGBA pictures: what the game saves (a player's avatar)
// and reads back. The game sees only this interface; libpng does the work
// behind it (PngFile.cpp).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::image {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width x height pixels, 4 bytes each, rows top to bottom
};

/// Writes the picture to `file` through a temporary file renamed over it, so a failure
/// leaves the old file whole. Returns an empty text, or what went wrong.
std::string writePngFile(const Picture& picture, const std::filesystem::path& file);
/// Reads a PNG as RGBA; an empty picture, and the reason in `error`, on failure.
Picture readPngFile(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace engine::image
