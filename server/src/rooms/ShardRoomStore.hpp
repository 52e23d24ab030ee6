#pragma once
// The rooms of one shard of a rooms service spread over threads, in memory,
// and for the lobbies this shard keeps, how the other shards' rooms show in
// their lists (sent here by those shards as they change).

#include <map>

#include "rooms/MemoryRoomStore.hpp"

namespace ludo::server {

class ShardRoomStore final : public RoomStore {
 public:
  InsertResult insert(const RoomKey& key, RoomState room) override;
  bool update(const RoomKey& key, const std::function<void(RoomState&)>& change) override;
  std::optional<wire::rooms::RoomListEntry> listing(const RoomKey& key) const override;
  std::optional<wire::rooms::RoomListEntry> listingIn(const LobbyKey& lobby,
                                                      const std::string& name) const override;
  std::vector<wire::rooms::RoomListEntry> listLobby(const LobbyKey& lobby, std::size_t limit) const override;
  std::size_t roomCount() const override { return m_local.roomCount(); }
  const RoomState* held(const RoomKey& key) const override { return m_local.held(key); }

  /// How a room of another shard now shows in a lobby kept here; nothing or a removed entry drops it.
  void mirror(const RoomKey& key, const std::string& lobby,
              const std::optional<wire::rooms::RoomListEntry>& entry);

 private:
  MemoryRoomStore m_local;
  // Other shards' visible rooms, by lobby and name.
  std::map<LobbyKey, std::map<std::string, wire::rooms::RoomListEntry>> m_mirrored;
};

}  // namespace ludo::server
