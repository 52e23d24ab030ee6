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
};

// Where a room that is not kept by this process lives.
struct RoomLocation {
  bool known = true;                   // false: the directory could not be asked
  std::optional<std::string> address;  // the rooms service holding it; nothing when none does
};

// What the directory of a store shared by several processes said to a
// request for a name that no room of this process holds.
struct NameClaim {
  enum class Outcome {
    Claimed,        // this process's now: the room may be made here
    HeldElsewhere,  // another process holds a room of that name, at `address`
    Unavailable,    // the directory could not be asked: no new rooms for now
  } outcome = Outcome::Claimed;
  std::string address;
};

class RoomStore {
 public:
  using ListingWatcher = std::function<void(const RoomKey& room, const std::string& lobby)>;

  virtual ~RoomStore() = default;

  // Adds a room under its key unless the name is taken (with a directory:
  // once claimed).
  virtual InsertResult insert(const RoomKey& key, RoomState room) = 0;

  // Runs `change` on the room as one atomic step and returns true, or
  // returns false when there is no such room. A room left without players
  // is removed afterwards. A shared store may run `change` more than once
  // (optimistic retries), so it must change nothing but the room and
  // values it owns.
  virtual bool update(const RoomKey& key, const std::function<void(RoomState&)>& change) = 0;

  // How a room shows in its lobby's list; nothing when there is no such room.
  virtual std::optional<wire::rooms::RoomListEntry> listing(const RoomKey& key) const = 0;

  // What the list of `lobby` shows under `name`: nothing (or a removed
  // entry) when it shows no such room there, whatever a room of that name
  // elsewhere is. A lobby member told of a change is sent this, so it must
  // agree with listLobby, which a newcomer is sent.
  virtual std::optional<wire::rooms::RoomListEntry> listingIn(const LobbyKey& lobby,
                                                              const std::string& name) const = 0;

  // The visible rooms of a lobby, at most `limit` of them.
  virtual std::vector<wire::rooms::RoomListEntry> listLobby(const LobbyKey& lobby,
                                                            std::size_t limit) const = 0;

  virtual std::size_t roomCount() const = 0;

  // A room this process keeps, to read without a look-up per message: the
  // pointer stays good until the room is removed, which happens only once its
  // last player has left. Null when it is not kept here.
  virtual const RoomState* held(const RoomKey&) const { return nullptr; }

  // cluster: a store shared with other processes has a directory of room
  // names, asked before a room is made or looked for elsewhere. Its answers
  // come later, on the service's thread, never before the call returns.
  virtual bool hasDirectory() const { return false; }
  // Claims a name for a room to be made here, unless another process holds it.
  virtual void claim(const RoomKey&, std::function<void(NameClaim)> done) { done({}); }
  // Where a room this process does not hold lives, if anywhere.
  virtual void locate(const RoomKey&, std::function<void(RoomLocation)> done) { done({}); }
  // A claimed name that no room took after all (its requester left, or the
  // answer came too late): the directory lets go of it.
  virtual void abandon(const RoomKey&) {}
  // Called, on the service's thread, when a room held elsewhere changes in a lobby list.
  virtual void watchListings(ListingWatcher) {}
};

}  // namespace ludo::server
