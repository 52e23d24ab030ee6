#include "chat/ChatService.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "common/Names.hpp"
#include "ludo/wire/Codec.hpp"

namespace ludo::server {

using namespace wire::chat;
using wire::ErrorCode;
using wire::Op;

namespace {
constexpr std::uint8_t opByte(Op op) { return static_cast<std::uint8_t>(op); }
}  // namespace

ChatService::ChatService(const ServerSettings& settings, std::unique_ptr<ChatStore> store)
    : m_settings(settings), m_store(std::move(store))
{
}

void ChatService::onOpen(const std::shared_ptr<WsSession>& session)
{
    if (m_shuttingDown || m_connections.size() >= m_settings.connection.maxConnections) {
        session->send(share(encode(wire::Error{0, 0, ErrorCode::ServerBusy, "the chat service is full; try again later"})));
        session->close(websocket::close_code::try_again_later, "service full");
        return;
    }
    m_connections.emplace(session->id(), Connection(Peer(session, m_settings.connection)));
    session->startDeadline(m_settings.connection.helloTimeout, "no Hello in time");
}

void ChatService::onMessage(WsSession& session, wire::ByteView bytes)
{
    auto it = m_connections.find(session.id());
    if (it == m_connections.end()) return;
    Connection& c = it->second;
    if (!c.peer.admit()) return;
    auto decoded = decodeClientMessage(bytes);
    if (!decoded) {
        c.peer.refuse(decoded.failure.reqId, decoded.failure.op, ErrorCode::BadMessage, decoded.failure.reason);
        return;
    }
    std::visit(
        [&](const auto& message) {
            using M = std::decay_t<decltype(message)>;
            if constexpr (!std::is_same_v<M, Hello>) {
                if (!c.welcomed) {
                    c.peer.refuse(message.reqId, opByte(M::op), ErrorCode::HelloRequired, "send Hello first");
                    return;
                }
            }
            handle(c, message);
        },
        *decoded.message);
}

void ChatService::onUnreadable(WsSession& session, ErrorCode code, const std::string& reason)
{
    auto it = m_connections.find(session.id());
    if (it != m_connections.end()) it->second.peer.refuse(0, 0, code, reason);
}

void ChatService::onClose(WsSession& session, CloseCause)
{
    auto it = m_connections.find(session.id());
    if (it == m_connections.end()) return;
    Connection& c = it->second;
    for (const std::string& channel : std::set<std::string>(c.channels)) unsubscribe(c, channel);
    if (c.welcomed) spdlog::info("chat: {} ({}) disconnected", c.userId, session.remote());
    m_connections.erase(it);
    if (m_shuttingDown && m_connections.empty() && m_onEmpty) std::exchange(m_onEmpty, nullptr)();
}

void ChatService::shutdown(std::function<void()> done)
{
    m_shuttingDown = true;
    if (m_connections.empty()) {
        done();
        return;
    }
    m_onEmpty = std::move(done);
    for (auto& [id, c] : m_connections) c.peer.session().close(websocket::close_code::going_away, "server shutting down");
}

void ChatService::handle(Connection& c, const Hello& m)
{
    const std::size_t maxName = m_settings.connection.maxNameBytes;
    auto fail = [&](ErrorCode code, const std::string& text) { c.peer.sendError(m.reqId, opByte(Op::Hello), code, text); };
    if (c.welcomed) return fail(ErrorCode::AlreadyWelcomed, "already welcomed as " + c.userId);
    const auto& ids = m_settings.appIds;
    if (std::find(ids.begin(), ids.end(), m.appId) == ids.end())
        return fail(ErrorCode::UnknownApplication, "unknown application id");
    const auto& versions = m_settings.appVersions;
    if (!versions.empty() && std::find(versions.begin(), versions.end(), m.appVersion) == versions.end())
        return fail(ErrorCode::UnsupportedVersion, "application version not served here");
    if (auto problem = checkName("application version", m.appVersion, maxName, true))
        return fail(ErrorCode::InvalidName, *problem);
    if (auto problem = checkName("user id", m.userId, maxName)) return fail(ErrorCode::InvalidName, *problem);

    c.welcomed = true;
    c.realm = m.appId + '\n' + m.appVersion;
    c.userId = m.userId;
    c.peer.session().cancelDeadline();
    spdlog::info("chat: {} ({}) connected", c.userId, c.peer.session().remote());
    c.peer.send(share(encode(wire::Welcome{m.reqId, c.userId})));
}

void ChatService::handle(Connection& c, const Subscribe& m)
{
    const ChatLimits& limits = m_settings.chat;
    auto fail = [&](ErrorCode code, const std::string& text) { c.peer.sendError(m.reqId, opByte(Op::Subscribe), code, text); };
    if (m.channels.empty()) return fail(ErrorCode::BadMessage, "no channel named");
    std::set<std::string> fresh;
    for (const std::string& channel : m.channels) {
        if (auto problem = checkName("channel name", channel, m_settings.connection.maxNameBytes))
            return fail(ErrorCode::InvalidName, *problem);
        if (!c.channels.count(channel)) fresh.insert(channel);
    }
    if (c.channels.size() + fresh.size() > limits.maxChannelsPerConnection)
        return fail(ErrorCode::LimitExceeded,
                    fmt::format("a connection subscribes to at most {} channels", limits.maxChannelsPerConnection));
    std::size_t newChannels = std::count_if(fresh.begin(), fresh.end(), [&](const std::string& channel) {
        return !m_subscribers.count(ChannelKey{c.realm, channel});
    });
    if (m_subscribers.size() + newChannels > limits.maxChannels)
        return fail(ErrorCode::ServerBusy, "too many chat channels open; try again later");

    for (const std::string& channel : fresh) {
        c.channels.insert(channel);
        m_subscribers[ChannelKey{c.realm, channel}].insert(c.peer.id());
    }
    c.peer.send(share(encode(Subscribed{m.reqId, m.channels})));
    // Each channel's history follows its confirmation, as one delivery.
    for (const std::string& channel : m.channels) {
        ChatSlice slice = m_store->history(ChannelKey{c.realm, channel}, m.historyLength, m.sinceMessageId);
        if (slice.messages.empty()) continue;
        c.peer.send(share(encode(ChatMessages{channel, slice.firstMessageId, std::move(slice.senders),
                                              std::move(slice.messages)})));
    }
}

void ChatService::unsubscribe(Connection& c, const std::string& channel)
{
    if (!c.channels.erase(channel)) return;
    ChannelKey key{c.realm, channel};
    auto it = m_subscribers.find(key);
    if (it == m_subscribers.end()) return;
    it->second.erase(c.peer.id());
    if (it->second.empty()) {
        // A channel nobody listens to is forgotten, so memory stays bounded by subscriptions.
        m_subscribers.erase(it);
        m_store->drop(key);
    }
}

void ChatService::handle(Connection& c, const Unsubscribe& m)
{
    for (const std::string& channel : m.channels) unsubscribe(c, channel);
    c.peer.send(share(encode(Unsubscribed{m.reqId, m.channels})));
}

void ChatService::handle(Connection& c, const Publish& m)
{
    auto fail = [&](ErrorCode code, const std::string& text) { c.peer.sendError(m.reqId, opByte(Op::Publish), code, text); };
    if (!c.channels.count(m.channel)) return fail(ErrorCode::NotSubscribed, "subscribe to a channel before publishing to it");
    if (m.message.size() > m_settings.chat.maxMessageBytes)
        return fail(ErrorCode::LimitExceeded,
                    fmt::format("a chat message holds at most {} bytes", m_settings.chat.maxMessageBytes));
    ChannelKey key{c.realm, m.channel};
    std::uint64_t id = m_store->append(key, c.userId, m.message);
    SharedBytes delivery = share(encode(ChatMessages{m.channel, id, {c.userId}, {m.message}}));
    for (SessionId subscriber : m_subscribers[key]) {
        auto it = m_connections.find(subscriber);
        if (it != m_connections.end()) it->second.peer.send(delivery);
    }
    c.peer.sendAck(m.reqId, Op::Publish);
}

}  // namespace ludo::server
