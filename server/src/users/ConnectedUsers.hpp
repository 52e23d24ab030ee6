#pragma once
// The user ids connected to one service, over all its threads: a user id has
// one connection at a time, and a second one that presents the same valid
// credential takes over from the first (a phone coming back while the
// service still holds its dead connection).

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "net/WsSession.hpp"

namespace ludo::server {

class ConnectedUsers {
 public:
  /// `session` is `userId`'s connection now; the one it takes over from, if any.
  std::optional<SessionId> take(const std::string& userId, SessionId session) {
    std::lock_guard lock(m_mutex);
    auto [it, added] = m_sessions.try_emplace(userId, session);
    if (added) return std::nullopt;
    const SessionId previous = it->second;
    it->second = session;
    return previous == session ? std::nullopt : std::optional<SessionId>(previous);
  }
  /// `session` ended; its user id is free, unless another connection took it over first.
  void release(const std::string& userId, SessionId session) {
    std::lock_guard lock(m_mutex);
    auto it = m_sessions.find(userId);
    if (it != m_sessions.end() && it->second == session) m_sessions.erase(it);
  }

 private:
  std::mutex m_mutex;
  std::unordered_map<std::string, SessionId> m_sessions;
};

}  // namespace ludo::server
