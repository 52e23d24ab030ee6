/*
 * Answers lookups and lobby lists from the local store first, then from the entries mirror() has
 * put in m_mirrored. Inserts and updates reach the local store alone. Nothing here takes a lock,
 * so mirror() must not overlap a read from another thread.
 */
#include "rooms/ShardRoomStore.hpp"

namespace ludo::server {

InsertResult ShardRoomStore::insert(const RoomKey& key, RoomState room) {
  return m_local.insert(key, std::move(room));
}

bool ShardRoomStore::update(const RoomKey& key, const std::function<void(RoomState&)>& change) {
  return m_local.update(key, change);
}

std::optional<wire::rooms::RoomListEntry> ShardRoomStore::listing(const RoomKey& key) const {
  if (auto entry = m_local.listing(key)) return entry;
  // The lobby is not given, so the mirrored lobbies of the realm are searched in turn.
  for (const auto& [lobby, rooms] : m_mirrored) {
    if (lobby.realm != key.realm) continue;
    auto it = rooms.find(key.name);
    if (it != rooms.end()) return it->second;
  }
  return std::nullopt;
}

std::optional<wire::rooms::RoomListEntry> ShardRoomStore::listingIn(const LobbyKey& lobby,
                                                                    const std::string& name) const {
  // A removed local entry falls through, so it does not hide a mirrored room of that name.
  if (auto entry = m_local.listingIn(lobby, name); entry && !entry->removed) return entry;
  auto mirrored = m_mirrored.find(lobby);
  if (mirrored == m_mirrored.end()) return std::nullopt;
  auto it = mirrored->second.find(name);
  if (it == mirrored->second.end()) return std::nullopt;
  return it->second;
}

std::vector<wire::rooms::RoomListEntry> ShardRoomStore::listLobby(const LobbyKey& lobby,
                                                                  std::size_t limit) const {
  std::vector<wire::rooms::RoomListEntry> out = m_local.listLobby(lobby, limit);
  auto mirrored = m_mirrored.find(lobby);
  if (mirrored == m_mirrored.end()) return out;
  for (const auto& [name, entry] : mirrored->second) {
    // Local rooms use up the limit first: with a limit of 50 and 48 local rooms, at most 2
    // mirrored ones follow, in name order.
    if (out.size() >= limit) break;
    out.push_back(entry);
  }
  return out;
}

void ShardRoomStore::mirror(const RoomKey& key, const std::string& lobby,
                            const std::optional<wire::rooms::RoomListEntry>& entry) {
  const LobbyKey lobbyKey{key.realm, lobby};
  if (entry && !entry->removed) {
    m_mirrored[lobbyKey].insert_or_assign(key.name, *entry);
    return;
  }
  auto rooms = m_mirrored.find(lobbyKey);
  if (rooms == m_mirrored.end()) return;
  rooms->second.erase(key.name);
  // A lobby goes with its last room, so listing() has no empty maps to walk.
  if (rooms->second.empty()) m_mirrored.erase(rooms);
}

}  // namespace ludo::server
