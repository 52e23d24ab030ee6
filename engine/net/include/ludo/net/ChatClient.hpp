#pragma once
// The game's client of the chat service: connect as a user id, subscribe to
// channels, publish strings. Like the rooms client it works and calls back
// only inside service(), on the caller's thread.

#include <memory>
#include <string>

#include "ludo/net/NetTypes.hpp"

namespace ludo::net {

enum class ChatState { Disconnected, Connecting, Connected, Disconnecting };

class ChatListener {
 public:
  virtual ~ChatListener() = default;
  virtual void onConnected() {}
  virtual void onDisconnected(DisconnectCause cause) {}
  virtual void onChatStateChange(ChatState state) {}
  // Messages of one channel: senders[i] sent messages[i]. The service names
  // the senders; a client cannot publish under another user id.
  virtual void onGetMessages(const std::string& channel, const StringList& senders,
                             const StringList& messages) {}
  virtual void onSubscribed(const StringList& channels) {}
  virtual void onUnsubscribed(const StringList& channels) {}
  virtual void onServerError(const ServerError& error) {}
};

class ChatClient {
 public:
  explicit ChatClient(ClientSettings settings, ChatListener* listener = nullptr);
  ~ChatClient();
  ChatClient(const ChatClient&) = delete;
  ChatClient& operator=(const ChatClient&) = delete;

  // The listener must outlive the client or be replaced first.
  void setListener(ChatListener* listener);

  // Where the next connect() goes (the node the rooms client reached, for one).
  void setAddress(const ServiceAddress& address);
  // As the user id and token the rooms service issued: the service stamps every message with it.
  bool connect(const std::string& userId, const std::string& token);
  void disconnect();
  void service();

  // historyLength: -1 all the history the service keeps, 0 none, n the last n;
  // only messages after `sinceMessageId` (0: from the start).
  bool subscribe(const StringList& channels, int historyLength = 0, std::uint64_t sinceMessageId = 0);
  bool unsubscribe(const StringList& channels);
  bool publish(const std::string& channel, const std::string& message);

  ChatState state() const;
  bool canChat() const { return state() == ChatState::Connected; }
  const std::string& userId() const;
  const std::string& closeReason() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace ludo::net
