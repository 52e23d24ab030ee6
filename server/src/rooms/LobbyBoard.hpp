#pragma once
// Who is in which lobby, and their room lists: the whole list on joining,
// then the changes, gathered for a short while so that a busy lobby gets a
// few updates a second rather than one per player entering a room. A room
// that is not visible is never named in a list, not even as removed: a
// room's name may be its only key (a code shared between friends).

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "Settings.hpp"
#include "net/WsSession.hpp"
#include "rooms/RoomStore.hpp"

namespace ludo::server {

class LobbyBoard {
 public:
  using Sender = std::function<void(SessionId, const SharedBytes&)>;

  LobbyBoard(asio::io_context& io, const RoomStore& store, const RoomsLimits& limits, Sender send);

  // Joins (leaving any other lobby) and sends the lobby's whole room list.
  void join(SessionId member, const LobbyKey& lobby);
  void leave(SessionId member);
  std::optional<LobbyKey> lobbyOf(SessionId member) const;

  // A room of that lobby was created, changed or removed.
  void roomChanged(const RoomKey& room, const std::string& lobbyName);

  void stop();

 private:
  void flush();
  void sendList(const std::set<SessionId>& members, bool full,
                const std::vector<wire::rooms::RoomListEntry>& rooms);

  asio::steady_timer m_timer;
  const RoomStore& m_store;
  const RoomsLimits& m_limits;
  Sender m_send;
  std::map<LobbyKey, std::set<SessionId>> m_members;
  std::unordered_map<SessionId, LobbyKey> m_lobbyOf;
  std::map<LobbyKey, std::set<std::string>> m_changed;
  std::map<LobbyKey, std::set<std::string>> m_shown;  // rooms a lobby's members were shown listed
  bool m_flushPending = false;
  bool m_stopped = false;
};

}  // namespace ludo::server
