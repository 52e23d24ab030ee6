#pragma once
// Two players meeting through the real rooms and chat services, one in a
// browser page and one on the desktop, with the same code on both sides: each
// joins the room by its code, subscribes to the room's chat, and once both are
// in, says hello in a room property and in a chat message. A side is done when
// it has seen the other's property and message.
#include <algorithm>
#include <string>
#include <vector>

#include "ludo/net/ChatClient.hpp"
#include "ludo/net/RoomsClient.hpp"

namespace webtest {

class Meeting : public ludo::net::RoomsListener, public ludo::net::ChatListener {
 public:
  Meeting(std::string role, std::string other, std::string room, const std::string& host,
          std::uint16_t roomsPort, std::uint16_t chatPort)
      : m_role(std::move(role)),
        m_other(std::move(other)),
        m_room(std::move(room)),
        m_rooms(settings(host, roomsPort)),
        m_chat(settings(host, chatPort), this) {
    m_rooms.addListener(this);
    m_rooms.setNickName(m_role + "-player");
    m_rooms.connect();  // a new device: the rooms service issues its identity, the chat takes it
  }
  ~Meeting() override { m_rooms.removeListener(this); }

  /// One step of both clients; call it every frame.
  void service() {
    m_rooms.service();
    m_chat.service();
    if (!m_greeted && m_rooms.inRoom() && m_subscribed && m_rooms.currentRoom()->playerCount() == 2) {
      m_greeted = true;
      m_rooms.setRoomProperties({{m_role, "hello from the " + m_role}});
      m_chat.publish(m_room, m_role + " says hi");
      log("greeted");
    }
    // the other's greeting, from the user id the room names the other player by
    if (const ludo::net::Room* room = m_rooms.currentRoom(); room && !m_sawMessage)
      for (const ludo::net::Player& p : room->players())
        if (p.nickName == m_other + "-player" &&
            std::find(m_greeters.begin(), m_greeters.end(), p.userId) != m_greeters.end())
          m_sawMessage = true;
  }

  bool done() const { return m_sawProperty && m_sawMessage; }
  bool failed() const { return m_failed; }
  const std::vector<std::string>& lines() const { return m_lines; }

  void onConnectedToMaster() override {
    log("connected to the rooms service");
    m_chat.connect(m_rooms.userId(), m_rooms.token());
    ludo::net::RoomOptions options;
    options.maxPlayers = 2;
    m_rooms.joinOrCreateRoom(m_room, options);
  }
  void onJoinedRoom() override { log("in room " + m_room); }
  void onJoinRoomFailed(ludo::net::ErrorCode, const std::string& message) override {
    fail("join: " + message);
  }
  void onPlayerEnteredRoom(const ludo::net::Player&) override { log("the other player came in"); }
  void onRoomPropertiesChanged(const ludo::net::PropertyMap& changed) override {
    if (auto it = changed.find(m_other); it != changed.end()) {
      log("property: " + it->second.asString());
      m_sawProperty = true;
    }
  }
  // both listeners' end of the connection
  void onDisconnected(ludo::net::DisconnectCause) override {
    if (!done()) fail("connection lost: " + m_rooms.closeReason() + " " + m_chat.closeReason());
  }

  void onConnected() override {
    log("connected to the chat service");
    m_chat.subscribe({m_room}, -1);  // with the kept history: the other may have said hello already
  }
  void onSubscribed(const ludo::net::StringList&) override { m_subscribed = true; }
  void onGetMessages(const std::string& channel, const ludo::net::StringList& senders,
                     const ludo::net::StringList& messages) override {
    for (size_t i = 0; i < messages.size(); ++i) {
      log("chat from " + senders[i] + ": " + messages[i]);
      if (messages[i] == m_other + " says hi" && channel == m_room) m_greeters.push_back(senders[i]);
    }
  }

 private:
  static ludo::net::ClientSettings settings(const std::string& host, std::uint16_t port) {
    ludo::net::ClientSettings s;
    s.host = host;
    s.port = port;
    s.appVersion = "0.1";
    return s;
  }
  void log(std::string line) { m_lines.push_back(m_role + ": " + std::move(line)); }
  void fail(std::string why) {
    m_failed = true;
    log("FAILED " + std::move(why));
  }

  std::string m_role, m_other, m_room;
  ludo::net::RoomsClient m_rooms;
  ludo::net::ChatClient m_chat;
  bool m_subscribed = false, m_greeted = false, m_sawProperty = false, m_sawMessage = false, m_failed = false;
  std::vector<std::string> m_lines;
  std::vector<std::string> m_greeters;  // who said the other's greeting, as the chat stamped it
};

}  // namespace webtest
