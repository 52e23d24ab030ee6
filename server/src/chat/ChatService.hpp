#pragma once
// The chat service: channels with a short history. Every message carries the
// sender's user id as its connection's credential proved it in Hello (the
// token the rooms service issued with it), never a name the client puts in
// the message.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "Settings.hpp"
#include "chat/ChatStore.hpp"
#include "common/Peer.hpp"
#include "common/ServiceBase.hpp"
#include "ludo/wire/Codec.hpp"
#include "net/WsSession.hpp"
#include "users/UserAccess.hpp"

namespace ludo::server {

struct ChatConnection : ClientConnection {
  using ClientConnection::ClientConnection;
  std::set<std::string> channels;
  std::map<std::string, std::uint64_t> historyUpTo;  // the last message id sent as history, by channel
  // cluster: channels whose history is still on its way, each with the
  // number of its request and the messages of the feed held back until the
  // history has gone out (so that none comes twice or out of order).
  struct AwaitedHistory {
    std::uint64_t request = 0;
    std::vector<std::pair<std::uint64_t, SharedBytes>> held;
  };
  std::map<std::string, AwaitedHistory> awaitedHistory;
  std::uint64_t historyRequests = 0;
};

class ChatService final : public ServiceBase<ChatService, ChatConnection, wire::chat::ClientMessage,
                                             &wire::chat::decodeClientMessage, wire::chat::Hello> {
 public:
  using Connection = ChatConnection;

  ChatService(asio::io_context& io, const ServerSettings& settings, std::unique_ptr<ChatStore> store,
              UserAccess users);

  void closing(Connection& c, CloseCause cause);

  void handle(Connection& c, const wire::chat::Hello& m);
  void handle(Connection& c, const wire::chat::Subscribe& m);
  void handle(Connection& c, const wire::chat::Unsubscribe& m);
  void handle(Connection& c, const wire::chat::Publish& m);

 private:
  void unsubscribe(Connection& c, const std::string& channel);
  void historyArrived(SessionId id, const std::string& channel, std::uint64_t request, ChatSlice slice);
  void deliver(const ChannelKey& channel, std::uint64_t id, const std::string& sender,
               const std::string& message);

  asio::io_context& m_io;
  std::unique_ptr<ChatStore> m_store;
  UserAccess m_users;
  std::map<ChannelKey, std::set<SessionId>> m_subscribers;
  bool m_storeDelivers = false;  // cluster: messages reach subscribers through the store
};

}  // namespace ludo::server
