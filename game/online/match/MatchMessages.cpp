/*
 * Translates between typed match messages and the room properties, remote calls and stream values
 * that cross the wire. Two tables pair each call with its wire method name, and both encoding and
 * decoding search them, so the two directions cannot disagree on a name. Decoding checks argument
 * count, type and range and yields nothing on a mismatch; whether the sender may make the call is
 * a separate question for senderMayCall. The property helpers build change sets and read values
 * back, turning missing or unusable ones into 0.
 */
#include "game/online/match/MatchMessages.h"

#include <array>

#include "game/online/match/OnlineSeats.h"
#include "game/online/match/TokenPath.h"

namespace game::online {

PropertyMap initialRoomProperties() {
  PropertyMap properties{{property::kTurn, kCreatorSeat},
                         {property::kPlayerCount, 0},
                         {property::kLetsPlay, false},
                         {property::kFirstUserId, ""},
                         {property::kSecondUserId, ""}};
  for (const char* key : property::kSeatGone) properties.emplace(key, false);
  for (const char* key : property::kColourCount) properties.emplace(key, 0);
  return properties;
}

int turnSeat(const Value* player) {
  if (!player || !player->isInt()) return 0;
  const auto seat = player->asInt();
  // The seat is compared before the narrowing cast, so a huge value cannot wrap round into 1 or 3.
  return seat == kCreatorSeat || seat == kJoinerSeat ? static_cast<int>(seat) : 0;
}

int seatAfter(int seat) {
  if (seat == kCreatorSeat) return kJoinerSeat;
  if (seat == kJoinerSeat) return kCreatorSeat;
  return 0;
}

PropertyMap turnPassedBy(int seat) { return {{property::kTurn, seatAfter(seat)}}; }

// A count that is missing or not an integer is raised from 0, so the result is 1. The expected
// side carries the current value as it was read, even one of the wrong type, so the swap does not
// go through if the other device raised the count in between.
PlayerCountRaise raisePlayerCount(const Value* current) {
  const std::int64_t now = current && current->isInt() ? current->asInt() : 0;
  PlayerCountRaise raise;
  raise.changed = {{property::kPlayerCount, now + 1}};
  // a missing key is swapped from nothing, which the service reads as the key being absent
  raise.expected = {{property::kPlayerCount, current ? *current : Value()}};
  return raise;
}

int playerCountOf(const Value* count) {
  if (!count || !count->isInt()) return 0;
  const auto n = count->asInt();
  return n >= 0 && n <= 4 ? static_cast<int>(n) : 0;
}

namespace {
struct DiceName {
  DiceCall call;
  const char* method;
};
// A new DiceCall needs a row here, or encode leaves the method name empty and decodeDiceCall does
// not recognise the call.
constexpr std::array<DiceName, 6> kDiceNames = {{{DiceCall::ShowRoll, call::kShowRoll},
                                                 {DiceCall::AnnouncePlayerCount, call::kAnnouncePlayerCount},
                                                 {DiceCall::Uncover, call::kUncover},
                                                 {DiceCall::Cover, call::kCover},
                                                 {DiceCall::MarkerOn, call::kMarkerOn},
                                                 {DiceCall::MarkerOff, call::kMarkerOff}}};

struct TokenName {
  TokenCall call;
  const char* method;
  RpcTarget target;
};
// The target decides who runs each call. Others leaves out the sending device, which has to name,
// bring out or walk its own token itself; All runs on the sender too.
constexpr std::array<TokenName, 7> kTokenNames = {
    {{TokenCall::Name, call::kName, RpcTarget::Others},
     {TokenCall::Highlight, call::kHighlight, RpcTarget::All},
     {TokenCall::Unhighlight, call::kUnhighlight, RpcTarget::All},
     {TokenCall::LeaveYard, call::kLeaveYard, RpcTarget::Others},
     {TokenCall::Walk, call::kWalk, RpcTarget::Others},
     {TokenCall::Capture, call::kCapture, RpcTarget::All},
     {TokenCall::Finish, call::kFinish, RpcTarget::All}}};

// The one integer argument, when that is what arrived.
std::optional<int> onlyInt(const ValueList& args) {
  if (args.size() != 1 || !args[0].isInt()) return std::nullopt;
  const auto v = args[0].asInt();
  // A coarse bound that keeps the cast to int lossless; the decoders then apply their own tighter
  // ranges.
  if (v < -1000 || v > 1000) return std::nullopt;
  return static_cast<int>(v);
}
// Takes exactly one string that is a full token name: "Green_1" passes, "Green" does not. All four
// colours pass, not just the two that an online match plays.
std::optional<std::string> onlyTokenName(const ValueList& args) {
  if (args.size() != 1 || !args[0].isString() || seatOfTokenName(args[0].asString()) == 0)
    return std::nullopt;
  return args[0].asString();
}
// The decoder is not told which seat's token is addressed, so the start square of any of the four
// seats passes.
bool isStartSquare(int square) {
  for (int seat = 1; seat <= 4; ++seat)
    if (square == startSquareOfSeat(seat)) return true;
  return false;
}
}  // namespace

// Cover and Uncover go out without arguments, as decodeDiceCall insists; the other calls carry one
// integer. The number is not range-checked here, so a roll of 7 would be sent and then refused by
// the decoder.
OutgoingCall encode(const DiceMessage& message) {
  OutgoingCall out;
  for (const DiceName& n : kDiceNames)
    if (n.call == message.call) out.method = n.method;
  out.target = RpcTarget::All;
  if (message.call != DiceCall::Uncover && message.call != DiceCall::Cover)
    out.args = {Value(message.number)};
  return out;
}

OutgoingCall encode(const TokenMessage& message) {
  OutgoingCall out;
  for (const TokenName& n : kTokenNames)
    if (n.call == message.call) {
      out.method = n.method;
      out.target = n.target;
    }
  // The arguments mirror decodeTokenCall: a name, one integer, or nothing for highlight,
  // unhighlight and capture, where an extra argument would make decoding fail.
  switch (message.call) {
    case TokenCall::Name:
    case TokenCall::Finish: out.args = {Value(message.name)}; break;
    case TokenCall::LeaveYard:
    case TokenCall::Walk: out.args = {Value(message.number)}; break;
    default: break;
  }
  return out;
}

std::optional<DiceMessage> decodeDiceCall(std::string_view method, const ValueList& args) {
  for (const DiceName& n : kDiceNames) {
    if (method != n.method) continue;
    if (n.call == DiceCall::Uncover || n.call == DiceCall::Cover)
      return args.empty() ? std::optional(DiceMessage{n.call, 0}) : std::nullopt;
    const std::optional<int> number = onlyInt(args);
    if (!number) return std::nullopt;
    // A roll must be 1..6, an announced count 0..4 and a marker's seat 1..4. So 0 is a valid count
    // but not a valid roll or seat.
    const bool fits = n.call == DiceCall::ShowRoll              ? *number >= 1 && *number <= 6
                      : n.call == DiceCall::AnnouncePlayerCount ? *number >= 0 && *number <= 4
                                                                : *number >= 1 && *number <= 4;
    return fits ? std::optional(DiceMessage{n.call, *number}) : std::nullopt;
  }
  return std::nullopt;
}

// The first matching name settles the result, and bad arguments end the search with nothing.
// Fields a call does not use are set to 0 or an empty name, so decoded messages compare equal to
// ones built with the defaults.
std::optional<TokenMessage> decodeTokenCall(std::string_view method, const ValueList& args) {
  for (const TokenName& n : kTokenNames) {
    if (method != n.method) continue;
    switch (n.call) {
      case TokenCall::Name:
      case TokenCall::Finish: {
        std::optional<std::string> name = onlyTokenName(args);
        if (!name) return std::nullopt;
        return TokenMessage{n.call, 0, std::move(*name)};
      }
      case TokenCall::LeaveYard: {
        const std::optional<int> square = onlyInt(args);
        if (!square || !isStartSquare(*square)) return std::nullopt;
        return TokenMessage{n.call, *square, {}};
      }
      case TokenCall::Walk: {
        const std::optional<int> steps = onlyInt(args);
        if (!steps || *steps < 1 || *steps > 6) return std::nullopt;
        return TokenMessage{n.call, *steps, {}};
      }
      default: return args.empty() ? std::optional(TokenMessage{n.call, 0, {}}) : std::nullopt;
    }
  }
  return std::nullopt;
}

// A capture is judged the other way round because it is called on the captured token, which
// belongs to the opponent of the device that sends it.
bool senderMayCall(TokenCall call, bool senderOwnsObject) {
  return call == TokenCall::Capture ? !senderOwnsObject : senderOwnsObject;
}

bool senderMayCall(DiceCall, bool senderOwnsObject) { return senderOwnsObject; }

ValueList encodeDiceStream(std::string_view ownTokenName) { return {Value(ownTokenName)}; }

std::optional<std::string> decodeDiceStream(const ValueList& values) { return onlyTokenName(values); }

}  // namespace game::online
