#pragma once
// Moving a damaged preference file out of the way, keeping it for whoever wants to look.

#include <filesystem>
#include <string>

namespace engine::prefs::detail {

struct MoveAsideResult {
  bool moved = false;
  std::filesystem::path target;  // where the file went
  std::string error;             // why it could not be moved
};

// Renames `file` to "<file>.damaged-<YYYYMMDD-HHMMSS>" (with "-2", "-3"... when that name is
// taken) together with its "-wal" and "-shm" companions, which SQLite would otherwise apply
// to the fresh file made in its place.
MoveAsideResult moveAside(const std::filesystem::path& file);

}  // namespace engine::prefs::detail
