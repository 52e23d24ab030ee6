/*
 * Writes the bytes to a sibling file named with an added ".part" and renames it over the target
 * only once the write and flush have succeeded, so a failed write leaves an earlier target as it
 * was.
 */
#include "tools/soundgen/OutputFile.h"

#include <fstream>
#include <system_error>

namespace ludo::soundgen {

std::optional<std::string> writeWholeFile(const std::filesystem::path& file, const std::vector<char>& bytes) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return "cannot create " + file.parent_path().string() + ": " + ec.message();
  std::filesystem::path tmp = file;
  tmp += ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + tmp.string();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes the buffered bytes out now, so that a full disk shows in the stream's state before
    // the rename.
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(tmp, ec);
      return "write failed for " + tmp.string();
    }
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return "cannot move " + tmp.string() + " to " + file.string();
  }
  return std::nullopt;
}

}  // namespace ludo::soundgen
