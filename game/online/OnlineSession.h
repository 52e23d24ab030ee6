#pragma once
// The online session: the one connection of this process to the rooms
// service and the chat service. It lives for the whole run, survives scene
// loads, and is serviced once per frame by a pump object that it keeps
// across scene loads, so every callback arrives on the main thread between
// the frame's ticks. The menu opens and joins rooms through it; the match
// scene reads the seat, the user ids and the room from it.
//
// For the match scene:
//   OnlineSession* session = OnlineSession::of(world());  // null when the game runs offline
//   session->rooms()                  the rooms client: instantiate the dice and tokens, remote
//                                     calls, room properties ("Player", "TotalPlayerIndex")
//   session->addRoomsListener(this)   room callbacks (objects created, properties changed, ...);
//                                     removeRoomsListener(this) in onDestroy
//   session->addChatListener(this)    chat deliveries; sendChat(text) publishes on the room's
//                                     channel (the room's name), sender named by the service
//   session->addSessionListener(this) the server's match updates, the other player away, our
//                                     connection lost; matchUpdates() those sent before
//   session->seat(), ownUserId(), ownName(), otherUserId(), nameOf(userId), roomName(), roomSize(),
//   matchNumber(), resumedMatch()
//   session->settleResult(won), settleQuit()  the match's coins, paid once whoever asks again
//   session->matchStake()             what each player put in the pot
// This device's identity at the server (a user id and a secret token the rooms service issued at
// its first connection) and the match under way live in the session's records (SessionRecords),
// so a game killed mid-match goes back into it, or settles it, at its next connection.
// While the match scene loads, room deliveries wait, so the scene's behaviours can add their
// listeners in start() and still hear every object and call of the match.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/RoomsGateway.h"
#include "game/online/OnlineSeat.h"
#include "game/online/ServerAddress.h"
#include "game/online/SessionRecords.h"
#include "game/online/match/MatchResult.h"
#include "ludo/net/ChatClient.hpp"
#include "ludo/net/RoomsClient.hpp"

namespace engine {
class World;
}

namespace game::online {

// Data names the rooms service and the other phone depend on.
inline constexpr std::string_view kLobbyName = "kkkk";
inline constexpr std::string_view kGameVersion = "0.1";
inline constexpr std::string_view kSessionObjectName = "Online Session";

/// A room of four with three in for this long may start without the fourth.
inline constexpr double kStartWithThreeAfterSeconds = 30;
/// A quick match without partners for this long is offered the computer instead.
inline constexpr double kOfferComputerAfterSeconds = 30;
/// A quick match's room not full within this long (a partner gave up on the way) is left, and the
/// search goes on. Real time, not game time: it waits for other phones over the network.
inline constexpr std::chrono::seconds kQuickRoomFillTime{15};
/// The stakes and sizes a quick match is offered at.
inline constexpr int kQuickMatchStakes[] = {100, 500, 1000};
inline constexpr int kQuickMatchSizes[] = {2, 4};

// Where the session is, as the menu's panels and the console show it.
enum class SessionPhase {
  Offline,       // no connection
  Connecting,    // connecting, or joining the lobby
  Lobby,         // in the lobby "kkkk", in no room
  Searching,     // in the lobby, waiting for strangers to play a quick match with
  EnteringRoom,  // a create or join request is under way
  Waiting,       // in a room, on the menu: the waiting panels
  MatchLoading,  // the match scene is being loaded for the room
  Match,         // the match scene runs for the room
  Leaving,       // a leave request is under way
  Reconnecting,  // the connection dropped mid-match: getting back into the seat the server holds
};

/// "Offline", "Connecting", ... for the console and logs.
const char* phaseName(SessionPhase phase);

// What the session tells the menu and the match scene. Override what you need; remove a
// listener before it dies.
class SessionListener {
 public:
  virtual ~SessionListener() = default;
  /// A line for the menu's message line: a refused code, a full room, an unreachable server.
  virtual void onMenuMessage(const std::string& text) {}
  /// The phase, the room, its players or this phone's seat changed.
  virtual void onSessionChanged() {}
  /// Another player left or dropped during the match; its seat is theirs to lose in `graceSeconds`.
  /// (The room is closed while a match runs, so nobody else enters it.)
  virtual void onOpponentAway(double graceSeconds) {}
  /// The server gave this phone the match: the last other player did not come back within the grace.
  virtual void onOpponentForfeited() {}
  /// The server announced something of the room's refereed match (every update once, in order).
  virtual void onMatchUpdate(const ::ludo::wire::rooms::MatchUpdate& update) {}
  /// This phone is back in its match after its connection dropped; the server's whole match follows.
  virtual void onRejoined() {}
  /// This phone's match is over for it without being played out (its connection is lost for
  /// good, or the server cancelled the match); the menu loads right after.
  virtual void onConnectionLost(const std::string& notice) {}
};

class OnlineSession final : public ::ludo::net::RoomsListener, public RoomsGateway {
 public:
  struct Settings {
    ServerAddress server;
    double graceSeconds = 20;  // how long the other player may be away before this one wins
    int menuScene = 0;
    int matchScene = 1;
    // More nodes of the same realm, tried in turn when `server` does not answer; chat goes to
    // the one the rooms client reached.
    std::vector<ServerAddress> moreServers{};
  };

  explicit OnlineSession(Settings settings);
  ~OnlineSession() override;
  OnlineSession(const OnlineSession&) = delete;
  OnlineSession& operator=(const OnlineSession&) = delete;

  /// Registers the session on the world and adds the pump object that services it every frame.
  void install(engine::World& world);
  /// The session installed on this world; null when the game runs offline.
  static OnlineSession* of(const engine::World& world);

  /// Does the network work and delivers the callbacks; the pump calls it once per frame.
  void service();
  /// Keeps both connections answering without delivering anything (a console between lines).
  void keepAlive();

  // ----- the menu side
  /// Connects both services unless already connected, under this device's credential (one is
  /// issued at the first connection), shown to the others as `name`; the lobby "kkkk" follows,
  /// or the match under way when the records hold one.
  void connect(const std::string& name);
  /// Connects as the stored player name in the background (a sign-in); a failure is only logged.
  void connect() override;
  /// Connects as the stored player name for the online button; a failure gets a message.
  void connectForPlayer() override;
  /// Opens the room named by `roomCode` for `players` (2 to 4) with the match's starting
  /// properties (joins it if it exists).
  bool createRoom(int roomCode, int players = 2);
  /// Enters a friend's room by the code as typed; a code that is not four digits gets a message.
  bool joinRoom(std::string_view typedCode);
  /// On the room's creator once the room is full (a room of four: or three in, for
  /// kStartWithThreeAfterSeconds): the server starts (and referees) the room's match and closes
  /// the room; the match scene loads on every member.
  bool startMatch();
  /// Whether startMatch() would start the match now.
  bool mayStartMatch() const;
  /// A room of four with three in: seconds until its creator may start with three (0: now).
  int secondsUntilStartWithThree() const;
  /// Waits for strangers: `players` (2 or 4) at `stake` coins each; the room is entered and the
  /// match started by itself once they are found.
  bool findQuickMatch(int stake, int players);
  /// Stops waiting for a quick match (or looking for its room); nothing when not waiting.
  void cancelQuickMatch();
  /// Whether a quick match is being looked for or gathered (searching, entering or filling its room).
  bool inQuickMatch() const { return m_quick.has_value(); }
  /// Seconds since the quick match was asked for; 0 when none is.
  double quickMatchSeconds() const;
  /// The quick match asked for: its stake and size (empty when none).
  int quickMatchStake() const { return m_quick ? m_quick->stake : 0; }
  int quickMatchPlayers() const { return m_quick ? m_quick->players : 0; }
  /// Leaves the room; the connection stays and returns to the lobby.
  bool leaveRoom();
  /// A create or join under way is no longer wanted: the room is left as soon as it is entered.
  void leaveRoomOnEntry() { m_leaveOnEntry = true; }
  /// Closes both connections.
  void disconnect();
  /// The menu's way out of a room (the match's menu button): leaves it.
  bool leaveRoom(bool becomeInactive) override;
  /// The menu's play control in a room: the creator starts the match for both.
  void loadSceneForRoom(int buildIndex) override;

  // ----- what the match side reads
  SessionPhase phase() const { return m_phase; }
  bool isConnected() const;
  bool inLobby() const override;
  bool inRoom() const override;
  bool connecting() const override { return m_phase == SessionPhase::Connecting; }
  /// This phone's seat in the current room (by its order of entering; kept until the next room).
  OnlineSeat seat() const { return m_seat; }
  /// The user id the server knows this device by (issued by it; not shown to players).
  const std::string& ownUserId() const { return m_userId; }
  /// This player's name as the others see it.
  const std::string& ownName() const { return m_nickName; }
  /// In a room of two, the other player's name from the room's "NickName1"/"NickName2"; in a
  /// larger room the first other player's. Empty until known.
  std::string otherUserId() const;
  /// Every player's user id in the room, in the order they entered (this phone's among them).
  std::vector<std::string> userIdsInRoom() const;
  /// The name of the player with `userId` in this room or match; the id itself when unknown.
  std::string nameOf(const std::string& userId) const;
  /// Whether the match scene was loaded to get back into a match under way (a game started
  /// again): its board is laid out at once from the server's whole match.
  bool resumedMatch() const { return m_resumedMatch; }
  /// The room's name (its four-digit code); empty outside a room.
  std::string roomName() const;
  int playersInRoom() const;
  /// How many players the room is for (2 to 4); 0 outside a room.
  int roomSize() const;
  /// Whether this phone created the room (the room's master client, who starts the match).
  bool isRoomCreator() const;
  /// Counts the matches this process has loaded; each starts its per-match values clean.
  int matchNumber() const { return m_matchNumber; }
  /// The last notice shown (connection lost, opponent away, ...), for the console and tests.
  const std::string& lastNotice() const { return m_lastNotice; }
  const Settings& settings() const { return m_settings; }
  void setGraceSeconds(double seconds) { m_settings.graceSeconds = seconds; }

  // ----- the coins of the current match, paid once whatever asks twice
  /// The result panel's payment: the pot less this player's stake for a win (+100 x (players - 1)),
  /// the stake for a loss (-100); 0 once the match is settled.
  int settleResult(bool won);
  /// The quit penalty (the stake) while the match is undecided; 0 once settled. Leaving the room or
  /// losing the connection mid-match calls it; so may the match's own quit handler.
  int settleQuit();
  /// What the current (or last) match puts at stake: each player's stake and the players.
  const Stake& matchStake() const { return m_ledger.stake(); }
  /// Won, Lost, Quit, Cancelled or Undecided, for the match loaded last.
  MatchOutcome matchOutcome() const { return m_ledger.outcome(); }
  bool matchDecided() const { return m_ledger.decided(); }
  /// Where the credential, the match under way and the coins are kept (the preference store and
  /// the wallet by default; tests keep them in memory). Set before connecting.
  void setRecords(std::unique_ptr<SessionRecords> records) { m_records = std::move(records); }
  SessionRecords& records() { return *m_records; }
  /// Whole seconds the player gone longest has left to come back; 0 when nobody is away.
  int opponentSecondsLeft() const;
  /// Whole seconds the player `userId` has left to come back; 0 when not away.
  int secondsAwayLeft(const std::string& userId) const;
  /// Every match update the server sent in the current room, oldest first (the match scene
  /// catches up from them when it starts).
  const std::vector<::ludo::wire::rooms::MatchUpdate>& matchUpdates() const { return m_matchUpdates; }

  ::ludo::net::RoomsClient& rooms() { return *m_rooms; }
  ::ludo::net::ChatClient& chat() { return *m_chat; }
  /// Publishes on the room's chat channel; false when not subscribed to it.
  bool sendChat(const std::string& text);

  /// Room callbacks for the match side, after the session's own.
  void addRoomsListener(::ludo::net::RoomsListener* listener);
  void removeRoomsListener(::ludo::net::RoomsListener* listener);
  /// Chat deliveries, forwarded from the one chat client.
  void addChatListener(::ludo::net::ChatListener* listener);
  void removeChatListener(::ludo::net::ChatListener* listener);
  void addSessionListener(SessionListener* listener);
  void removeSessionListener(SessionListener* listener);

  /// Shows a text on the menu's message line (set by the menu; logged when unset).
  void setMenuMessageShower(std::function<void(const std::string&)> show) {
    m_showMenuMessage = std::move(show);
  }
  /// Shows a notice over the board (set by the match scene's builder).
  void setBoardNoticeShower(std::function<void(const std::string&)> show) {
    m_showBoardNotice = std::move(show);
  }
  /// A message waiting for the menu that loads after a lost connection; taken once.
  std::string takePendingMenuMessage();

  // The pump's frame work: resumes deliveries once a loaded scene has started, then services.
  void onFrame();
  // The application quits: an undecided match costs the quit penalty.
  void onApplicationQuit();

 private:
  // ::ludo::net::RoomsListener
  void onConnectedToMaster() override;
  void onJoinedLobby() override;
  void onJoinedRoom() override;
  void onJoinRoomFailed(::ludo::net::ErrorCode code, const std::string& message) override;
  void onCreateRoomFailed(::ludo::net::ErrorCode code, const std::string& message) override;
  void onLeftRoom() override;
  void onDisconnected(::ludo::net::DisconnectCause cause) override;
  void onPlayerEnteredRoom(const ::ludo::net::Player& player) override;
  void onPlayerLeftRoom(const ::ludo::net::Player& player) override;
  void onLevelLoad(int level) override;
  void onMatchUpdate(const ::ludo::wire::rooms::MatchUpdate& update) override;
  void onMatchOutcome(const std::string& matchId,
                      const std::optional<::ludo::wire::rooms::MatchRecord>& record) override;
  void onQuickMatchFound(const ::ludo::wire::rooms::QuickMatchFound& found) override;
  void onServerError(const ::ludo::net::ServerError& error) override;
  // The chat client's callbacks (its listener shares names with the rooms listener's).
  class ChatRelay;
  friend class ChatRelay;
  void chatConnected();
  void chatMessages(const std::string& channel, const ::ludo::net::StringList& senders,
                    const ::ludo::net::StringList& messages);
  void chatSubscribed(const ::ludo::net::StringList& channels);
  void chatDisconnected(::ludo::net::DisconnectCause cause);

  void setPhase(SessionPhase phase);
  void menuMessage(const std::string& text);
  void notice(const std::string& text);
  void open(const std::string& name, bool reportFailure);
  bool openWithCredential();
  void claimSeat();
  int entryOrder() const;
  void noteRoomCount();
  void tendQuickMatch();
  void beginMatch();
  const ::ludo::wire::rooms::MatchSeat* matchSeatOf(const std::string& userId) const;
  void tryRejoin();
  void giveUpRejoin();
  // Back in a room after a drop or a restart: true when it is the match's own room.
  bool enteredMatchRoom(const std::string& matchId);
  // The way back into the match is shut: it is to be asked how it ended.
  void shutOut();
  void resumeOnMenu();
  // The way back into the match is shut: the server says how it ended, or knows nothing of it.
  void askHowItEnded();
  void settleOnServerResult(const ::ludo::wire::rooms::MatchUpdate& update);
  void recordMatchStart();
  void settleVoid();
  void pay(int change);
  // The match is over for this phone without being played out: the notice, then the menu.
  void endMatchOnMenu(const std::string& text);
  double now() const;
  void changed();
  template <class Fn>
  void forEachSessionListener(Fn&& fn);

  Settings m_settings;
  std::unique_ptr<::ludo::net::RoomsClient> m_rooms;
  std::unique_ptr<ChatRelay> m_chatRelay;
  std::unique_ptr<::ludo::net::ChatClient> m_chat;
  engine::World* m_world = nullptr;
  SessionPhase m_phase = SessionPhase::Offline;
  std::unique_ptr<SessionRecords> m_records;
  std::string m_userId;
  std::string m_nickName;
  std::string m_requestedRoom;  // the room a create or join request asked for
  std::string m_chatChannel;    // subscribed, or being subscribed
  bool m_chatSubscribed = false;
  OnlineSeat m_seat = OnlineSeat::None;
  int m_roomStake = kRoomStake;          // what each player of the room puts in
  std::optional<double> m_threeInSince;  // a room of four with three in, since when
  // A quick match asked for: searching, then entering and filling the room it was given.
  struct QuickMatch {
    int stake = 0;
    int players = 0;
    double askedAt = 0;
    std::string room;  // the room of the partners found; empty while searching
    std::chrono::steady_clock::time_point enteredAt{};  // when that room was entered
  };
  std::optional<QuickMatch> m_quick;
  int m_matchNumber = 0;
  bool m_resumeAfterLoad = false;
  bool m_leaveOnEntry = false;
  bool m_reportConnectFailure = true;  // the player asked (or a test or script did)
  bool m_holdChat = false;             // keepAlive: chat deliveries wait for the next frame
  struct HeldChat {
    std::string channel;
    ::ludo::net::StringList senders;
    ::ludo::net::StringList messages;
  };
  std::vector<HeldChat> m_heldChat;
  std::vector<::ludo::wire::rooms::MatchUpdate> m_matchUpdates;
  std::string m_matchRoom;  // the room of the match loaded last
  std::string m_matchId;    // its "MatchId", once the server has named it
  bool m_matchRecorded = false;
  // A match the records held when this run connected: getting back into it from the menu.
  std::optional<PendingMatch> m_resuming;
  // How a match this phone could not get back into ended, asked of the server.
  std::optional<PendingMatch> m_asking;
  bool m_resumedMatch = false;
  bool m_freshIdentityAsked = false;  // the server did not know our credential: a new one, once
  // A match whose connection dropped: the seat is the server's to hold for the grace period.
  struct Rejoin {
    double deadline = 0;  // when the server gives the seat away
    double nextTry = 0;
    double backoff = 0.5;
    int shownSeconds = -1;
  };
  std::optional<Rejoin> m_rejoin;
  CoinLedger m_ledger;
  std::map<std::string, OpponentAbsence> m_away;  // the match's players gone from the room, by user id
  bool m_forfeitAnnounced = false;
  std::string m_lastNotice;
  std::string m_pendingMenuMessage;
  std::function<void(const std::string&)> m_showMenuMessage;
  std::function<void(const std::string&)> m_showBoardNotice;
  std::vector<::ludo::net::ChatListener*> m_chatListeners;
  std::vector<SessionListener*> m_sessionListeners;
};

}  // namespace game::online
