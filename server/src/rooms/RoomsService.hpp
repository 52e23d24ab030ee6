#pragma once
// The rooms service: lobbies, rooms, properties, level loads, networked
// objects, remote calls and state streams. Every event it sends names the
// sender as the service knows it, and a client can only touch the one room
// it is in.

#include <boost/asio/io_context.hpp>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <unordered_map>

#include "Settings.hpp"
#include "common/Peer.hpp"
#include "net/WsSession.hpp"
#include "rooms/LobbyBoard.hpp"
#include "rooms/RoomStore.hpp"

namespace ludo::server {

class RoomsService final : public SessionHandler {
public:
    RoomsService(asio::io_context& io, const ServerSettings& settings, std::unique_ptr<RoomStore> store);

    void onOpen(const std::shared_ptr<WsSession>& session) override;
    void onMessage(WsSession& session, wire::ByteView bytes) override;
    void onUnreadable(WsSession& session, wire::ErrorCode code, const std::string& reason) override;
    void onClose(WsSession& session, CloseCause cause) override;

    // Closes every connection; `done` runs once the last one has gone.
    void shutdown(std::function<void()> done);

    struct Connection {
        explicit Connection(Peer p) : peer(std::move(p)) {}
        Peer peer;
        bool welcomed = false;
        std::string realm;  // application id and version
        std::string userId;
        std::string nickName;
        std::optional<RoomKey> room;
        ActorNumber actor = 0;
    };

    // One handler per request; public so the dispatcher can reach them.
    void handle(Connection& c, const wire::rooms::Hello& m);
    void handle(Connection& c, const wire::rooms::JoinLobby& m);
    void handle(Connection& c, const wire::rooms::LeaveLobby& m);
    void handle(Connection& c, const wire::rooms::CreateRoom& m);
    void handle(Connection& c, const wire::rooms::JoinRoom& m);
    void handle(Connection& c, const wire::rooms::JoinOrCreateRoom& m);
    void handle(Connection& c, const wire::rooms::LeaveRoom& m);
    void handle(Connection& c, const wire::rooms::SetRoomProperties& m);
    void handle(Connection& c, const wire::rooms::SetRoomFlags& m);
    void handle(Connection& c, const wire::rooms::SetNickName& m);
    void handle(Connection& c, const wire::rooms::LoadLevel& m);
    void handle(Connection& c, const wire::rooms::Instantiate& m);
    void handle(Connection& c, const wire::rooms::DestroyObject& m);
    void handle(Connection& c, const wire::rooms::RemoteCall& m);
    void handle(Connection& c, const wire::rooms::StreamState& m);

private:
    enum class EntryMode { Create, Join, JoinOrCreate };
    void enterRoom(Connection& c, wire::RequestId reqId, wire::Op op, EntryMode mode, std::string name,
                   const wire::rooms::RoomOptions& options, const wire::StringList& expectedUsers);
    void leaveRoom(Connection& c, wire::LeaveReason reason);

    // Sends an Error unless `problem` is empty; true when it sent one.
    bool refused(Connection& c, wire::RequestId reqId, wire::Op op, const std::optional<Refusal>& problem);
    bool badName(Connection& c, wire::RequestId reqId, wire::Op op, const std::optional<std::string>& problem);
    bool notInRoom(Connection& c, wire::RequestId reqId, wire::Op op);
    // Runs `change` on the connection's room; false (and an Error sent) when refused.
    bool changeRoom(Connection& c, wire::RequestId reqId, wire::Op op,
                    const std::function<std::optional<Refusal>(RoomState&)>& change);

    void sendTo(Connection& c, const wire::rooms::ServerMessage& message);
    void broadcast(const RoomKey& room, const wire::rooms::ServerMessage& message, ActorNumber except = 0);
    std::string madeUpName(const char* prefix);

    const ServerSettings& m_settings;
    std::unique_ptr<RoomStore> m_store;
    LobbyBoard m_lobbies;
    std::unordered_map<SessionId, Connection> m_connections;
    // The members of each room connected here, by actor number.
    std::unordered_map<RoomKey, std::map<ActorNumber, SessionId>, RoomKeyHash> m_members;
    std::mt19937_64 m_random;
    bool m_shuttingDown = false;
    std::function<void()> m_onEmpty;
};

}  // namespace ludo::server
