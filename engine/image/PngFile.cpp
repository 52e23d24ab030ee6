/*
 * Converts between in-memory RGBA pixels and PNG files with libpng's simplified API. Both
 * directions start from a fresh png_image, which carries the size, the pixel format and, after a
 * failure, the error text. Writing checks the buffer, encodes to a sibling file and then renames
 * it; reading takes the header first, then decodes into a buffer sized from it.
 */
#include "engine/image/PngFile.h"

#include <png.h>

#include <system_error>

namespace engine::image {

namespace {
// libpng's simplified API: no callbacks, no longjmp; a failure leaves its text in `message`.
png_image blankImage() {
  png_image image{};
  // libpng refuses an image whose version field is not set.
  image.version = PNG_IMAGE_VERSION;
  return image;
}

void removeQuietly(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}
}  // namespace

std::string writePngFile(const Picture& picture, const std::filesystem::path& file) {
  if (picture.width <= 0 || picture.height <= 0) return "the picture is empty";
  // libpng gets only a bare pointer, so this check keeps it from reading past the buffer: 2 x 3
  // pixels need exactly 24 bytes.
  if (picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4)
    return "the picture's pixels do not match its size";

  png_image image = blankImage();
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;

  // write beside the target, then rename over it: the old picture survives a failed write
  std::filesystem::path temporary = file;
  temporary += ".part";
  int ok = png_image_write_to_file(&image, temporary.string().c_str(), /*convert_to_8bit=*/0,
                                   picture.rgba.data(), /*row_stride=*/0, /*colormap=*/nullptr);
  if (!ok) {
    std::string reason = "the PNG could not be written to " + temporary.string() + ": " + image.message;
    png_image_free(&image);
    removeQuietly(temporary);
    return reason;
  }
  std::error_code ec;
  // The temporary file is in the same directory, so the rename need not cross file systems.
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    removeQuietly(temporary);
    return "the PNG could not replace " + file.string() + ": " + ec.message();
  }
  return {};
}

Picture readPngFile(const std::filesystem::path& file, std::string* error) {
  Picture out;
  png_image image = blankImage();
  if (!png_image_begin_read_from_file(&image, file.string().c_str())) {
    if (error) *error = "cannot read " + file.string() + ": " + image.message;
    return out;
  }
  // Set after the header read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, /*background=*/nullptr, pixels.data(), /*row_stride=*/0,
                             /*colormap=*/nullptr)) {
    if (error) *error = "cannot decode " + file.string() + ": " + image.message;
    png_image_free(&image);
    return out;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(pixels);
  return out;
}

}  // namespace engine::image
