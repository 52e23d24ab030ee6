#include "rooms/ShardRoomStore.hpp"

namespace ludo::server {

InsertResult ShardRoomStore::insert(const RoomKey& key, RoomState room) {
  const InsertResult result = m_local.insert(key, std::move(room));
  if (result == InsertResult::Added) m_allRooms.fetch_add(1, std::memory_order_relaxed);
  return result;
}

bool ShardRoomStore::update(const RoomKey& key, const std::function<void(RoomState&)>& change) {
  const std::size_t before = m_local.roomCount();
  const bool found = m_local.update(key, change);
  if (m_local.roomCount() < before) m_allRooms.fetch_sub(1, std::memory_order_relaxed);
  return found;
}

std::optional<wire::rooms::RoomListEntry> ShardRoomStore::listing(const RoomKey& key) const {
  if (auto entry = m_local.listing(key)) return entry;
  for (const auto& [lobby, rooms] : m_mirrored) {
    if (lobby.realm != key.realm) continue;
    auto it = rooms.find(key.name);
    if (it != rooms.end()) return it->second;
  }
  return std::nullopt;
}

std::vector<wire::rooms::RoomListEntry> ShardRoomStore::listLobby(const LobbyKey& lobby,
                                                                  std::size_t limit) const {
  std::vector<wire::rooms::RoomListEntry> out = m_local.listLobby(lobby, limit);
  auto mirrored = m_mirrored.find(lobby);
  if (mirrored == m_mirrored.end()) return out;
  for (const auto& [name, entry] : mirrored->second) {
    if (out.size() >= limit) break;
    out.push_back(entry);
  }
  return out;
}

void ShardRoomStore::mirror(const RoomKey& key, const std::string& lobby,
                            const wire::rooms::RoomListEntry& entry) {
  const LobbyKey lobbyKey{key.realm, lobby};
  if (!entry.removed) {
    m_mirrored[lobbyKey].insert_or_assign(key.name, entry);
    return;
  }
  auto rooms = m_mirrored.find(lobbyKey);
  if (rooms == m_mirrored.end()) return;
  rooms->second.erase(key.name);
  if (rooms->second.empty()) m_mirrored.erase(rooms);
}

}  // namespace ludo::server
