#pragma once
// The networked pieces of one online match and the messages on them. Each
// device creates its own dice and four tokens in the room; the service gives
// the other device copies. Every call that arrives on a piece is decoded and
// checked (the sender must own the piece it moves; a capture must come from
// the other device while it holds the turn) before the match hears of it as
// a typed event. The pieces belong to the match: destroyOwnPieces() removes
// them when it ends, so a second match starts with one dice and four tokens
// per player again.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/online/match/MatchMessages.h"
#include "ludo/net/NetObject.hpp"
#include "ludo/net/RoomsClient.hpp"

namespace game::online {

inline constexpr const char* kDiceResource = "OnlineDice";
inline constexpr int kTokensPerSeat = 4;

/// The resource of token `index` (0..3) of `seat`: "BlueToken1" .. "GreenToken4".
std::string tokenResource(int seat, int index);
/// A piece by its resource: the dice (token -1) or a token 0..3, of a seat to be told by its owner.
struct PieceKind {
  bool dice = false;
  int seat = 0;    // for tokens: the seat its resource names
  int token = -1;  // 0..3 for tokens
};
std::optional<PieceKind> pieceOfResource(std::string_view resource);

/// What arrives for the match. `local` marks a call to all that runs at once on its own sender.
class MatchEvents {
 public:
  virtual ~MatchEvents() = default;
  virtual void onDiceCall(int seat, const DiceMessage& message, bool local) {}
  virtual void onTokenCall(int seat, int token, const TokenMessage& message, bool local) {}
  /// The other device's dice tells whose it is (its stream); the copy may be placed.
  virtual void onDiceStream(int seat, const std::string& tokenName) {}
  /// A piece of the other seat appeared on this device.
  virtual void onPieceArrived(int seat, int token) {}
  virtual void onTurnChanged(int seat) {}
  virtual void onPlayerCountChanged(int count) {}
  /// A message that was dropped, with why, for the log.
  virtual void onRefused(const std::string& why) {}
};

class MatchLink : public ::ludo::net::RoomsListener {
 public:
  using NetObject = ::ludo::net::NetObject;

  /// Listens to `rooms` (which must outlive this link) as the device playing `ownSeat`, and takes
  /// in the other seat's pieces already in the room.
  MatchLink(::ludo::net::RoomsClient& rooms, int ownSeat, MatchEvents& events);
  ~MatchLink() override;
  MatchLink(const MatchLink&) = delete;
  MatchLink& operator=(const MatchLink&) = delete;

  /// Creates this device's dice and four tokens at `poses` (dice first); false when not in a room
  /// or already created. Each piece is made once per match.
  bool createOwnPieces(const std::array<::ludo::net::Pose, 1 + kTokensPerSeat>& poses);
  /// Removes this device's pieces from the room (the other device's copies go with them).
  void destroyOwnPieces();

  bool send(const DiceMessage& message) const;
  /// A call on token `token` of `seat`: our own, or the other's for a capture.
  bool send(int seat, int token, const TokenMessage& message) const;
  /// Ends this device's turn: "Player" names the other seat.
  bool passTurn();
  /// Counts this device once in "TotalPlayerIndex", by check-and-swap, trying again when the
  /// other device counted itself in between. Once per match.
  void countMeIn();

  int ownSeat() const { return m_ownSeat; }
  int otherSeat() const;
  /// The seat "Player" names now (0 before the room says).
  int turnSeat() const;
  int playerCount() const;
  NetObject dice(int seat) const;
  NetObject token(int seat, int index) const;
  /// Whether all five pieces of `seat` are present on this device.
  bool hasAllPieces(int seat) const;

  // RoomsListener
  void onObjectCreated(NetObject object) override;
  void onObjectDestroyed(NetObject object) override;
  void onRoomPropertiesChanged(const PropertyMap& changed) override;

 private:
  struct SeatPieces {
    NetObject dice;
    std::array<NetObject, kTokensPerSeat> tokens;
  };
  SeatPieces* piecesOf(int seat);
  const SeatPieces* piecesOf(int seat) const;
  void adopt(const NetObject& object);
  void listenToDice(const NetObject& dice, int seat);
  void listenToToken(const NetObject& token, int seat, int index);
  bool senderOwns(const NetObject& object, const ::ludo::net::RemoteCall& call) const;
  void tryCountMeIn();

  ::ludo::net::RoomsClient& m_rooms;
  int m_ownSeat;
  MatchEvents& m_events;
  SeatPieces m_own;
  SeatPieces m_other;
  bool m_created = false;
  bool m_counted = false;
  bool m_counting = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // expires with the link
};

}  // namespace game::online
