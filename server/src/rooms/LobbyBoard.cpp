/*
 * Sends lobby members the rooms they can enter and keeps those lists up to date. join() sends the
 * whole list at once, while roomChanged() only notes a room's name and lets one timer gather the
 * changes until flush() looks up each room's state in the store. m_shown remembers per lobby which
 * names were listed, and that decides whether a vanished room may be mentioned at all. m_members
 * and m_lobbyOf mirror each other and must change together.
 */
#include "rooms/LobbyBoard.hpp"

#include "common/Peer.hpp"
#include "ludo/wire/Codec.hpp"

namespace ludo::server {

LobbyBoard::LobbyBoard(asio::io_context& io, const RoomStore& store, const RoomsLimits& limits, Sender send)
    : m_timer(io), m_store(store), m_limits(limits), m_send(std::move(send)) {}

void LobbyBoard::join(SessionId member, const LobbyKey& lobby) {
  // Must come first: the emplace into m_lobbyOf below would not replace an old entry, and the
  // member would stay in its former lobby's set.
  leave(member);
  m_members[lobby].insert(member);
  m_lobbyOf.emplace(member, lobby);
  // The whole list, in parts of at most --max-listed-rooms.
  const std::vector<wire::rooms::RoomListEntry> rooms = m_store.listLobby(lobby, m_limits.maxRooms);
  std::set<std::string>& shown = m_shown[lobby];
  for (const wire::rooms::RoomListEntry& entry : rooms) shown.insert(entry.name);
  sendList({member}, true, rooms);
}

void LobbyBoard::leave(SessionId member) {
  auto it = m_lobbyOf.find(member);
  if (it == m_lobbyOf.end()) return;
  auto members = m_members.find(it->second);
  if (members != m_members.end()) {
    members->second.erase(member);
    // The last member takes the lobby's entries along, so roomChanged() ignores the lobby until
    // someone joins again.
    if (members->second.empty()) {
      m_shown.erase(members->first);
      m_members.erase(members);
    }
  }
  m_lobbyOf.erase(it);
}

std::optional<LobbyKey> LobbyBoard::lobbyOf(SessionId member) const {
  auto it = m_lobbyOf.find(member);
  if (it == m_lobbyOf.end()) return std::nullopt;
  return it->second;
}

void LobbyBoard::roomChanged(const RoomKey& room, const std::string& lobbyName) {
  LobbyKey lobby{room.realm, lobbyName};
  if (!m_members.count(lobby)) return;  // nobody is looking at that list
  m_changed[lobby].insert(room.name);
  // A wait already running is not restarted, so steady changes cannot put off the update beyond
  // one interval.
  if (m_flushPending || m_stopped) return;
  m_flushPending = true;
  m_timer.expires_after(m_limits.lobbyUpdateInterval);
  // The handler writes to the board even when the wait was cancelled, so the board has to outlive
  // it, also after stop().
  m_timer.async_wait([this](boost::system::error_code ec) {
    m_flushPending = false;
    if (!ec && !m_stopped) flush();
  });
}

void LobbyBoard::flush() {
  std::map<LobbyKey, std::set<std::string>> changed;
  changed.swap(m_changed);
  for (const auto& [lobby, names] : changed) {
    auto members = m_members.find(lobby);
    if (members == m_members.end()) continue;
    std::set<std::string>& shown = m_shown[lobby];
    std::vector<wire::rooms::RoomListEntry> entries;
    for (const std::string& name : names) {
      // Read now rather than when the change was noted: a room changed five times within the
      // interval gives one entry with its latest state, and one created and closed within it gives
      // none.
      auto entry = m_store.listingIn(lobby, name);
      if (entry && !entry->removed) {
        shown.insert(name);
        entries.push_back(*entry);
      } else if (shown.erase(name)) {
        // Gone from the list (closed, emptied or hidden): said as nothing but its name.
        entries.push_back(wire::rooms::RoomListEntry{name, 0, 0, false, true});
      }
    }
    if (!entries.empty()) sendList(members->second, false, entries);
  }
}

void LobbyBoard::sendList(const std::set<SessionId>& members, bool full,
                          const std::vector<wire::rooms::RoomListEntry>& rooms) {
  // Long lists go out in parts; only the first part of a whole list replaces the old one.
  std::size_t chunk = m_limits.maxListedRooms;
  std::size_t start = 0;
  // Runs at least once, so joining an empty lobby still sends an empty whole list. With 250 rooms
  // and parts of 100, the parts are 0 to 100, 100 to 200 and 200 to 250, and only the first is
  // marked full.
  do {
    std::size_t end = std::min(rooms.size(), start + chunk);
    wire::rooms::RoomList message{
        full && start == 0, std::vector<wire::rooms::RoomListEntry>(rooms.begin() + static_cast<long>(start),
                                                                    rooms.begin() + static_cast<long>(end))};
    SharedBytes bytes = share(wire::rooms::encode(message));
    for (SessionId member : members) m_send(member, bytes);
    start = end;
  } while (start < rooms.size());
}

void LobbyBoard::stop() {
  m_stopped = true;
  m_timer.cancel();
}

}  // namespace ludo::server
