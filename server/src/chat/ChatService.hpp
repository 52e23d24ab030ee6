#pragma once
// The chat service: channels with a short history. Every message carries the
// sender's user id as this connection gave it in Hello, never a name the
// client puts in the message.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "Settings.hpp"
#include "chat/ChatStore.hpp"
#include "common/Peer.hpp"
#include "net/WsSession.hpp"

namespace ludo::server {

class ChatService final : public SessionHandler {
public:
    ChatService(const ServerSettings& settings, std::unique_ptr<ChatStore> store);

    void onOpen(const std::shared_ptr<WsSession>& session) override;
    void onMessage(WsSession& session, wire::ByteView bytes) override;
    void onUnreadable(WsSession& session, wire::ErrorCode code, const std::string& reason) override;
    void onClose(WsSession& session, CloseCause cause) override;

    void shutdown(std::function<void()> done);

    struct Connection {
        explicit Connection(Peer p) : peer(std::move(p)) {}
        Peer peer;
        bool welcomed = false;
        std::string realm;
        std::string userId;
        std::set<std::string> channels;
    };

    void handle(Connection& c, const wire::chat::Hello& m);
    void handle(Connection& c, const wire::chat::Subscribe& m);
    void handle(Connection& c, const wire::chat::Unsubscribe& m);
    void handle(Connection& c, const wire::chat::Publish& m);

private:
    void unsubscribe(Connection& c, const std::string& channel);

    const ServerSettings& m_settings;
    std::unique_ptr<ChatStore> m_store;
    std::unordered_map<SessionId, Connection> m_connections;
    std::map<ChannelKey, std::set<SessionId>> m_subscribers;
    bool m_shuttingDown = false;
    std::function<void()> m_onEmpty;
};

}  // namespace ludo::server
