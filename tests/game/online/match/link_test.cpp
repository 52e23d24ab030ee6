// The match's pieces and messages between two real clients of a real
// ludo-server: what one device sends arrives typed on the other, what a
// device may not send is dropped, and a second match starts with exactly one
// dice and four tokens per player.
#include <gtest/gtest.h>

#include "game/online/match/MatchLink.h"
#include "tests/net/NetHarness.hpp"

using namespace game::online;
using namespace ludo::testing;

namespace {

struct Recorder : MatchEvents {
  std::vector<std::string> lines;
  std::vector<std::string> refused;
  void onDiceCall(int seat, const DiceMessage& m, bool local) override {
    lines.push_back("dice " + std::to_string(seat) + " " + encode(m).method + " " + std::to_string(m.number) +
                    (local ? " local" : ""));
  }
  void onTokenCall(int seat, int token, const TokenMessage& m, bool local) override {
    lines.push_back("token " + std::to_string(seat) + "/" + std::to_string(token) + " " + encode(m).method +
                    " " + std::to_string(m.number) + m.name + (local ? " local" : ""));
  }
  void onDiceStream(int seat, const std::string& name) override {
    lines.push_back("stream " + std::to_string(seat) + " " + name);
  }
  void onTurnChanged(int seat) override { lines.push_back("turn " + std::to_string(seat)); }
  void onRefused(const std::string& why) override { refused.push_back(why); }
  bool has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

std::array<ludo::net::Pose, 5> somePoses() {
  return {{{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 1, 0, 0}, {1, 2, 0, 0}, {2, 2, 0, 0}}};
}

class MatchLinkTest : public NetHarness {
 protected:
  void SetUp() override {
    NetHarness::SetUp();
    blue = &inRoom("Guest1", "4321", 2, initialRoomProperties());
    green = &inRoom("Guest2", "4321");
  }
  // Both devices start a match and see each other's five pieces.
  void startMatch() {
    blueLink = std::make_unique<MatchLink>(blue->client, 1, blueEvents);
    greenLink = std::make_unique<MatchLink>(green->client, 3, greenEvents);
    ASSERT_TRUE(blueLink->createOwnPieces(somePoses()));
    ASSERT_TRUE(greenLink->createOwnPieces(somePoses()));
    ASSERT_TRUE(pumpUntil([&] { return blueLink->hasAllPieces(3) && greenLink->hasAllPieces(1); }));
  }
  RoomsPeer* blue = nullptr;
  RoomsPeer* green = nullptr;
  Recorder blueEvents, greenEvents;
  std::unique_ptr<MatchLink> blueLink, greenLink;
};

}  // namespace

TEST_F(MatchLinkTest, ATurnsMessagesArriveTypedOnTheOtherDevice) {
  startMatch();
  EXPECT_TRUE(
      pumpUntil([&] { return greenEvents.has("stream 1 Blue_1") && blueEvents.has("stream 3 Green_1"); }));
  blueLink->send(DiceMessage{DiceCall::ShowRoll, 6});
  blueLink->send(1, 2, TokenMessage{TokenCall::LeaveYard, 40, {}});
  blueLink->send(1, 2, TokenMessage{TokenCall::Walk, 5, {}});
  blueLink->send(3, 0, TokenMessage{TokenCall::Capture, 0, {}});
  ASSERT_TRUE(blueLink->passTurn());
  ASSERT_TRUE(pumpUntil([&] { return greenEvents.has("turn 3") && blueEvents.has("turn 3"); }));
  EXPECT_EQ(greenEvents.lines,
            (std::vector<std::string>{"stream 1 Blue_1", "dice 1 DiceAnimationStart 6",
                                      "token 1/2 MoveAnimOther 40", "token 1/2 MoveNotIsMineToken 5",
                                      "token 3/0 cut 0", "turn 3"}));
  // calls to all run at once on their sender; calls to the others do not come back
  EXPECT_TRUE(blueEvents.has("dice 1 DiceAnimationStart 6 local"));
  EXPECT_TRUE(blueEvents.has("token 3/0 cut 0 local"));
  EXPECT_FALSE(blueEvents.has("token 1/2 MoveNotIsMineToken 5"));
  EXPECT_TRUE(greenEvents.refused.empty());
  EXPECT_EQ(greenLink->turnSeat(), 3);
}

TEST_F(MatchLinkTest, WhatADeviceMayNotSendIsDropped) {
  startMatch();
  // Green walks Blue's token, rolls a seven, captures out of turn ("Player" is 1): none of it lands
  greenLink->token(1, 0).call(call::kWalk, ludo::net::RpcTarget::Others, 3);
  greenLink->dice(3).call(call::kShowRoll, ludo::net::RpcTarget::Others, 7);
  greenLink->send(1, 1, TokenMessage{TokenCall::Capture, 0, {}});
  greenLink->token(3, 0).call(call::kFinish, ludo::net::RpcTarget::Others, "Blue_1");
  greenLink->send(DiceMessage{DiceCall::Uncover, 0});  // a sound one after them, to know they all came
  ASSERT_TRUE(pumpUntil([&] { return blueEvents.has("dice 3 UpDice 0"); }));
  EXPECT_EQ(blueEvents.refused.size(), 4u);
  for (const std::string& line : blueEvents.lines) EXPECT_EQ(line.find("token"), std::string::npos) << line;
  EXPECT_FALSE(blueEvents.has("dice 3 DiceAnimationStart 7"));
}

TEST_F(MatchLinkTest, BothDevicesCountThemselvesOnceEvenAtTheSameMoment) {
  startMatch();
  blueLink->countMeIn();
  greenLink->countMeIn();
  blueLink->countMeIn();  // a second call in the same match counts nothing more
  ASSERT_TRUE(pumpUntil([&] { return blueLink->playerCount() == 2 && greenLink->playerCount() == 2; }));
  pumpFor(200ms);
  EXPECT_EQ(blueLink->playerCount(), 2);
}

TEST_F(MatchLinkTest, ASecondMatchHasOneDiceAndFourTokensPerPlayer) {
  startMatch();
  blueLink->destroyOwnPieces();
  greenLink->destroyOwnPieces();
  ASSERT_TRUE(pumpUntil([&] { return !blueLink->hasAllPieces(3) && green->client.objects().empty(); }));
  blueLink.reset();
  greenLink.reset();
  blueEvents = {};
  greenEvents = {};
  startMatch();
  pumpFor(200ms);
  EXPECT_EQ(blue->client.objects().size(), 10u);
  EXPECT_EQ(green->client.objects().size(), 10u);
  // the new pieces speak; nothing is heard twice from leftovers of the first match
  blueLink->send(DiceMessage{DiceCall::ShowRoll, 4});
  ASSERT_TRUE(pumpUntil([&] { return greenEvents.has("dice 1 DiceAnimationStart 4"); }));
  EXPECT_EQ(std::count(greenEvents.lines.begin(), greenEvents.lines.end(), "dice 1 DiceAnimationStart 4"), 1);
}
