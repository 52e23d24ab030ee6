/*
 * Converts between Picture's tightly packed RGBA rows and PNG files through SDL surfaces. Writing
 * checks the size, saves to a side file and renames it; reading loads, converts and copies the
 * rows out. Writing returns its error as text, reading puts it in the optional string.
 */
#include "game/profile/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <system_error>

namespace game {

namespace {
// RGBA32 is R, G, B, A in memory whatever the machine's byte order.
constexpr Uint32 kRgbaBytes = SDL_PIXELFORMAT_RGBA32;
}  // namespace

std::string writePngFile(const Picture& picture, const std::filesystem::path& file) {
  if (picture.width <= 0 || picture.height <= 0) return "the picture is empty";
  // Widened before multiplying so the product is not computed in int; 2 x 3 pixels need exactly 24
  // bytes.
  if (picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4)
    return "the picture's pixels do not match its size";

  // The surface borrows the picture's pixels without copying, so freeing it leaves the vector
  // alone.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.rgba.data()), picture.width,
                                         picture.height, 32, picture.width * 4, kRgbaBytes);
  if (!surface) return std::string("the picture could not be prepared: ") + SDL_GetError();

  // write beside the target, then rename over it: the old picture survives a failed write
  std::filesystem::path temporary = file;
  // Added to the whole name, as in Avtar.png.part, which keeps the side file in the target's
  // folder.
  temporary += ".part";
  int rc = IMG_SavePNG(surface, temporary.string().c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    std::string reason =
        std::string("the PNG could not be written to ") + temporary.string() + ": " + IMG_GetError();
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return reason;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    // A separate error_code keeps ec intact for the message below.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return "the PNG could not replace " + file.string() + ": " + ec.message();
  }
  return {};
}

Picture readPngFile(const std::filesystem::path& file, std::string* error) {
  Picture out;
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) {
    if (error) *error = std::string("cannot read ") + file.string() + ": " + IMG_GetError();
    return out;
  }
  // A PNG may load as palette or as RGB without alpha, so it is brought to Picture's byte order
  // first.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, kRgbaBytes, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    if (error) *error = std::string("cannot convert ") + file.string() + ": " + SDL_GetError();
    return out;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  // SDL may pad rows, so pitch can exceed width * 4; copying row by row drops the padding.
  for (int y = 0; y < out.height; ++y)
    std::memcpy(
        out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width) * 4,
        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
        static_cast<size_t>(out.width) * 4);
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace game
