#pragma once
// Where rooms are kept. The rooms service reads and changes a room only
// through these calls, each one atomic for its room, so the rooms can move
// from this process's memory to a store shared by several machines without
// touching the service.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rooms/RoomState.hpp"

namespace ludo::server {

enum class InsertResult {
  Added,
  NameTaken,
  Unavailable,  // a shared store cannot be reached: no new rooms for now
};

// Where a room that is not kept by this process lives.
struct RoomLocation {
  bool known = true;                   // false: the directory cannot be asked now
  std::optional<std::string> address;  // the rooms service holding it; nothing when none does
};

class RoomStore {
 public:
  using ListingWatcher = std::function<void(const RoomKey& room, const std::string& lobby)>;

  virtual ~RoomStore() = default;

  // Adds a room under its key unless the name is taken.
  virtual InsertResult insert(const RoomKey& key, RoomState room) = 0;

  // Runs `change` on the room as one atomic step and returns true, or
  // returns false when there is no such room. A room left without players
  // is removed afterwards. A shared store may run `change` more than once
  // (optimistic retries), so it must change nothing but the room and
  // values it owns.
  virtual bool update(const RoomKey& key, const std::function<void(RoomState&)>& change) = 0;

  // How a room shows in its lobby's list; nothing when there is no such room.
  virtual std::optional<wire::rooms::RoomListEntry> listing(const RoomKey& key) const = 0;

  // The visible rooms of a lobby, at most `limit` of them.
  virtual std::vector<wire::rooms::RoomListEntry> listLobby(const LobbyKey& lobby,
                                                            std::size_t limit) const = 0;

  virtual std::size_t roomCount() const = 0;

  // Asked about a room this process does not hold: another process's address, if one holds it.
  virtual RoomLocation locate(const RoomKey&) { return {}; }
  // Called, on the service's thread, when a room held elsewhere changes in a lobby list.
  virtual void watchListings(ListingWatcher) {}
};

}  // namespace ludo::server
