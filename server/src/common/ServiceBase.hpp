#pragma once
// The front door both services share: the connection table, the connection
// limit, the Hello deadline, rate limits and strikes, decoding, the rule that
// Hello comes first, and closing down. `Service` supplies
//   handle(Connection&, const Message&) for each message of its protocol,
//   closing(Connection&, CloseCause) for what a connection leaves behind,
// and `Connection` derives from ClientConnection.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "Settings.hpp"
#include "common/LoadGauge.hpp"
#include "common/Peer.hpp"
#include "net/WsSession.hpp"
#include "users/Credential.hpp"
#include "users/UserStore.hpp"

namespace ludo::server {

struct ClientConnection {
  explicit ClientConnection(Peer p) : peer(std::move(p)) {}
  Peer peer;
  bool welcomed = false;
  std::string realm;  // application id and version
  std::string userId;
};

template <class Service, class Connection, class ClientMessage, auto Decode, class HelloMessage>
class ServiceBase : public SessionHandler {
 public:
  void onOpen(const std::shared_ptr<WsSession>& session) override {
    if (m_shuttingDown || atCapacity() || !takePlace()) {
      m_traffic.count(m_traffic.turnedAway);
      session->send(share(
          wire::rooms::encode(wire::Error{0, 0, wire::ErrorCode::ServerBusy,
                                          fmt::format("the {} service is full; try again later", m_name)})));
      session->close(websocket::close_code::try_again_later, "service full");
      return;
    }
    auto [it, added] = m_connections.emplace(session->id(), Connection(Peer(session, m_settings.connection)));
    m_gauge.setActive(true);
    // Map nodes do not move, so the session can point straight at its connection.
    session->context = &it->second;
    session->startDeadline(m_settings.connection.helloTimeout, "no Hello in time");
  }

  void onMessage(WsSession& session, wire::ByteView bytes) override {
    if (!session.context) return;
    m_traffic.count(m_traffic.messagesIn);
    Connection& c = *static_cast<Connection*>(session.context);
    if (!c.peer.admit()) return;
    auto decoded = Decode(bytes);
    if (!decoded) {
      c.peer.refuse(decoded.failure.reqId, decoded.failure.op, wire::ErrorCode::BadMessage,
                    decoded.failure.reason);
      return;
    }
    dispatch(c, *decoded.message);
  }

  // Hands a decoded message to its handler, once the client has said Hello.
  void dispatch(Connection& c, const ClientMessage& decoded) {
    std::visit(
        [&](const auto& message) {
          using M = std::decay_t<decltype(message)>;
          if constexpr (!std::is_same_v<M, HelloMessage>) {
            if (!c.welcomed) {
              c.peer.refuse(message.reqId, static_cast<std::uint8_t>(M::op), wire::ErrorCode::HelloRequired,
                            "send Hello first");
              return;
            }
          }
          static_cast<Service&>(*this).handle(c, message);
        },
        decoded);
  }

  void onUnreadable(WsSession& session, wire::ErrorCode code, const std::string& reason) override {
    auto it = m_connections.find(session.id());
    if (it != m_connections.end()) it->second.peer.refuse(0, 0, code, reason);
  }

  void onClose(WsSession& session, CloseCause cause) override {
    auto it = m_connections.find(session.id());
    if (it == m_connections.end()) return;
    static_cast<Service&>(*this).closing(it->second, cause);
    session.context = nullptr;
    m_connections.erase(it);
    if (m_connections.empty()) m_gauge.setActive(false);
    m_openConnections->fetch_sub(1, std::memory_order_relaxed);
    if (m_shuttingDown && m_connections.empty() && m_onEmpty) std::exchange(m_onEmpty, nullptr)();
  }

  // Closes every connection; `done` runs once the last one has gone.
  void shutdown(std::function<void()> done) {
    m_shuttingDown = true;
    m_gauge.stop();
    if (m_connections.empty()) {
      done();
      return;
    }
    m_onEmpty = std::move(done);
    for (auto& [id, c] : m_connections)
      c.peer.session().close(websocket::close_code::going_away, "server shutting down");
  }

  /// Connections open now (of every thread, for services spread over threads); any thread may ask.
  std::size_t openConnections() const { return m_openConnections->load(std::memory_order_relaxed); }
  /// What this thread's connections did, and how late its loop runs; any thread may ask.
  Traffic* traffic() override { return &m_traffic; }
  const Traffic& counted() const { return m_traffic; }
  double loopLagMs() const { return m_gauge.lagMs(); }

  /// Counts this service's connections in `shared` too, for services spread over threads.
  void shareConnectionCount(std::atomic<std::size_t>& shared) { m_openConnections = &shared; }

  /// Takes in a connection that another thread's service let go of; it stays counted.
  Connection& adopt(const std::shared_ptr<WsSession>& session, Connection connection) {
    connection.peer.rebind(session);
    auto [it, added] = m_connections.insert_or_assign(session->id(), std::move(connection));
    m_gauge.setActive(true);
    session->context = &it->second;
    if (m_shuttingDown) session->close(websocket::close_code::going_away, "server shutting down");
    return it->second;
  }

 protected:
  // One of the --max-connections places, unless they are all taken; several
  // threads may ask at once, so the check and the count are one step.
  bool takePlace() {
    std::size_t open = m_openConnections->load(std::memory_order_relaxed);
    do {
      if (open >= m_settings.connection.maxConnections) return false;
    } while (!m_openConnections->compare_exchange_weak(open, open + 1, std::memory_order_relaxed));
    return true;
  }

  /// A connection let go of by forget() ended before it arrived anywhere.
  void lostOnTheWay() { m_openConnections->fetch_sub(1, std::memory_order_relaxed); }

  /// Lets go of a connection without closing it, for it to carry on on another thread.
  Connection forget(Connection& c) {
    auto node = m_connections.extract(c.peer.id());
    if (m_connections.empty()) m_gauge.setActive(false);
    node.mapped().peer.session().context = nullptr;
    return std::move(node.mapped());
  }

  ServiceBase(asio::io_context& io, const ServerSettings& settings, std::string name)
      : m_settings(settings), m_gauge(io, settings.connection.busyLag), m_name(std::move(name)) {}

  // Checks the application id and version of a Hello; the Error to send, if any.
  std::optional<std::pair<wire::ErrorCode, std::string>> checkApplication(
      const std::string& appId, const std::string& appVersion) const {
    const auto& ids = m_settings.appIds;
    if (std::find(ids.begin(), ids.end(), appId) == ids.end())
      return std::pair{wire::ErrorCode::UnknownApplication, std::string("unknown application id")};
    const auto& versions = m_settings.appVersions;
    if (!versions.empty() && std::find(versions.begin(), versions.end(), appVersion) == versions.end())
      return std::pair{wire::ErrorCode::UnsupportedVersion,
                       std::string("application version not served here")};
    return std::nullopt;
  }

  // Marks a connection welcomed after its Hello was accepted.
  void welcome(Connection& c, const std::string& appId, const std::string& appVersion, std::string userId) {
    c.welcomed = true;
    c.realm = appId + '\n' + appVersion;  // names hold no control characters, so this cannot collide
    c.userId = std::move(userId);
    c.peer.session().cancelDeadline();
  }

  // Runs `ask(answered)`, whose answer comes later on this service's loop; meanwhile the
  // connection reads nothing more (its next requests wait their turn, as on one thread), and
  // `then(connection, answer)` runs if the connection is still there.
  template <class Answer, class Ask, class Then>
  void awaitAnswer(Connection& c, Ask ask, Then then) {
    const SessionId id = c.peer.id();
    c.peer.session().pauseReading();
    ask([this, id, then = std::move(then)](Answer answer) mutable {
      auto it = m_connections.find(id);
      if (it == m_connections.end()) return;  // gone meanwhile
      it->second.peer.session().resumeReading();
      then(it->second, std::move(answer));
    });
  }

  // The Error for a Hello that names `userId` with `token`, or nothing once the store has
  // found the credential valid; `done(c, refusal)` on this loop. The token is never logged.
  template <class Done>
  void checkCredential(Connection& c, asio::io_context& io, UserStore& users, const std::string& userId,
                       const std::string& token, Done done) {
    if (token.empty()) {
      done(c, std::optional<std::pair<wire::ErrorCode, std::string>>(
                  std::pair{wire::ErrorCode::BadCredential,
                            "user id \"" + userId + "\" needs its token; send no user id to be issued one"}));
      return;
    }
    const std::string digest = tokenDigest(token);
    awaitAnswer<UserStore::Check>(
        c, [&](auto answered) { users.check(io, userId, digest, std::move(answered)); },
        [done = std::move(done)](Connection& asker, UserStore::Check verdict) mutable {
          std::optional<std::pair<wire::ErrorCode, std::string>> refusal;
          if (verdict == UserStore::Check::Wrong)
            refusal =
                std::pair{wire::ErrorCode::BadCredential, std::string("unknown user id or wrong token")};
          if (verdict == UserStore::Check::Unavailable)
            refusal = std::pair{wire::ErrorCode::ServerBusy,
                                std::string("the user directory is unreachable; try again later")};
          done(asker, refusal);
        });
  }

  // The loop runs too late to take on more: new connections and rooms wait.
  bool atCapacity() const { return m_gauge.busy(); }

  const ServerSettings& m_settings;
  std::unordered_map<SessionId, Connection> m_connections;
  LoadGauge m_gauge;
  Traffic m_traffic;

 private:
  std::string m_name;
  bool m_shuttingDown = false;
  std::function<void()> m_onEmpty;
  std::atomic<std::size_t> m_ownCount{0};
  std::atomic<std::size_t>* m_openConnections = &m_ownCount;  // this service's, or all threads'
};

}  // namespace ludo::server
