// The match messages: every call survives its own encoding, and whatever a
// peer could send that is not a sound message decodes to nothing.
#include <gtest/gtest.h>

#include "game/online/match/MatchMessages.h"

using namespace game::online;

// Exercises the message rules as plain function calls, with no server or client involved. Typed
// messages go out through encode and come back through the matching decoder, a separate check
// judges who may send them, and the later cases build and read the room properties that carry the
// turn and the player count. Wire names and targets are written as literals, so renaming a method
// fails here even if encode and decode still agree with each other.
TEST(MatchMessages, EveryCallRoundTripsUnderItsWireName) {
  struct Case {
    TokenMessage message;
    const char* method;
    RpcTarget target;
  };
  // LeaveYard carries the square the token enters on: 40 is Blue's start.
  const Case cases[] = {
      {{TokenCall::Name, 0, "Green_1"}, "NameChanger", RpcTarget::Others},
      {{TokenCall::Highlight, 0, {}}, "RunAnim", RpcTarget::All},
      {{TokenCall::Unhighlight, 0, {}}, "OffAnim", RpcTarget::All},
      {{TokenCall::LeaveYard, 40, {}}, "MoveAnimOther", RpcTarget::Others},
      {{TokenCall::Walk, 5, {}}, "MoveNotIsMineToken", RpcTarget::Others},
      {{TokenCall::Capture, 0, {}}, "cut", RpcTarget::All},
      {{TokenCall::Finish, 0, "Blue_1"}, "Rank_", RpcTarget::All},
  };
  for (const Case& c : cases) {
    const OutgoingCall out = encode(c.message);
    EXPECT_EQ(out.method, c.method);
    EXPECT_EQ(out.target, c.target) << c.method;
    // The decoder sees only the method and arguments, so the target is not part of the round trip
    // and needs its own check above.
    EXPECT_EQ(decodeTokenCall(out.method, out.args), c.message) << c.method;
  }
  const DiceMessage dice[] = {{DiceCall::ShowRoll, 6}, {DiceCall::AnnouncePlayerCount, 2},
                              {DiceCall::Uncover, 0},  {DiceCall::Cover, 0},
                              {DiceCall::MarkerOn, 3}, {DiceCall::MarkerOff, 1}};
  // Paired with the messages above by index, so both arrays and the loop bound of 6 must change
  // together.
  const char* diceMethods[] = {"DiceAnimationStart", "SetTotalPlayer", "UpDice", "UpDiceE",
                               "BlinkTrue",          "BlinkFalse"};
  for (int i = 0; i < 6; ++i) {
    const OutgoingCall out = encode(dice[i]);
    EXPECT_EQ(out.method, diceMethods[i]);
    EXPECT_EQ(out.target, RpcTarget::All);
    EXPECT_EQ(decodeDiceCall(out.method, out.args), dice[i]) << diceMethods[i];
  }
}

TEST(MatchMessages, MalformedCallsFromAPeerDecodeToNothing) {
  struct Case {
    const char* method;
    ValueList args;
  };
  // Each entry breaks one thing: a step count outside 1 to 6, text in place of a number, or a
  // missing or extra argument. Value("3") is refused although it reads as a number, because the
  // type has to match too.
  const Case tokenCases[] = {
      {"MoveNotIsMineToken", {Value(0)}},
      {"MoveNotIsMineToken", {Value(7)}},
      {"MoveNotIsMineToken", {Value("3")}},
      {"MoveNotIsMineToken", {}},
      {"MoveNotIsMineToken", {Value(2), Value(3)}},
      {"MoveAnimOther", {Value(41)}},  // not a start square
      {"NameChanger", {Value("Purple_1")}},
      {"Rank_", {Value(1)}},
      {"cut", {Value(1)}},
      {"cutt", {}},
  };
  for (const Case& c : tokenCases) EXPECT_FALSE(decodeTokenCall(c.method, c.args)) << c.method;
  // A floating 2.0 is no dice face either. The markers refuse 0 and 5, while 3 and 1 pass in the
  // round trip above.
  const Case diceCases[] = {
      {"DiceAnimationStart", {Value(0)}},
      {"DiceAnimationStart", {Value(7)}},
      {"DiceAnimationStart", {Value(2.0)}},
      {"BlinkTrue", {Value(5)}},
      {"BlinkFalse", {Value(0)}},
      {"UpDice", {Value(1)}},
      {"RunAnim", {}},  // a token call is no dice call
  };
  for (const Case& c : diceCases) EXPECT_FALSE(decodeDiceCall(c.method, c.args)) << c.method;
}

// The flag says whether the sender owns the piece. Capture is the reverse of the other calls
// because the capturing player reports it on the opponent's token.
TEST(MatchMessages, OnlyTheOwnerMovesItsPiecesAndOnlyTheOtherCaptures) {
  EXPECT_TRUE(senderMayCall(TokenCall::Walk, true));
  EXPECT_FALSE(senderMayCall(TokenCall::Walk, false));
  EXPECT_FALSE(senderMayCall(TokenCall::Finish, false));
  EXPECT_TRUE(senderMayCall(TokenCall::Capture, false));
  EXPECT_FALSE(senderMayCall(TokenCall::Capture, true));
  EXPECT_FALSE(senderMayCall(DiceCall::ShowRoll, false));
}

TEST(MatchMessages, TheTurnAlternatesBetweenSeatsOneAndThree) {
  EXPECT_EQ(turnPassedBy(1).at("Player"), Value(3));
  EXPECT_EQ(turnPassedBy(3).at("Player"), Value(1));
  // Seat 2 does not play online, so it has no successor and the result is 0, the value that stands
  // for nobody's turn.
  EXPECT_EQ(turnPassedBy(2).at("Player"), Value(0));
  const Value three(3), two(2), text("1");
  EXPECT_EQ(turnSeat(&three), 3);
  EXPECT_EQ(turnSeat(&two), 0);
  // The text "1" is not converted to a number, and a property that is absent (null) reads the same
  // way.
  EXPECT_EQ(turnSeat(&text), 0);
  EXPECT_EQ(turnSeat(nullptr), 0);
  const PropertyMap initial = initialRoomProperties();
  EXPECT_EQ(initial.at("Player"), Value(1));
  EXPECT_EQ(initial.at("TotalPlayerIndex"), Value(0));
  EXPECT_EQ(initial.at("notPlayer4"), Value(false));
  EXPECT_EQ(initial.at("Let's Play"), Value(false));
}

// A raise is a compare-and-set: reading 1 asks for 2 on condition that the value is still 1. If
// two devices read the same number, only one condition can hold, so neither increment silently
// overwrites the other.
TEST(MatchMessages, ThePlayerCountIsRaisedOnlyFromTheValueRead) {
  const Value one(1);
  const PlayerCountRaise raise = raisePlayerCount(&one);
  EXPECT_EQ(raise.changed.at("TotalPlayerIndex"), Value(2));
  EXPECT_EQ(raise.expected.at("TotalPlayerIndex"), Value(1));
  const PlayerCountRaise fromNothing = raisePlayerCount(nullptr);
  EXPECT_EQ(fromNothing.changed.at("TotalPlayerIndex"), Value(1));
  // With no value read, the condition is nil rather than 0, so it matches only a property that is
  // still unset.
  EXPECT_TRUE(fromNothing.expected.at("TotalPlayerIndex").isNil());
  const Value nine(9);
  // An implausible count reads as 0 instead of being passed on.
  EXPECT_EQ(playerCountOf(&nine), 0);
}

TEST(MatchMessages, TheDiceStreamCarriesOnlyATokenName) {
  EXPECT_EQ(decodeDiceStream(encodeDiceStream("Green_1")), "Green_1");
  // A colour without its suffix is not a token name, and an empty payload is refused rather than
  // read.
  EXPECT_FALSE(decodeDiceStream({Value("Green")}));
  EXPECT_FALSE(decodeDiceStream({}));
}
