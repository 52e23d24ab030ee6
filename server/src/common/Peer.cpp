/*
 * Answers a client's messages and meters them with two token buckets, one for messages and one for
 * strikes. A message over the rate, or one a caller refuses, gets an Error and costs a strike.
 * When no strike token is left, the session is ejected.
 */
#include "common/Peer.hpp"

#include <spdlog/spdlog.h>

#include "ludo/wire/Codec.hpp"

namespace ludo::server {

SharedBytes share(const wire::Bytes& bytes) { return frameMessage(bytes); }

Peer::Peer(std::shared_ptr<WsSession> session, const ConnectionLimits& limits)
    : m_session(std::move(session)),
      m_messages(limits.messageBurst, limits.messagesPerSecond),
      m_strikes(limits.strikesAllowed, limits.strikesForgivenPerSecond) {}

// Error and Ack are the same bytes for both services.
void Peer::sendError(wire::RequestId reqId, std::uint8_t requestOp, wire::ErrorCode code,
                     const std::string& message) {
  const auto number = static_cast<std::size_t>(code);
  // A code beyond the counters is still sent, only not counted.
  if (Traffic* traffic = m_session->traffic(); traffic && number < traffic->errorsSent.size())
    traffic->count(traffic->errorsSent[number]);
  send(framedWith([&](wire::Bytes& out) {
    wire::rooms::encodeTo(out, wire::Error{reqId, requestOp, code, message});
  }));
}

void Peer::sendAck(wire::RequestId reqId, wire::Op requestOp) {
  send(framedWith([&](wire::Bytes& out) {
    wire::rooms::encodeTo(out, wire::Ack{reqId, static_cast<std::uint8_t>(requestOp)});
  }));
}

bool Peer::admit() {
  if (m_messages.take(TokenBucket::Clock::now())) return true;
  // Both zeros: the message is not decoded yet, so its request id and op are unknown.
  refuse(0, 0, wire::ErrorCode::RateLimited, "too many messages: this one was dropped");
  return false;
}

void Peer::refuse(wire::RequestId reqId, std::uint8_t requestOp, wire::ErrorCode code,
                  const std::string& message) {
  // Sent first, because the strike may eject the session.
  sendError(reqId, requestOp, code, message);
  strike();
}

void Peer::strike() {
  // With 3 strikes allowed and none regained yet, the fourth ejects.
  if (m_strikes.take(TokenBucket::Clock::now())) return;
  spdlog::warn("closing {} after repeated bad or excess messages", m_session->remote());
  m_session->eject(websocket::close_code::policy_error, "too many bad or excess messages",
                   CloseCause::ClosedByServer);
}

}  // namespace ludo::server
