/*
 * Holds rooms by realm and name, with a second index of room names by lobby for the lists.
 * insert() and update() keep the two in step, so every name in m_lobbies has its room in m_rooms.
 * A room lives until an update leaves it without players.
 */
#include "rooms/MemoryRoomStore.hpp"

namespace ludo::server {

InsertResult MemoryRoomStore::insert(const RoomKey& key, RoomState room) {
  // Taken before `room` is moved from on the next line.
  LobbyKey lobby{key.realm, room.lobby()};
  if (!m_rooms.emplace(key, std::move(room)).second) return InsertResult::NameTaken;
  m_lobbies[lobby].insert(key.name);
  return InsertResult::Added;
}

bool MemoryRoomStore::update(const RoomKey& key, const std::function<void(RoomState&)>& change) {
  auto it = m_rooms.find(key);
  if (it == m_rooms.end()) return false;
  change(it->second);
  // Dropping the emptied room here frees its name for a new one and ends the life of any pointer
  // held() gave out for it.
  if (it->second.empty()) {
    LobbyKey lobby{key.realm, it->second.lobby()};
    auto names = m_lobbies.find(lobby);
    if (names != m_lobbies.end()) {
      names->second.erase(key.name);
      if (names->second.empty()) m_lobbies.erase(names);
    }
    m_rooms.erase(it);
  }
  return true;
}

std::optional<wire::rooms::RoomListEntry> MemoryRoomStore::listing(const RoomKey& key) const {
  auto it = m_rooms.find(key);
  if (it == m_rooms.end()) return std::nullopt;
  return it->second.listing();
}

std::optional<wire::rooms::RoomListEntry> MemoryRoomStore::listingIn(const LobbyKey& lobby,
                                                                     const std::string& name) const {
  auto it = m_rooms.find(RoomKey{lobby.realm, name});
  // Names are unique in a realm, not in a lobby, so the room found may be listed elsewhere.
  if (it == m_rooms.end() || it->second.lobby() != lobby.name) return std::nullopt;
  return it->second.listing();
}

std::vector<wire::rooms::RoomListEntry> MemoryRoomStore::listLobby(const LobbyKey& lobby,
                                                                   std::size_t limit) const {
  std::vector<wire::rooms::RoomListEntry> out;
  auto names = m_lobbies.find(lobby);
  if (names == m_lobbies.end()) return out;
  for (const std::string& name : names->second) {
    // The limit counts visible rooms only; hidden ones are passed over without using it up.
    if (out.size() >= limit) break;
    const RoomState& room = m_rooms.at(RoomKey{lobby.realm, name});
    if (room.visible()) out.push_back(room.listing());
  }
  return out;
}

}  // namespace ludo::server
