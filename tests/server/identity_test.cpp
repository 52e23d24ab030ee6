// Who is who on a real server: the identity the rooms service issues a new
// device, the credential every later Hello presents (refused without its
// token or with a wrong one, on both services), one connection per user id
// with the same credential taking over, the chat's sender stamp, and how a
// match ended, told to the player who was away when it did.

#include <gtest/gtest.h>

#include <msgpack.hpp>

#include <thread>

#include "tests/server/support/MatchTable.hpp"

using namespace ludo;
using namespace ludo::testing;
using namespace ludo::wire::rooms;
using wire::ErrorCode;

namespace {

constexpr int kBlue = MatchTable::kBlue, kGreen = MatchTable::kGreen;

std::unique_ptr<WireClient> connected(std::uint16_t port) {
  auto c = std::make_unique<WireClient>();
  EXPECT_TRUE(c->connect(port));
  return c;
}

// The first message the service sends a Hello: its Welcome, or its Error.
std::variant<wire::Welcome, wire::Error> answerTo(WireClient& c, const wire::rooms::Hello& hello) {
  c.send(hello);
  for (auto m = c.nextRooms(); m; m = c.nextRooms()) {
    if (auto* w = std::get_if<wire::Welcome>(&*m)) return *w;
    if (auto* e = std::get_if<wire::Error>(&*m)) return *e;
  }
  ADD_FAILURE() << "no answer to Hello";
  return wire::Error{};
}

// A Hello of a client that knows no token field: [1, reqId, appId, appVersion, userId, nickName].
wire::Bytes olderHello(const std::string& userId) {
  msgpack::sbuffer out;
  msgpack::packer<msgpack::sbuffer> p(out);
  p.pack_array(6);
  p.pack(1);
  p.pack(7);
  p.pack(std::string("ludo"));
  p.pack(std::string("0.1"));
  p.pack(userId);
  p.pack(std::string("Old"));
  return wire::Bytes(out.data(), out.data() + out.size());
}

std::optional<MatchRecord> askOutcome(WireClient& c, const std::string& matchId) {
  c.send(AskMatchOutcome{90, matchId});
  return c.expectRooms<MatchOutcome>().record;
}

}  // namespace

TEST(Identity, ANewDeviceIsIssuedACredentialThatItsLaterHellosMustPresent) {
  ServerProcess server;
  ASSERT_TRUE(server.started());
  auto first = connected(server.roomsPort());
  const std::string ann = first->helloRooms("ann");
  const Credential issued = first->credential();
  EXPECT_EQ(ann.size(), 18u) << "u- and 64 random bits: " << ann;
  EXPECT_EQ(issued.token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(connected(server.roomsPort())->helloRooms("ann"), ann) << "every device its own";
  first->abort();

  struct Case {
    const char* what;
    std::string userId, token;
    std::string refusal;  // empty: welcomed
  };
  const Case cases[] = {
      {"the user id alone", ann, "",
       "user id \"" + ann + "\" needs its token; send no user id to be issued one"},
      {"a wrong token", ann, std::string(32, '0'), "unknown user id or wrong token"},
      {"another's token", "u-0000000000000000", issued.token, "unknown user id or wrong token"},
      {"its own credential", ann, issued.token, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto client = connected(server.roomsPort());
    auto answer = answerTo(*client, Hello{1, "ludo", "0.1", c.userId, "ann", c.token});
    if (c.refusal.empty()) {
      ASSERT_TRUE(std::holds_alternative<wire::Welcome>(answer));
      EXPECT_EQ(std::get<wire::Welcome>(answer).userId, ann);
      EXPECT_TRUE(std::get<wire::Welcome>(answer).token.empty()) << "a token is handed out once";
    } else {
      ASSERT_TRUE(std::holds_alternative<wire::Error>(answer));
      EXPECT_EQ(std::get<wire::Error>(answer).code, ErrorCode::BadCredential);
      EXPECT_EQ(std::get<wire::Error>(answer).message, c.refusal);
      // refused, but not for good: a Hello may follow
      EXPECT_FALSE(client->helloRooms("ann").empty());
    }
  }

  // A client that knows no token field is still read: with no user id it is issued one, with one
  // it hears why it is refused.
  auto older = connected(server.roomsPort());
  older->sendBytes(olderHello(""));
  EXPECT_FALSE(older->expectRooms<wire::Welcome>().token.empty());
  auto olderNamed = connected(server.roomsPort());
  olderNamed->sendBytes(olderHello(ann));
  EXPECT_EQ(olderNamed->expectRooms<wire::Error>().code, ErrorCode::BadCredential);
}

TEST(Identity, OneAddressIsIssuedOnlySoManyIdentitiesAMinute) {
  ServerProcess server{{"--identities-per-minute", "1"}};
  ASSERT_TRUE(server.started());
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(connected(server.roomsPort())->helloRooms("g").empty());
  auto third = connected(server.roomsPort());
  auto answer = answerTo(*third, Hello{1, "ludo", "0.1", "", "g", ""});
  ASSERT_TRUE(std::holds_alternative<wire::Error>(answer));
  EXPECT_EQ(std::get<wire::Error>(answer).code, ErrorCode::LimitExceeded);
}

// The second connection of a credential takes over from the first, whichever thread holds
// each: the first is closed, and leaves its room at once, so the second takes the seat.
TEST(Identity, TheSameCredentialAgainTakesOverAndTheOldConnectionIsClosed) {
  MatchTable table({"--threads", "4", "--match-grace-ms", "5000"});
  ASSERT_TRUE(table.server.started());
  table.start();
  auto again = connected(table.server.roomsPort());
  again->helloRoomsAs(table.green.credential(), "GreenUser");
  EXPECT_TRUE(table.green.waitClosed());
  EXPECT_EQ(table.green.closeCode(), 1008);
  EXPECT_EQ(table.blue.expectRooms<PlayerLeft>().actor, table.greenActor);
  again->send(JoinRoom{2, table.roomName, {}});
  EXPECT_FALSE(again->expectRooms<JoinedRoom>().room.open);
  EXPECT_EQ(again->expectRooms<MatchUpdate>().state.seats[1].userId, table.green.credential().userId);
}

TEST(Identity, TheChatTakesOnlyAnIssuedCredentialAndStampsItsUserId) {
  ServerProcess server;
  ASSERT_TRUE(server.started());
  const Credential ann = issueCredential(server.roomsPort(), "ann");
  const Credential bob = issueCredential(server.roomsPort(), "bob");
  WireClient annChat;
  ASSERT_TRUE(annChat.connect(server.chatPort()));
  annChat.helloChat(ann);
  annChat.send(wire::chat::Subscribe{2, {"4321"}, 0, 0});
  annChat.expectChat<wire::chat::Subscribed>();

  // bob cannot speak as ann: not without her token, nor with his own
  for (const std::string& token : {std::string(), bob.token}) {
    WireClient forger;
    ASSERT_TRUE(forger.connect(server.chatPort()));
    forger.send(wire::chat::Hello{1, "ludo", "0.1", ann.userId, token});
    EXPECT_EQ(forger.expectChat<wire::Error>().code, ErrorCode::BadCredential);
    forger.send(wire::chat::Publish{2, "4321", "it is me, ann"});
    EXPECT_EQ(forger.expectChat<wire::Error>().code, ErrorCode::HelloRequired);
  }
  // as himself, his words carry his id
  WireClient bobChat;
  ASSERT_TRUE(bobChat.connect(server.chatPort()));
  bobChat.helloChat(bob);
  bobChat.send(wire::chat::Subscribe{2, {"4321"}, 0, 0});
  bobChat.expectChat<wire::chat::Subscribed>();
  bobChat.send(wire::chat::Publish{3, "4321", "hi"});
  const auto heard = annChat.expectChat<wire::chat::ChatMessages>();
  EXPECT_EQ(heard.senders, (wire::StringList{bob.userId}));

  // ann's credential again takes her chat over: the old connection is closed
  WireClient annAgain;
  ASSERT_TRUE(annAgain.connect(server.chatPort()));
  annAgain.helloChat(ann);
  EXPECT_TRUE(annChat.waitClosed());
}

TEST(MatchOutcomes, APlayerAwayWhenItEndedIsToldItsPlaceAndNobodyElseIs) {
  MatchTable table({"--match-grace-ms", "300"});
  ASSERT_TRUE(table.server.started());
  table.start();
  EXPECT_EQ(askOutcome(table.blue, table.matchId), std::nullopt) << "nothing yet: it is under way";
  const Credential green = table.green.credential();
  table.green.abort();
  const MatchUpdate retired = table.nextUpdate(table.blue, 3s);
  ASSERT_EQ(retired.state.phase, wire::MatchPhase::Over);

  // green, back after the grace, asks with its own credential
  auto back = connected(table.server.roomsPort());
  back->helloRoomsAs(green);
  EXPECT_EQ(askOutcome(*back, table.matchId),
            (MatchRecord{table.matchId, table.roomName, false, kGreen, 2, 2}));
  EXPECT_EQ(askOutcome(table.blue, table.matchId),
            (MatchRecord{table.matchId, table.roomName, false, kBlue, 1, 2}));
  // another device hears nothing of a match it did not play
  auto stranger = connected(table.server.roomsPort());
  stranger->helloRooms("stranger");
  EXPECT_EQ(askOutcome(*stranger, table.matchId), std::nullopt);
  EXPECT_EQ(askOutcome(*back, "m-0000000000000000"), std::nullopt);
}

TEST(MatchOutcomes, AMatchWhoseRoomEmptiesUndecidedIsCancelledForEverySeat) {
  MatchTable table({"--match-grace-ms", "5000"});
  ASSERT_TRUE(table.server.started());
  table.start();
  const Credential blue = table.blue.credential(), green = table.green.credential();
  table.green.abort();
  table.blue.expectRooms<PlayerLeft>();
  table.blue.abort();  // the last one out: the room goes, and its match with it

  for (const auto& [who, seat] : {std::pair{blue, kBlue}, std::pair{green, kGreen}}) {
    auto back = connected(table.server.roomsPort());
    back->helloRoomsAs(who);
    // the room may take a moment to go once the last connection is noticed gone
    std::optional<MatchRecord> record;
    for (int i = 0; i < 20 && !record; ++i) {
      record = askOutcome(*back, table.matchId);
      if (!record) std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(record,
              (MatchRecord{table.matchId, table.roomName, true, static_cast<std::uint8_t>(seat), 0, 2}));
  }
}
