#pragma once
// PNG encoding of a plain RGBA picture, kept apart so that only this helper
// needs the image library.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace game {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width x height pixels, 4 bytes each, rows top to bottom
};

// Writes the picture to `file` through a temporary file renamed over it, so
// a failure leaves the old file whole. Returns an empty text, or what went wrong.
std::string writePngFile(const Picture& picture, const std::filesystem::path& file);
// Reads a PNG back as RGBA (for checks); an empty picture and the reason on failure.
Picture readPngFile(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace game
