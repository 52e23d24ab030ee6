// What the service does with messages it cannot accept: an Error answer and
// the connection stays up; repeated abuse closes it; nothing takes it down.

#include <gtest/gtest.h>

#include "tests/server/support/ServerProcess.hpp"
#include "tests/server/support/WireClient.hpp"

using namespace ludo;
using namespace ludo::testing;
using wire::ErrorCode;

namespace {

// Hands back the whole error so that a caller can go on to check fields such as reqId. The checks
// are EXPECTs, so a wrong code is recorded and a loop over many cases still runs to its end.
wire::Error expectError(WireClient& client, ErrorCode code) {
  wire::Error error = client.expectRooms<wire::Error>();
  EXPECT_EQ(error.code, code) << error.message;
  EXPECT_FALSE(error.message.empty());
  return error;
}

// Still served after whatever came before: a lobby join is answered.
void expectStillServed(WireClient& client) {
  // No other request in these tests uses id 77, so the answer cannot be mistaken for one to an
  // earlier message.
  client.send(wire::rooms::JoinLobby{77, "kkkk", wire::LobbyType::Default});
  EXPECT_EQ(client.expectRooms<wire::rooms::JoinedLobby>().reqId, 77u);
  EXPECT_FALSE(client.closed());
}

// GoogleTest builds a new fixture for each test, so every TEST_F has its own server process and a
// connection already past its Hello.
class Guard : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running against a server that is not
    // there.
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(client.connect(server.roomsPort()));
    client.helloRooms("Guest42");
  }
  // BadMessagesAreAnswered sends 13 refused messages over one connection (12 cases and one more),
  // which would pass the default of ten strikes and close it. The client is declared after the
  // server and so is destroyed before it.
  ServerProcess server{{"--strikes", "100"}};
  WireClient client;
};

}  // namespace

TEST_F(Guard, BadMessagesAreAnsweredAndTheConnectionStaysUp) {
  const wire::Bytes join = wire::rooms::encode(wire::rooms::JoinRoom{5, "1234", {}});
  // The array header still announces all its items, but the input ends before the last of them.
  wire::Bytes truncated(join.begin(), join.end() - 2);
  wire::Bytes trailing = join;
  // 0xc0 is MessagePack's nil, a complete value in itself: the message before it is whole, and
  // only the surplus byte is wrong.
  trailing.push_back(0xc0);

  struct Case {
    const char* what;
    wire::Bytes bytes;
  };
  // 0xc1 is the one byte MessagePack never uses. 0xdd is followed by a 32-bit count, so five bytes
  // announce 4,294,967,295 items and bring none; the count must not be taken as a size to reserve.
  const Case cases[] = {
      {"empty", {}},
      {"not MessagePack", {0xc1, 0xff, 0x00}},
      {"truncated", truncated},
      {"bytes after the message", trailing},
      {"not an array", {0xa3, 'a', 'b', 'c'}},
      {"empty array", {0x90}},
      {"unknown operation", {0x92, 0xcc, 0xc8, 0x01}},
      {"chat operation on the rooms service", wire::chat::encode(wire::chat::Publish{1, "c", "m"})},
      {"wrong field type: name is a number", {0x94, 0x0d, 0x05, 0x2a, 0x90}},
      {"missing fields", {0x92, 0x0d, 0x05}},
      {"array claiming 4 billion items", {0xdd, 0xff, 0xff, 0xff, 0xff}},
      {"values nested too deep",
       {0x95, 0x16, 0x01, 0xcd, 0x03, 0xe9, 0xa1, 'x', 0x00, 0x91, 0x91, 0x91, 0x91, 0x91, 0x91, 0x01}},
  };
  // All cases share one connection, and each answer is read before the next message goes out, so
  // an Error belongs to the case named in the trace.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    client.sendBytes(c.bytes);
    expectError(client, ErrorCode::BadMessage);
  }
  // The request id is read back even from a message that fails further on.
  client.sendBytes({0x94, 0x0d, 0x05, 0x2a, 0x90});
  // 0x94 announces four items: operation 0x0d, request id 0x05, then 0x2a (the number 42) where
  // the name should be. Decoding fails only at the third, when the id is already known.
  EXPECT_EQ(expectError(client, ErrorCode::BadMessage).reqId, 5u);
  expectStillServed(client);
}

TEST_F(Guard, TextFramesAreRefused) {
  // The frame itself is well formed, so this is refused as a message and the connection stays,
  // unlike the broken frames of GuardFraming, which end it.
  client.sendBytes(wire::Bytes{'h', 'i'}, /*binary=*/false);
  expectError(client, ErrorCode::BadMessage);
  expectStillServed(client);
}

TEST_F(Guard, OversizedMessageIsDroppedAndAnswered) {
  // The 40,000-byte argument takes the message over the ordinary limit but not over the hard one,
  // which would close the connection instead of answering.
  wire::rooms::RemoteCall call{
      9, 1001, "DiceAnimationStart", wire::RpcTarget::All, {std::string(40000, 'x')}};
  client.send(call);
  expectError(client, ErrorCode::MessageTooLarge);
  expectStillServed(client);
}

TEST(GuardLimits, MessageOverTheHardLimitClosesTheConnection) {
  ServerProcess server{{"--max-message-bytes", "1024", "--hard-message-bytes", "4096"}};
  WireClient client;
  ASSERT_TRUE(client.connect(server.roomsPort()));
  client.helloRooms("Guest42");
  // 8000 bytes exceed both limits, 1024 and 4096; between the two the message would only be
  // dropped and answered.
  client.sendBytes(wire::Bytes(8000, 0xc0));
  // The close frame (1009) may be lost to a reset, as the server stops
  // reading mid-message; the connection ends either way.
  EXPECT_TRUE(client.waitClosed());
  // A second client shows that only the offending connection ended, not the service.
  WireClient next;
  ASSERT_TRUE(next.connect(server.roomsPort()));
  EXPECT_FALSE(next.helloRooms("Guest7").empty());
}

TEST(GuardLimits, RepeatedAbuseClosesTheConnection) {
  ServerProcess server{{"--strikes", "5"}};
  WireClient client;
  ASSERT_TRUE(client.connect(server.roomsPort()));
  // With five strikes allowed, twenty messages are more than enough; the bound ends the loop if
  // the server never closes. No Hello is sent first, so bad messages count even before the
  // welcome.
  for (int i = 0; i < 20 && !client.closed(); ++i) client.sendBytes({0xc1});
  EXPECT_TRUE(client.waitClosed());
  EXPECT_EQ(client.closeCode(), 1008);  // policy violation
}

TEST(GuardLimits, MessagesBeyondTheRateAreDropped) {
  // One message a second after a burst of five: a slow machine gains no more than one or two.
  ServerProcess server{{"--rate", "1", "--burst", "5", "--strikes", "100"}};
  WireClient client;
  ASSERT_TRUE(client.connect(server.roomsPort()));
  client.helloRooms("Guest42");  // one of the burst
  // All ten go out before any answer is read, so that waiting for answers does not give the
  // allowance time to refill.
  for (int i = 0; i < 10; ++i) client.send(wire::rooms::LeaveLobby{static_cast<wire::RequestId>(100 + i)});
  int answered = 0;
  int limited = 0;
  for (int i = 0; i < 10; ++i) {
    auto m = client.nextRooms();
    ASSERT_TRUE(m);
    if (std::holds_alternative<wire::rooms::LeftLobby>(*m)) ++answered;
    if (auto* e = std::get_if<wire::Error>(&*m); e && e->code == ErrorCode::RateLimited) ++limited;
  }
  // Hello takes one of the burst of five, which leaves four for the ten requests: 4 answered and 6
  // limited. One or two refilled on a slow machine make it 5 or 6 answered.
  EXPECT_GE(answered, 4);
  EXPECT_LE(answered, 6);
  // Each request gets exactly one answer, a LeftLobby or a RateLimited error; a dropped one is not
  // passed over in silence.
  EXPECT_EQ(answered + limited, 10);
  EXPECT_FALSE(client.closed());
}

TEST(GuardHello, RequestsBeforeHelloAreRefused) {
  ServerProcess server;
  WireClient client;
  ASSERT_TRUE(client.connect(server.roomsPort()));
  client.send(wire::rooms::JoinLobby{3, "kkkk", wire::LobbyType::Default});
  wire::Error error = client.expectRooms<wire::Error>();
  EXPECT_EQ(error.code, ErrorCode::HelloRequired);
  // The refusal names the request by id and operation, so a client can match it to what it sent
  // even before it is welcomed.
  EXPECT_EQ(error.reqId, 3u);
  EXPECT_EQ(error.requestOp, static_cast<std::uint8_t>(wire::Op::JoinLobby));
}

TEST(GuardHello, HelloIsChecked) {
  ServerProcess server{{"--app-id", "ludo", "--app-version", "0.1", "--max-name-bytes", "24"}};
  struct Case {
    wire::rooms::Hello hello;
    ErrorCode code;
  };
  // Each Hello has one thing wrong: the long id has 33 bytes against a limit of 24, "\n" is a
  // control character, and 0xff never occurs in UTF-8. None carries a token, yet none is expected
  // to fail with BadCredential: these checks come before the credential's.
  const Case cases[] = {
      {{1, "other-game", "0.1", "Guest42", ""}, ErrorCode::UnknownApplication},
      {{1, "ludo", "0.2", "Guest42", ""}, ErrorCode::UnsupportedVersion},
      {{1, "ludo", "0.1", "a-user-id-longer-than-twenty-four", ""}, ErrorCode::InvalidName},
      {{1, "ludo", "0.1", "Guest\n42", ""}, ErrorCode::InvalidName},
      {{1, "ludo", "0.1", "Guest\xff", ""}, ErrorCode::InvalidName},
  };
  WireClient client;
  ASSERT_TRUE(client.connect(server.roomsPort()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hello.userId + " " + c.hello.appId + " " + c.hello.appVersion);
    client.send(c.hello);
    EXPECT_EQ(client.expectRooms<wire::Error>().code, c.code);
  }
  // A refused Hello can be followed by a good one.
  EXPECT_FALSE(client.helloRooms("Guest42").empty());
  // The user id is left empty, which a first Hello may do, so the only thing wrong is that the
  // connection has been welcomed already.
  client.send(wire::rooms::Hello{2, "ludo", "0.1", "", "Guest7"});
  EXPECT_EQ(client.expectRooms<wire::Error>().code, ErrorCode::AlreadyWelcomed);
}

TEST(GuardHello, EmptyUserIdGetsOneIssued) {
  ServerProcess server;
  WireClient client;
  ASSERT_TRUE(client.connect(server.roomsPort()));
  EXPECT_FALSE(client.helloRooms("").empty());
  EXPECT_EQ(client.credential().token.size(), 32u) << "128 bits, as hex";
}

TEST(GuardHello, SilenceBeforeHelloClosesTheConnection) {
  ServerProcess server{{"--hello-timeout-ms", "300"}};
  WireClient client;
  ASSERT_TRUE(client.connect(server.roomsPort()));
  // Nothing is sent after connecting. Waiting ten times the 300 ms timeout leaves room for a slow
  // machine.
  EXPECT_TRUE(client.waitClosed(3s));
  EXPECT_EQ(client.closeCode(), 1008);
}

TEST(GuardLimits, ConnectionsBeyondTheLimitAreTurnedAway) {
  ServerProcess server{{"--max-connections", "2"}};
  WireClient a, b, c;
  ASSERT_TRUE(a.connect(server.roomsPort()));
  ASSERT_TRUE(b.connect(server.roomsPort()));
  a.helloRooms("a");
  b.helloRooms("b");
  // Connecting still succeeds beyond the limit: c is let in just long enough to be told why,
  // without sending a Hello, and is then closed.
  ASSERT_TRUE(c.connect(server.roomsPort()));
  EXPECT_EQ(c.expectRooms<wire::Error>().code, ErrorCode::ServerBusy);
  EXPECT_TRUE(c.waitClosed());
  EXPECT_EQ(c.closeCode(), 1013);  // try again later
}

TEST(GuardLimits, FragmentsAfterStrikingOutDoNotTakeTheServiceDown) {
  // Default limits: ten strikes, the eleventh closes.
  ServerProcess server;
  WireClient bystander;
  ASSERT_TRUE(bystander.connect(server.roomsPort()));
  bystander.helloRooms("Guest7");
  // The room exists only in the server's memory of this run, with the bystander as its one member,
  // so a restarted process could not serve it below.
  bystander.send(wire::rooms::JoinOrCreateRoom{2, "1234", {true, true, 2, {}}, {}});
  bystander.expectRooms<wire::rooms::JoinedRoom>();

  // Different numbers of fragments reach the closing connection at different points of its
  // shutdown.
  for (std::size_t pieces : {3u, 4u, 9u}) {
    SCOPED_TRACE(pieces);
    WireClient abuser;
    ASSERT_TRUE(abuser.connect(server.roomsPort()));
    // Nothing is read in between, so the fragments that follow may arrive while the close is still
    // under way. The message they carry is valid; only its timing is unusual.
    for (int i = 0; i < 11; ++i) abuser.sendBytes({0xc1});
    abuser.sendFragments(wire::rooms::encode(wire::rooms::JoinLobby{3, "kkkk", wire::LobbyType::Default}),
                         pieces);
    EXPECT_TRUE(abuser.waitClosed());
  }
  // The room survived: its member is still served.
  bystander.send(wire::rooms::SetRoomProperties{4, {{"Player", 1}}, {}});
  // The member that makes the change is sent the event as well, ahead of its Ack.
  bystander.expectRooms<wire::rooms::PropertiesChanged>();
  EXPECT_EQ(bystander.expectRooms<wire::Ack>().reqId, 4u);
}

TEST(GuardFraming, AMessageInFragmentsIsPutTogether) {
  ServerProcess server;
  WireClient client;
  ASSERT_TRUE(client.connect(server.roomsPort()));
  client.helloRooms("Guest42");
  client.sendFragments(wire::rooms::encode(wire::rooms::JoinLobby{8, "kkkk", wire::LobbyType::Default}), 7);
  EXPECT_EQ(client.expectRooms<wire::rooms::JoinedLobby>().reqId, 8u);
}

TEST(GuardFraming, BrokenFramesCloseTheConnectionAsAProtocolError) {
  ServerProcess server;
  // A frame's first byte holds the FIN bit, three reserved bits and the opcode; the second holds
  // the mask bit and the length. So 0x82 0x01 lacks the mask a client must use, 0xc2 is 0x82 with
  // reserved bit 0x40 set, and 0x09 is a ping without FIN, though control frames may not be
  // fragmented. The last case opens a message with 0x02 and then sends 0x82 where a continuation
  // is due.
  struct Case {
    const char* what;
    wire::Bytes bytes;
  };
  // Masked frames carry a zero mask here, so the payload reads as it is.
  const Case cases[] = {
      {"unmasked frame", {0x82, 0x01, 0x90}},
      {"reserved opcode", {0x83, 0x81, 0, 0, 0, 0, 0x90}},
      {"reserved bit", {0xc2, 0x81, 0, 0, 0, 0, 0x90}},
      {"continuation without a message", {0x80, 0x81, 0, 0, 0, 0, 0x90}},
      {"fragmented ping", {0x09, 0x80, 0, 0, 0, 0}},
      {"a new message inside a fragmented one", {0x02, 0x81, 0, 0, 0, 0, 0x91, 0x82, 0x81, 0, 0, 0, 0, 0x90}},
  };
  // Each case ends its connection and so needs a new one; the server is shared, so each connect
  // also shows that it outlived the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WireClient client;
    ASSERT_TRUE(client.connect(server.roomsPort()));
    // The Hello is finished first, so the close that follows comes from the frame and not from the
    // Hello timeout.
    client.helloRooms("Guest42");
    client.sendRaw(c.bytes);
    EXPECT_TRUE(client.waitClosed());
    EXPECT_EQ(client.closeCode(), 1002);
  }
}
