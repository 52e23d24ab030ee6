#pragma once
// Rooms kept in this process's memory. Used from the rooms service's one
// thread, so it needs no locks.

#include <map>
#include <set>
#include <unordered_map>

#include "rooms/RoomStore.hpp"

namespace ludo::server {

class MemoryRoomStore final : public RoomStore {
 public:
  InsertResult insert(const RoomKey& key, RoomState room) override;
  bool update(const RoomKey& key, const std::function<void(RoomState&)>& change) override;
  std::optional<wire::rooms::RoomListEntry> listing(const RoomKey& key) const override;
  std::optional<wire::rooms::RoomListEntry> listingIn(const LobbyKey& lobby,
                                                      const std::string& name) const override;
  std::vector<wire::rooms::RoomListEntry> listLobby(const LobbyKey& lobby, std::size_t limit) const override;
  std::size_t roomCount() const override { return m_rooms.size(); }
  const RoomState* held(const RoomKey& key) const override {
    auto it = m_rooms.find(key);
    return it == m_rooms.end() ? nullptr : &it->second;  // a node's place survives rehashing
  }

 private:
  std::unordered_map<RoomKey, RoomState, RoomKeyHash> m_rooms;
  std::map<LobbyKey, std::set<std::string>> m_lobbies;  // room names by lobby, for the lists
};

}  // namespace ludo::server
