// The chat service through the chat client: delivery to every subscriber
// (the sender too), history on subscribing, and senders named by the service.

#include <gtest/gtest.h>

#include "tests/net/NetHarness.hpp"
#include "tests/server/support/WireClient.hpp"

using namespace ludo;
using namespace ludo::testing;

namespace {

// One onGetMessages call kept whole, so a test can tell three messages in one batch from three
// batches of one. senders and messages run in parallel: entry i of one belongs to entry i of the
// other.
struct Delivery {
  std::string channel;
  net::StringList senders;
  net::StringList messages;
};

// Turns the client's callbacks into state that a pumpUntil condition can read. The two flags are
// never reset, so each is good for waiting on a peer's first connect or subscribe only.
class ChatLog : public net::ChatListener {
 public:
  std::vector<Delivery> deliveries;
  std::vector<net::ServerError> errors;
  bool connected = false;
  bool subscribed = false;
  void onConnected() override { connected = true; }
  void onSubscribed(const net::StringList&) override { subscribed = true; }
  void onGetMessages(const std::string& channel, const net::StringList& senders,
                     const net::StringList& messages) override {
    deliveries.push_back({channel, senders, messages});
  }
  void onServerError(const net::ServerError& error) override { errors.push_back(error); }
};

struct ChatPeer {
  ChatPeer(const net::ClientSettings& settings) : client(settings, &log) {}
  // Must stay declared above client: the client is built with a pointer to it, and members are
  // destroyed in reverse order, so the log outlives the client.
  ChatLog log;
  net::ChatClient client;
  std::string userId;  // issued by the rooms service
};

class Chat : public NetHarness {
 protected:
  // A device named `name`, issued its identity by the rooms service, on the chat service.
  ChatPeer& connectedChat(const std::string& name) {
    // Held by pointer so that the references handed to the tests stay valid while the vector
    // grows.
    peers.push_back(std::make_unique<ChatPeer>(chatSettings()));
    ChatPeer& peer = *peers.back();
    chats.push_back(&peer.client);
    const Credential credential = issueCredential(server.roomsPort(), name);
    peer.userId = credential.userId;
    // EXPECT and not ASSERT, because an ASSERT needs a function returning void. After a failure or
    // a timeout the peer is still returned and the test goes on.
    EXPECT_TRUE(peer.client.connect(credential.userId, credential.token));
    EXPECT_TRUE(pumpUntil([&] { return peer.log.connected; }));
    return peer;
  }
  // The first argument is only the device name passed to connectedChat; the id that messages carry
  // is the issued one in peer.userId. It returns once the subscription is confirmed, so what the
  // test publishes next finds the peer on the channel.
  ChatPeer& subscribed(const std::string& userId, const std::string& channel, int history = 0) {
    ChatPeer& peer = connectedChat(userId);
    EXPECT_TRUE(peer.client.subscribe({channel}, history));
    EXPECT_TRUE(pumpUntil([&] { return peer.log.subscribed; }));
    return peer;
  }
  std::vector<std::unique_ptr<ChatPeer>> peers;
};

}  // namespace

TEST_F(Chat, EverySubscriberGetsTheMessageWithItsSender) {
  ChatPeer& me = subscribed("Guest42", "1234", -1);
  ChatPeer& other = subscribed("Guest7", "1234", -1);
  ChatPeer& elsewhere = subscribed("Guest9", "9999", -1);

  ASSERT_TRUE(me.client.publish("1234", "hello"));
  ASSERT_TRUE(other.client.publish("1234", "smile"));
  ASSERT_TRUE(pumpUntil([&] { return me.log.deliveries.size() == 2 && other.log.deliveries.size() == 2; }));
  for (ChatPeer* p : {&me, &other}) {
    EXPECT_EQ(p->log.deliveries[0].channel, "1234");
    EXPECT_EQ(p->log.deliveries[0].senders, net::StringList{me.userId});
    EXPECT_EQ(p->log.deliveries[0].messages, net::StringList{"hello"});
    EXPECT_EQ(p->log.deliveries[1].senders, net::StringList{other.userId});
    EXPECT_EQ(p->log.deliveries[1].messages, net::StringList{"smile"});
  }
  // Empty text is a message like any other.
  me.client.publish("1234", "");
  ASSERT_TRUE(pumpUntil([&] { return other.log.deliveries.size() == 3; }));
  EXPECT_EQ(other.log.deliveries[2].messages, net::StringList{""});
  // An absence has no condition to wait for, so a stray message gets a moment to arrive before the
  // check.
  pumpFor(50ms);
  EXPECT_TRUE(elsewhere.log.deliveries.empty());
}

TEST_F(Chat, SubscribingLateGetsTheHistoryAsOneDelivery) {
  ChatPeer& speaker = subscribed("Guest42", "1234");
  for (const char* text : {"one", "two", "three"}) speaker.client.publish("1234", text);
  // The speaker hears its own messages, so three deliveries show the service has handled all three
  // before anyone subscribes late.
  ASSERT_TRUE(pumpUntil([&] { return speaker.log.deliveries.size() == 3; }));

  struct Case {
    int history;
    net::StringList expected;
  };
  // With one, two, three already said, -1 brings the whole history, 2 the last two, and 0 no
  // delivery at all, not an empty one.
  const Case cases[] = {{-1, {"one", "two", "three"}}, {2, {"two", "three"}}, {0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.history);
    ChatPeer& late = subscribed("Guest" + std::to_string(c.history + 10), "1234", c.history);
    if (c.expected.empty()) {
      pumpFor(100ms);
      EXPECT_TRUE(late.log.deliveries.empty());
      continue;
    }
    ASSERT_TRUE(pumpUntil([&] { return !late.log.deliveries.empty(); }));
    // The wait above ends at the first delivery; this gives a second one time to show up and break
    // the count of 1.
    pumpFor(50ms);
    ASSERT_EQ(late.log.deliveries.size(), 1u);
    EXPECT_EQ(late.log.deliveries[0].messages, c.expected);
    // The speaker's id is expected once per message: for a history of 2, twice.
    EXPECT_EQ(late.log.deliveries[0].senders, net::StringList(c.expected.size(), speaker.userId));
  }
}

TEST_F(Chat, TheServiceNamesTheSenderAndChecksTheRest) {
  ChatPeer& listener = subscribed("Guest7", "1234");
  // A bare client: the only sender it can be is the user id its credential proves.
  WireClient raw;
  ASSERT_TRUE(raw.connect(server.chatPort()));
  const Credential rawId = issueCredential(server.roomsPort(), "Guest42");
  raw.helloChat(rawId);
  raw.send(wire::chat::Publish{2, "1234", "not subscribed"});
  EXPECT_EQ(raw.expectChat<wire::Error>().code, wire::ErrorCode::NotSubscribed);
  raw.send(wire::chat::Subscribe{3, {"1234"}, 0, 0});
  raw.expectChat<wire::chat::Subscribed>();
  raw.send(wire::chat::Publish{4, "1234", "I am Guest7"});
  ASSERT_TRUE(pumpUntil([&] { return listener.log.deliveries.size() == 1; }));
  // The text claims to be Guest7, yet the sender is the id given in the hello.
  EXPECT_EQ(listener.log.deliveries[0].senders, net::StringList{rawId.userId});

  // Each refusal is an error reply and leaves the connection usable: the same raw client goes on
  // to its next request. An overlong text and an overlong channel name get different codes.
  raw.send(wire::chat::Publish{5, "1234", std::string(5000, 'x')});
  EXPECT_EQ(raw.expectChat<wire::Error>().code, wire::ErrorCode::LimitExceeded);
  raw.send(wire::chat::Subscribe{6, {std::string(200, 'c')}, 0, 0});
  EXPECT_EQ(raw.expectChat<wire::Error>().code, wire::ErrorCode::InvalidName);

  // A chat user needs a user id.
  WireClient nameless;
  ASSERT_TRUE(nameless.connect(server.chatPort()));
  nameless.send(wire::chat::Hello{1, "ludo", "0.1", "", ""});
  EXPECT_EQ(nameless.expectChat<wire::Error>().code, wire::ErrorCode::InvalidName);
}
