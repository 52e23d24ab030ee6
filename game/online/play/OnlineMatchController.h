#pragma once
// The online match on one device: set-up, turns, dice, token moves, the
// replay of the other device's moves, captures, safe squares, the finish and
// the result. The device whose seat the room's "Player" names is the turn
// holder: it rolls, chooses, walks its own token and decides captures and the
// finish, telling the other device by the match messages; the other device
// only replays. Every value of a match lives here and starts clean with the
// scene, so a second match in the same process plays like the first.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Methods.h"
#include "game/online/OnlineSession.h"
#include "game/online/chat/ChatPanel.h"
#include "game/online/match/MatchLink.h"
#include "game/online/match/MatchResult.h"
#include "game/online/match/SixRules.h"
#include "game/online/match/TokenPath.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Text;
class Image;
}  // namespace engine

namespace game::online {

enum class MatchSound { Dice, Step, LeaveYard, Capture, Home, Win, Turn };

/// One seat's things on this device's board, set by the scene.
struct SeatView {
  std::array<engine::Ref<engine::GameObject>, kTokensPerSeat> tokens;
  engine::Ref<engine::GameObject> dice;  // the tap target; its place on screen
  engine::Ref<engine::SpriteRenderer> diceFace;
  engine::Ref<engine::GameObject> diceCover;   // shown while it is not this seat's turn
  engine::Ref<engine::GameObject> diceReady;   // the dice's own may-roll marker
  engine::Ref<engine::GameObject> yardMarker;  // the seat's turn marker on the board
  engine::Ref<engine::GameObject> trail;       // the trail mark template
};

class OnlineMatchController : public engine::Behaviour,
                              public MatchEvents,
                              public SessionListener,
                              public ::ludo::net::ChatListener {
  ENGINE_COMPONENT(OnlineMatchController)
  ENGINE_METHODS(OnlineMatchController, {"evaluateRoll", &OnlineMatchController::evaluateRoll},
                 {"autoMove", &OnlineMatchController::autoMove},
                 {"passTurn", &OnlineMatchController::passTurn}, {"stepOwn", &OnlineMatchController::stepOwn},
                 {"stepOther", &OnlineMatchController::stepOther},
                 {"leaveToMenu", &OnlineMatchController::leaveToMenu})
 public:
  // ----- scene content
  std::array<SeatView, 4> seats;              // by seat - 1; seats 1 and 3 are played
  std::vector<engine::Vec3> squarePositions;  // by square 0..76 (0 unused)
  std::vector<engine::Vec3> safeSpread;       // by square: the spreading offset, zero off the safe squares
  std::array<std::string, 6> diceFaces;       // face pictures 1..6
  engine::Ref<engine::GameObject> camera;
  std::array<engine::Vec3, 4> dicePlaces{};  // local to the camera, by screen place 0..3 (own at 1)
  engine::Ref<engine::GameObject> top;       // "Top": layering measures from it
  engine::Ref<engine::Text> ownUserId, otherUserId;
  engine::Ref<engine::GameObject> resultPanel;
  engine::Ref<engine::Text> winnerText;
  engine::Ref<engine::Image> ownBadge, otherBadge;
  std::string winBadge, lossBadge;
  std::array<engine::Ref<engine::GameObject>, 3> boards;  // skins 1..3
  int boardSkin = 1;
  float stepLength = 0.075f;    // world units per walking step
  engine::Ref<ChatPanel> chat;  // the room's conversation, when the scene has one
  std::function<void(MatchSound)> sound;
  std::function<void(const std::string&)> notice;

  static constexpr double kStepPeriod = 0.025;
  static constexpr double kRollToMove = 0.7;     // the roll shows, then the tokens are told
  static constexpr double kLoneMove = 0.4;       // a lone candidate moves by itself
  static constexpr double kPassAfterMove = 1.0;  // a move that earns nothing ends the turn
  static constexpr double kPassAfterVoid = 1.0;  // the third six in a row ends the turn
  static constexpr int kMenuScene = 0;

  OnlineMatchController();
  ~OnlineMatchController() override;

  void start() override;
  void update() override;
  void onDestroy() override;
  void onApplicationQuit() override;

  // ----- taps and controls
  /// A tap on a seat's dice: rolls when it is this device's dice and it may roll.
  void diceTapped(int seat);
  /// A tap on a token: moves it when it is this device's highlighted token.
  void tokenTapped(int seat, int index);
  /// The fixed-roll controls: every roll of this device shows `face` until its next turn starts.
  void fixRoll(int face);
  /// The walking-speed slider (0..1): slow below 0.2, otherwise in proportion.
  void setSpeed(float sliderValue) { stepLength = sliderValue < 0.2f ? 0.03f : sliderValue * 0.15f; }
  /// The leave button and the result panel's button: back to the menu (quitting costs while undecided).
  void leaveToMenu();

  // ----- reading the match (console, tests)
  int ownSeat() const { return m_ownSeat; }
  bool myTurn() const { return m_myTurn; }
  bool mayRoll() const { return m_mayRoll; }
  bool moveUnderWay() const { return m_moveUnderWay; }
  bool decided() const { return m_decided; }
  bool won() const { return m_won; }
  int lastRoll() const { return m_roll; }
  const TokenPlace& place(int seat, int index) const;
  int captures() const { return m_capturesSeen; }
  MatchLink* link() { return m_link.get(); }
  void exposeFields(engine::FieldSink& s) const override;

  // MatchEvents
  void onDiceCall(int seat, const DiceMessage& message, bool local) override;
  void onTokenCall(int seat, int token, const TokenMessage& message, bool local) override;
  void onDiceStream(int seat, const std::string& tokenName) override;
  void onTurnChanged(int seat) override;
  void onPlayerCountChanged(int count) override;
  void onRefused(const std::string& why) override;
  // SessionListener
  void onOpponentForfeited() override;
  void onConnectionLost(const std::string& notice) override;
  // ChatListener: the room's deliveries, handed to the chat panel while it is there
  void onGetMessages(const std::string& channel, const ::ludo::net::StringList& senders,
                     const ::ludo::net::StringList& messages) override;

 private:
  struct Walk {
    int seat = 0;
    int token = -1;
    std::vector<int> squares;  // still to reach, in order
    bool leavingYard = false;
    bool own = false;  // this device's move (its end decides the turn) or a replay
  };

  void setUp();
  void beginTurn();
  void endTurnHere();
  void passTurn();
  void evaluateRoll();
  void autoMove();
  void startWalk(Walk walk);
  void stepOwn();
  void stepOther();
  void step(std::optional<Walk>& walk, const char* callName);
  void arrived(Walk& walk);
  void ownMoveEnded(const Walk& walk);
  void capture(int seat, int token);
  void finish(const std::string& tokenName);
  void openResult(bool ownWin, const std::string& winnerName);
  void layOut();
  void showFace(int seat, int face);
  void showCover(int seat, bool covered);
  void showMarker(int seat, bool on);
  void setHighlight(int seat, int token, bool on);
  void play(MatchSound s) const;
  void say(const std::string& text) const;
  engine::GameObject* tokenObject(int seat, int index) const;
  engine::Vec3 squarePosition(int square) const;
  int seatIndex(int seat) const { return seat == m_ownSeat ? 0 : 1; }

  OnlineSession* m_session = nullptr;
  std::shared_ptr<MatchLink> m_link;  // shared only by a copy of a template, which never starts
  int m_ownSeat = 0;
  int m_otherSeat = 0;
  // per match; a new scene starts them all afresh
  std::array<std::array<TokenPlace, kTokensPerSeat>, 2> m_places{};  // [own, other]
  std::array<std::array<engine::Vec3, kTokensPerSeat>, 2> m_yard{};  // yard spots, local positions
  SixRules m_sixes;
  RollBounds m_bounds;
  FinishingOrder m_finishers;
  int m_playerCount = 0;  // as announced by the first roll of the match
  bool m_announced = false;
  bool m_myTurn = false;
  bool m_mayRoll = false;
  bool m_moveUnderWay = false;
  bool m_decided = false;
  bool m_won = false;
  int m_roll = 0;
  int m_autoToken = -1;
  int m_capturesSeen = 0;
  int m_restCount = 0;  // arrivals so far: tokens sharing a square are laid out in arrival order
  std::array<std::array<int, kTokensPerSeat>, 2> m_arrival{};
  std::optional<Walk> m_ownWalk;
  std::optional<Walk> m_otherWalk;
  std::vector<Walk> m_replays;
  std::vector<int> m_turnChanges;  // "Player" as the room changed it since the last frame tick  // the other
                                   // device's moves not yet shown, oldest first
};

/// A dice's tap target: passes the tap to the match.
class OnlineDiceTap : public engine::Behaviour {
  ENGINE_COMPONENT(OnlineDiceTap)
 public:
  engine::Ref<OnlineMatchController> match;
  int seat = 0;
  void onMouseUpAsButton() override;
};

/// A token's tap target: passes the tap to the match.
class OnlineTokenTap : public engine::Behaviour {
  ENGINE_COMPONENT(OnlineTokenTap)
 public:
  engine::Ref<OnlineMatchController> match;
  int seat = 0;
  int index = 0;
  void onMouseUpAsButton() override;
  void exposeFields(engine::FieldSink& s) const override;
};

}  // namespace game::online
