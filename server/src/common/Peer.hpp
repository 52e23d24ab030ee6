#pragma once
// A connection as both services see it: its session, its message budget and
// its strikes. Bad, oversized or excess messages get an Error answer and a
// strike; a client that runs out of strikes is disconnected.

#include <memory>
#include <string>

#include "Settings.hpp"
#include "common/TokenBucket.hpp"
#include "ludo/wire/Messages.hpp"
#include "net/WsSession.hpp"

namespace ludo::server {

class Peer {
 public:
  Peer(std::shared_ptr<WsSession> session, const ConnectionLimits& limits);

  WsSession& session() { return *m_session; }
  const std::shared_ptr<WsSession>& sessionHandle() const { return m_session; }
  // The same connection on the session it continues in after moving threads.
  void rebind(std::shared_ptr<WsSession> session) { m_session = std::move(session); }
  SessionId id() const { return m_session->id(); }

  void send(SharedBytes bytes) { m_session->send(std::move(bytes)); }
  void sendError(wire::RequestId reqId, std::uint8_t requestOp, wire::ErrorCode code,
                 const std::string& message);
  void sendAck(wire::RequestId reqId, wire::Op requestOp);

  // True when the message may be handled; otherwise it has been answered
  // with RateLimited and counted as a strike.
  bool admit();
  // Answers a message that broke the protocol and counts a strike.
  void refuse(wire::RequestId reqId, std::uint8_t requestOp, wire::ErrorCode code,
              const std::string& message);

 private:
  void strike();

  std::shared_ptr<WsSession> m_session;
  TokenBucket m_messages;
  TokenBucket m_strikes;
};

// Encodes a message once for any number of receivers.
SharedBytes share(const wire::Bytes& bytes);

}  // namespace ludo::server
