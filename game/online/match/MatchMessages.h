#pragma once
// The match messages between the two devices of an online room: the room
// properties, the remote calls on the dice and on the tokens, and the dice's
// state stream. The names are the wire's, letter for letter. Everything that
// arrives is decoded into a typed message and checked before the match acts
// on it; what does not decode is dropped.
#include <optional>
#include <string>
#include <string_view>

#include "ludo/wire/Protocol.hpp"
#include "ludo/wire/Value.hpp"

namespace game::online {

using ::ludo::wire::PropertyMap;
using ::ludo::wire::RpcTarget;
using ::ludo::wire::Value;
using ::ludo::wire::ValueList;

// ----- room properties
namespace property {
inline constexpr const char* kTurn = "Player";                   // the seat that may roll: 1 or 3
inline constexpr const char* kPlayerCount = "TotalPlayerIndex";  // raised once by each device
inline constexpr const char* kFirstUserId = "NickName1";         // the room's creator
inline constexpr const char* kSecondUserId = "NickName2";        // the one who joined
inline constexpr const char* kHostColour = "HostPlayer_color";
inline constexpr const char* kLetsPlay = "Let's Play";
inline constexpr const char* kSeatGone[4] = {"notPlayer1", "notPlayer2", "notPlayer3", "notPlayer4"};
inline constexpr const char* kColourCount[4] = {"Blue", "Yellow", "Green", "Red"};
}  // namespace property

/// The properties a new room starts with: seat 1 rolls first, nobody counted yet.
PropertyMap initialRoomProperties();
/// The seat "Player" names: 1 or 3; 0 for a missing value or any other one.
int turnSeat(const Value* player);
/// The seat that plays after `seat`: 3 after 1, 1 after 3, 0 for any other.
int seatAfter(int seat);
/// The change that ends the turn of `seat`.
PropertyMap turnPassedBy(int seat);

/// A check-and-swap raise of "TotalPlayerIndex": set `changed` only while the room still holds `expected`.
struct PlayerCountRaise {
  PropertyMap changed;
  PropertyMap expected;
};
PlayerCountRaise raisePlayerCount(const Value* current);
/// The count as announced; 0 when missing or not a number from 0 to 4.
int playerCountOf(const Value* count);

// ----- remote calls
namespace call {
// on the dice
inline constexpr const char* kShowRoll = "DiceAnimationStart";
inline constexpr const char* kAnnouncePlayerCount = "SetTotalPlayer";
inline constexpr const char* kUncover = "UpDice";
inline constexpr const char* kCover = "UpDiceE";
inline constexpr const char* kMarkerOn = "BlinkTrue";
inline constexpr const char* kMarkerOff = "BlinkFalse";
// on a token
inline constexpr const char* kName = "NameChanger";
inline constexpr const char* kHighlight = "RunAnim";
inline constexpr const char* kUnhighlight = "OffAnim";
inline constexpr const char* kLeaveYard = "MoveAnimOther";
inline constexpr const char* kWalk = "MoveNotIsMineToken";
inline constexpr const char* kCapture = "cut";
inline constexpr const char* kFinish = "Rank_";
}  // namespace call

enum class DiceCall { ShowRoll, AnnouncePlayerCount, Uncover, Cover, MarkerOn, MarkerOff };
enum class TokenCall { Name, Highlight, Unhighlight, LeaveYard, Walk, Capture, Finish };

/// A call on a dice. `number`: the roll (ShowRoll), the count (AnnouncePlayerCount), the seat (markers).
struct DiceMessage {
  DiceCall call = DiceCall::ShowRoll;
  int number = 0;
  bool operator==(const DiceMessage&) const = default;
};

/// A call on a token. `number`: the start square (LeaveYard) or the steps (Walk); `name`: Name, Finish.
struct TokenMessage {
  TokenCall call = TokenCall::Highlight;
  int number = 0;
  std::string name;
  bool operator==(const TokenMessage&) const = default;
};

/// A call ready to send: the method, who runs it, its arguments.
struct OutgoingCall {
  std::string method;
  RpcTarget target = RpcTarget::All;
  ValueList args;
};

OutgoingCall encode(const DiceMessage& message);
OutgoingCall encode(const TokenMessage& message);
/// Empty for a method that is not a dice call or arguments of the wrong type or range.
std::optional<DiceMessage> decodeDiceCall(std::string_view method, const ValueList& args);
/// Empty for a method that is not a token call or arguments of the wrong type or range.
std::optional<TokenMessage> decodeTokenCall(std::string_view method, const ValueList& args);

/// Who may make a call: a capture comes from the other device (the turn holder capturing one of
/// ours); every other call only from the object's owner, so nobody moves or names the other's pieces.
bool senderMayCall(TokenCall call, bool senderOwnsObject);
bool senderMayCall(DiceCall call, bool senderOwnsObject);

// ----- the dice's state stream: the owner's token name
ValueList encodeDiceStream(std::string_view ownTokenName);
/// The token name carried, when it is one of the four.
std::optional<std::string> decodeDiceStream(const ValueList& values);

}  // namespace game::online
