#pragma once
// The online match on one device, as a view of the match the server referees.
// The server draws every roll, decides every move and announces each result
// to every device of the room (two to four) in one order (MatchUpdate); this
// device only asks ("roll",
// "move token k") when the board it shows lets its player, and animates the
// announcements one after another: the roll, the highlighted candidates, the
// walk, captures, the turn passing and the result. Nothing a device says can
// change the other's board. Every value of a match lives here and starts clean
// with the scene, so a second match in the same process plays like the first.
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Methods.h"
#include "game/online/OnlineSession.h"
#include "game/online/chat/ChatPanel.h"
#include "game/online/match/OnlineSeats.h"
#include "ludo/rules/Board.hpp"
#include "ludo/wire/Messages.hpp"

namespace engine {
class GameObject;
class SpriteRenderer;
class Text;
class Image;
}  // namespace engine

namespace game::online {

using ::ludo::rules::TokenState;
inline constexpr int kTokensPerSeat = ::ludo::rules::kTokensPerSeat;

enum class MatchSound { Dice, Six, Step, LeaveYard, Capture, Home, Win, Turn };  // Six: a buzz, no sound

/// One seat's things on this device's board, set by the scene.
struct SeatView {
  std::array<engine::Ref<engine::GameObject>, kTokensPerSeat> tokens;
  engine::Ref<engine::GameObject> dice;  // the tap target; its place on screen
  engine::Ref<engine::SpriteRenderer> diceFace;
  engine::Ref<engine::GameObject> diceCover;   // shown while it is not this seat's turn
  engine::Ref<engine::GameObject> diceReady;   // the dice's own may-roll marker
  engine::Ref<engine::GameObject> yardMarker;  // the seat's turn marker on the board
  engine::Ref<engine::GameObject> trail;       // the trail mark template
  engine::Ref<engine::GameObject> avatar;      // the picture in its yard; hidden for a seat nobody plays
};

/// A player's plate at one corner of the screen: its name, and its turn's time left (or how long
/// it has to come back while it is away).
struct PlateView {
  engine::Ref<engine::Text> name;
  engine::Ref<engine::Text> clock;
};

class OnlineMatchController : public engine::Behaviour,
                              public SessionListener,
                              public ::ludo::net::RoomsListener,
                              public ::ludo::net::ChatListener {
  ENGINE_COMPONENT(OnlineMatchController)
  ENGINE_METHODS(OnlineMatchController, {"showDone", &OnlineMatchController::showDone},
                 {"startQueuedWalk", &OnlineMatchController::startQueuedWalk},
                 {"stepWalk", &OnlineMatchController::stepWalk},
                 {"leaveToMenu", &OnlineMatchController::leaveToMenu})
 public:
  // ----- scene content
  std::array<SeatView, 4> seats;              // by seat - 1; the room's seats are played
  std::vector<engine::Vec3> squarePositions;  // by square 0..76 (0 unused)
  std::vector<engine::Vec3> safeSpread;       // by square: the spreading offset, zero off the safe squares
  std::array<std::string, 6> diceFaces;       // face pictures 1..6
  engine::Ref<engine::GameObject> camera;
  std::array<engine::Vec3, 4> dicePlaces{};  // local to the camera, by screen place 0..3 (own at 1)
  engine::Ref<engine::GameObject> top;       // "Top": layering measures from it
  std::array<PlateView, 4> plates;           // by screen place, as dicePlaces (this device's at 1)
  std::array<engine::Ref<engine::GameObject>, 4>
      emojiPlaces;  // where a player's emoji shows, by screen place
  engine::Ref<engine::GameObject> resultPanel;
  engine::Ref<engine::Text> winnerText;
  engine::Ref<engine::Text> outcomeText;  // "You win!" / "You lose", and why when not by play
  engine::Ref<engine::Text> placesText;   // every place: "1st  ANN" ...
  engine::Ref<engine::Text> coinsText;    // the coins the result moved
  engine::Ref<engine::Text> stakeText;    // what the match puts at stake, shown during play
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
  static constexpr double kPassAfterMove = 1.0;  // a move that earns nothing: the turn passes after
  static constexpr double kPassAfterVoid = 1.0;  // the third six in a row ends the turn
  static constexpr int kMenuScene = 0;

  OnlineMatchController();
  ~OnlineMatchController() override;

  void start() override;
  void update() override;
  void onDestroy() override;
  void onApplicationQuit() override;

  // ----- taps and controls
  /// A tap on a seat's dice: asks the server for a roll when it is this device's dice and it may roll.
  void diceTapped(int seat);
  /// A tap on a token: asks the server to move it when it is one of this device's candidates.
  void tokenTapped(int seat, int index);
  /// The fixed-roll controls: this device asks for `face` until its next turn starts (only a server
  /// started for tests honours it; any other refuses and draws nothing).
  void fixRoll(int face);
  /// The walking-speed slider (0..1): slow below 0.2, otherwise in proportion.
  void setSpeed(float sliderValue) { stepLength = sliderValue < 0.2f ? 0.03f : sliderValue * 0.15f; }
  /// The leave button and the result panel's button: back to the menu (quitting costs while undecided).
  void leaveToMenu();

  // ----- reading the match (console, tests)
  int ownSeat() const { return m_ownSeat; }
  /// The seats in play, in the order of play.
  const std::vector<int>& seatsInPlay() const { return m_inPlay; }
  /// The name on a seat's plate; empty for a seat nobody plays.
  std::string plateName(int seat) const;
  /// The seat the player `userId` plays; 0 when none.
  int seatOfUser(const std::string& userId) const;
  /// The places as the result shows them, first to last (empty until the match is decided).
  const std::vector<int>& places() const { return m_places; }
  /// Whether the board shown gives this device the turn.
  bool myTurn() const { return m_shown && m_shown->turn == m_ownSeat && !m_decided; }
  /// Whether this device's player may roll now (everything announced is shown, the server awaits a roll).
  bool mayRoll() const;
  /// Whether this device's player may choose a token now (one of the candidates on the board).
  bool mayMove() const;
  /// Whether a walk or an announcement is being shown.
  bool moveUnderWay() const { return m_walk.has_value() || m_showing || !m_queue.empty(); }
  bool started() const { return m_shown.has_value(); }
  bool decided() const { return m_decided; }
  bool won() const { return m_won; }
  int lastRoll() const { return m_roll; }
  int turnShown() const { return m_shown ? m_shown->turn : 0; }
  /// A token as the board shows it.
  TokenState place(int seat, int index) const;
  int captures() const { return m_capturesSeen; }
  /// The refusals the server sent this device (none in an honest match).
  int refusals() const { return m_refusals; }
  void exposeFields(engine::FieldSink& s) const override;

  // SessionListener
  void onMatchUpdate(const ::ludo::wire::rooms::MatchUpdate& update) override;
  void onConnectionLost(const std::string& notice) override;
  void onRejoined() override;
  // RoomsListener: the server's refusals of this device's requests
  void onServerError(const ::ludo::net::ServerError& error) override;
  // ChatListener: the room's deliveries, handed to the chat panel while it is there
  void onGetMessages(const std::string& channel, const ::ludo::net::StringList& senders,
                     const ::ludo::net::StringList& messages) override;

 private:
  struct Walk {
    int seat = 0;
    int token = -1;
    std::vector<int> squares;  // still to reach, in order
  };
  using Update = ::ludo::wire::rooms::MatchUpdate;

  void setUp();
  void seatUp(const std::vector<int>& seats);
  void showNames();
  void showNext();
  void showDone();
  void show(const Update& update);
  void showRoll(const Update& update);
  void showMove(const Update& update);
  void startQueuedWalk();
  void stepWalk();
  void arrived();
  void adopt(const ::ludo::wire::rooms::MatchSnapshot& state);
  void showTurn();
  void openResult();
  void layOut();
  void sendHome(int seat, int token);
  void showFace(int seat, int face);
  void showCover(int seat, bool covered);
  void showMarker(int seat, bool on);
  void setHighlight(int seat, int token, bool on);
  bool highlighted(int seat, int token) const;
  void showClocks();
  void play(MatchSound s) const;
  void say(const std::string& text) const;
  engine::GameObject* tokenObject(int seat, int index) const;
  engine::Vec3 squarePosition(int square) const;
  bool plays(int seat) const;
  int placeOnScreen(int seat) const { return screenPlaceOfSeat(m_ownSeat, seat); }
  const PlateView& plateOf(int seat) const { return plates[placeOnScreen(seat)]; }

  OnlineSession* m_session = nullptr;
  int m_ownSeat = 0;
  std::vector<int> m_inPlay;  // the seats of the room's match, in the order of play
  // per match; a new scene starts them all afresh
  std::deque<Update> m_queue;       // announced, not shown yet, oldest first
  std::optional<Update> m_current;  // being shown
  bool m_showing = false;
  std::optional<::ludo::wire::rooms::MatchSnapshot> m_shown;         // the match as the board shows it
  std::array<std::array<TokenState, kTokensPerSeat>, 4> m_tokens{};  // by seat - 1, as shown
  std::array<std::array<engine::Vec3, kTokensPerSeat>, 4> m_yard{};  // yard spots, local positions
  std::uint32_t m_lastSeq = 0;
  bool m_resync = false;  // back after a drop: the next update is the whole match, laid out at once
  std::optional<::ludo::wire::rooms::MatchEvent> m_lastEvent;  // the last one shown
  int m_fixedFace = 0;
  bool m_rollAsked = false;
  bool m_moveAsked = false;
  bool m_decided = false;
  bool m_won = false;
  int m_roll = 0;
  int m_capturesSeen = 0;
  int m_refusals = 0;
  int m_restCount = 0;  // arrivals so far: tokens sharing a square are laid out in arrival order
  std::array<std::array<int, kTokensPerSeat>, 4> m_arrival{};
  std::vector<int> m_places;  // the result's, first to last
  std::optional<Walk> m_walk;
  double m_turnDeadline = 0;  // game time when the shown turn runs out
  int m_turnOnBoard = 0;      // the turn holder the dice and markers show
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
