#include "game/online/OnlineSession.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/online/OnlineTexts.h"
#include "game/online/match/RoomProperties.h"
#include "game/profile/MenuController.h"
#include "game/shell/BoardNotice.h"

namespace game::online {

namespace net = ludo::net;

namespace {

constexpr const char* kFirstUserIdKey = property::kFirstUserId;
constexpr const char* kSecondUserIdKey = property::kSecondUserId;
constexpr const char* kMatchIdKey = property::kMatchId;

// The pump's call that keeps a frame due while a connection is open.
const std::string kServiceTick = "ServiceTick";
constexpr double kServicePeriod = 1.0 / 60;

// Services the session once per frame, across scene loads.
class SessionPump : public engine::Behaviour {
  ENGINE_COMPONENT(SessionPump)
 public:
  OnlineSession* session = nullptr;

  void update() override {
    if (!session) return;
    session->onFrame();
    // while a connection is open a timed call is always due within a frame, so a window that
    // has gone idle on a still screen keeps servicing it at the full rate: answers arrive at once
    bool online = session->phase() != SessionPhase::Offline;
    // isInvoking keeps the timer from being started again at each update. The timed call itself
    // does nothing; the servicing is done by onFrame above.
    if (online && !isInvoking(kServiceTick))
      invokeRepeating(kServiceTick, kServicePeriod, kServicePeriod, [] {});
    else if (!online && isInvoking(kServiceTick))
      cancelInvoke(kServiceTick);
  }
  void onApplicationQuit() override {
    if (session) session->onApplicationQuit();
  }
  void exposeFields(engine::FieldSink& s) const override {
    if (!session) return;
    s.field("phase", phaseName(session->phase()));
    s.field("room", engine::FieldValue(session->roomName()));
    s.field("seat", seatNumber(session->seat()));
    s.field("players", session->playersInRoom());
    s.field("ownUserId", engine::FieldValue(session->ownUserId()));
    s.field("otherUserId", engine::FieldValue(session->otherUserId()));
    s.field("notice", engine::FieldValue(session->lastNotice()));
    s.field("match", session->matchNumber());
  }
};

// The length has to be exactly four and the characters plain digits: 123 and 12a4 both fail.
bool isFourDigitCode(std::string_view code) {
  return code.size() == 4 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Returns a view into the caller's text, which has to outlive it; text of nothing but spaces gives
// an empty view. The cast is needed because isspace is undefined for negative char values.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Both clients use the same host and game version and differ in the port.
net::ClientSettings clientSettings(const ServerAddress& server, std::uint16_t port) {
  net::ClientSettings settings;
  settings.host = server.host;
  settings.port = port;
  settings.appVersion = std::string(kGameVersion);
  return settings;
}

net::ClientSettings roomsSettings(const OnlineSession::Settings& online) {
  net::ClientSettings settings = clientSettings(online.server, online.server.roomsPort);
  for (const ServerAddress& more : online.moreServers)
    settings.fallbacks.push_back({more.host, more.roomsPort});
  return settings;
}

// "A (chat port N)", or "A (chat port N) or B (chat port M)" when there are several.
std::string describeServers(const OnlineSession::Settings& online) {
  std::string text = online.server.describe();
  for (const ServerAddress& more : online.moreServers) text += " or " + more.describe();
  return text;
}

}  // namespace

const char* phaseName(SessionPhase phase) {
  switch (phase) {
    case SessionPhase::Offline: return "Offline";
    case SessionPhase::Connecting: return "Connecting";
    case SessionPhase::Lobby: return "Lobby";
    case SessionPhase::Searching: return "Searching";
    case SessionPhase::EnteringRoom: return "EnteringRoom";
    case SessionPhase::Waiting: return "Waiting";
    case SessionPhase::MatchLoading: return "MatchLoading";
    case SessionPhase::Match: return "Match";
    case SessionPhase::Leaving: return "Leaving";
    case SessionPhase::Reconnecting: return "Reconnecting";
  }
  return "Offline";
}

// Passes chat callbacks on to the session, which listens to the rooms client directly. Being
// nested, it can reach the session's private handlers. Callbacks that change no session state go
// straight to the chat listeners.
class OnlineSession::ChatRelay final : public net::ChatListener {
 public:
  explicit ChatRelay(OnlineSession& session) : m_session(session) {}
  void onConnected() override { m_session.chatConnected(); }
  void onDisconnected(net::DisconnectCause cause) override { m_session.chatDisconnected(cause); }
  void onGetMessages(const std::string& channel, const net::StringList& senders,
                     const net::StringList& messages) override {
    m_session.chatMessages(channel, senders, messages);
  }
  void onSubscribed(const net::StringList& channels) override { m_session.chatSubscribed(channels); }
  void onUnsubscribed(const net::StringList& channels) override {
    // Loops over a copy, so a listener that changes the list in its callback does not invalidate
    // the iteration.
    for (auto* l : std::vector(m_session.m_chatListeners)) l->onUnsubscribed(channels);
  }
  void onServerError(const net::ServerError& error) override {
    for (auto* l : std::vector(m_session.m_chatListeners)) l->onServerError(error);
  }

 private:
  OnlineSession& m_session;
};

// Calls fn for the listeners registered at the start. Each is looked up again in the live list
// before its call, so one removed meanwhile is skipped; one added meanwhile waits for the next
// round.
template <class Fn>
void OnlineSession::forEachSessionListener(Fn&& fn) {
  // a listener may remove itself (or another) from inside its callback
  for (SessionListener* l : std::vector(m_sessionListeners))
    if (std::find(m_sessionListeners.begin(), m_sessionListeners.end(), l) != m_sessionListeners.end())
      fn(*l);
}

OnlineSession::OnlineSession(Settings settings)
    : m_settings(std::move(settings)),
      m_rooms(std::make_unique<net::RoomsClient>(roomsSettings(m_settings))),
      m_chatRelay(std::make_unique<ChatRelay>(*this)),
      m_chat(std::make_unique<net::ChatClient>(clientSettings(m_settings.server, m_settings.server.chatPort),
                                               m_chatRelay.get())),
      m_records(std::make_unique<StoredRecords>()),
      m_showMenuMessage([](const std::string& line) { MenuController::showMenuMessage(line); }),
      m_showBoardNotice([](const std::string& line) { showNotice(line); }) {
  m_rooms->addListener(this);
  m_rooms->setGameVersion(std::string(kGameVersion));
  // the creator's level loads are followed, so both phones load the match together
  m_rooms->setAutomaticallySyncScene(true);
}

// Detaches from both clients before the members are destroyed, so a callback during their shutdown
// cannot reach a half-destroyed session.
OnlineSession::~OnlineSession() {
  m_rooms->removeListener(this);
  m_chat->setListener(nullptr);
}

// Makes the session available under two service types and hangs the pump on an object that
// survives scene loads. The pump keeps a plain pointer, so the session has to outlive it.
void OnlineSession::install(engine::World& world) {
  m_world = &world;
  world.setService<OnlineSession>(this);
  world.setService<RoomsGateway>(this);
  engine::GameObject& holder = world.createObject(std::string(kSessionObjectName));
  world.dontDestroyOnLoad(holder);
  holder.addComponent<SessionPump>().session = this;
}

OnlineSession* OnlineSession::of(const engine::World& world) { return world.service<OnlineSession>(); }

void OnlineSession::service() {
  m_rooms->service();
  m_chat->service();
}

// Keeps both connections serviced without letting messages through. Room delivery is paused for
// the call and then goes back to what m_resumeAfterLoad asks for: still paused during a match
// load, running otherwise. Chat messages collect in m_heldChat until onFrame hands them out.
void OnlineSession::keepAlive() {
  m_rooms->setDeliveryPaused(true);
  m_rooms->service();
  m_rooms->setDeliveryPaused(m_resumeAfterLoad);
  bool held = m_holdChat;
  m_holdChat = true;
  m_chat->service();
  m_holdChat = held;
}

void OnlineSession::onFrame() {
  // the player left the match scene while its connection was being brought back: that is leaving
  if (m_rejoin && m_world && !m_world->sceneLoadPending() &&
      m_world->activeSceneIndex() != m_settings.matchScene) {
    m_rejoin.reset();
    if (m_rooms->isConnected() && !m_rooms->inRoom()) {
      m_rooms->joinLobby(std::string(kLobbyName));
      setPhase(SessionPhase::Connecting);
    } else if (!m_rooms->inRoom()) {
      m_rooms->disconnect();
      setPhase(SessionPhase::Offline);
    }
  }
  tryRejoin();
  tendQuickMatch();
  if (m_resumeAfterLoad && m_world && !m_world->sceneLoadPending()) {
    // the match scene has started: its behaviours listen now
    m_resumeAfterLoad = false;
    m_rooms->setDeliveryPaused(false);
    if (m_phase == SessionPhase::MatchLoading) setPhase(SessionPhase::Match);
  }
  // a message kept for the menu (a lost connection) once the menu is there to show it
  if (!m_pendingMenuMessage.empty() && m_world && !m_world->sceneLoadPending() &&
      m_world->activeSceneIndex() == m_settings.menuScene && MenuController::instance)
    menuMessage(takePendingMenuMessage());
  if (!m_resumeAfterLoad && !m_heldChat.empty()) {
    auto held = std::move(m_heldChat);
    m_heldChat.clear();
    for (auto& h : held) chatMessages(h.channel, h.senders, h.messages);
  }
  // A match scene left by any way (the menu button included) leaves the room, so the
  // networked dice and tokens never outlive their match.
  if (m_phase == SessionPhase::Match && m_world && !m_world->sceneLoadPending() &&
      m_world->activeSceneIndex() != m_settings.matchScene && inRoom())
    leaveRoom();
  service();
}

// ----- the menu side

void OnlineSession::connect(const std::string& name) { open(name, true); }

void OnlineSession::open(const std::string& name, bool reportFailure) {
  if (m_rooms->state() != net::ClientState::Disconnected) {
    m_reportConnectFailure = m_reportConnectFailure || reportFailure;
    return;
  }
  m_reportConnectFailure = reportFailure;
  m_nickName = name;
  m_rooms->setNickName(name);
  if (openWithCredential()) setPhase(SessionPhase::Connecting);
}

bool OnlineSession::openWithCredential() {
  // a device without one yet is issued its identity in the Welcome, and keeps it for good
  const Credential stored = m_records->credential();
  return stored.empty() ? m_rooms->connect() : m_rooms->connect(stored.userId, stored.token);
}

// A connection nobody asked for just now (the menu's sign-in) fails quietly: offline play
// must not greet every start with a message about a server.
void OnlineSession::connect() { open(PlayerPrefs::getString(keys::userName), false); }

void OnlineSession::connectForPlayer() { open(PlayerPrefs::getString(keys::userName), true); }

// The flag makes no difference; both forms leave in the same way.
bool OnlineSession::leaveRoom(bool) { return leaveRoom(); }

void OnlineSession::loadSceneForRoom(int buildIndex) {
  // Other scenes are ignored, since the match scene is the one loaded through the room.
  if (buildIndex == m_settings.matchScene) startMatch();
}

namespace {
net::RoomOptions roomOptions(int players) {
  net::RoomOptions options;
  // a room made by code is found by its code alone (a quick match's by a name only its players
  // are told): no lobby list hands it out
  options.isVisible = false;
  options.isOpen = true;
  options.maxPlayers = static_cast<std::uint32_t>(players);
  options.customRoomProperties = initialRoomProperties();
  return options;
}
}  // namespace

bool OnlineSession::createRoom(int roomCode, int players) {
  if (!inLobby()) {
    menuMessage(std::string(text::kNotConnected));
    return false;
  }
  if (players < 2 || players > kMaxOnlinePlayers) return false;
  cancelQuickMatch();
  m_requestedRoom = std::to_string(roomCode);
  m_leaveOnEntry = false;
  m_roomStake = kRoomStake;
  if (!m_rooms->joinOrCreateRoom(m_requestedRoom, roomOptions(players))) return false;
  setPhase(SessionPhase::EnteringRoom);
  return true;
}

bool OnlineSession::joinRoom(std::string_view typedCode) {
  std::string_view code = trimmed(typedCode);
  if (code.empty()) {
    menuMessage(std::string(text::kEmptyCode));
    return false;
  }
  if (!isFourDigitCode(code)) {
    menuMessage(std::string(text::kBadCode));
    return false;
  }
  if (!inLobby()) {
    menuMessage(std::string(text::kNotConnected));
    return false;
  }
  cancelQuickMatch();
  m_requestedRoom = std::string(code);
  m_leaveOnEntry = false;
  m_roomStake = kRoomStake;
  if (!m_rooms->joinRoom(m_requestedRoom)) return false;
  setPhase(SessionPhase::EnteringRoom);
  return true;
}

bool OnlineSession::mayStartMatch() const {
  if (!inRoom() || !m_rooms->isMasterClient() || m_phase != SessionPhase::Waiting) return false;
  const int players = playersInRoom();
  if (players < 2) return false;
  return players >= roomSize() || (roomSize() == 4 && players == 3 && secondsUntilStartWithThree() == 0);
}

int OnlineSession::secondsUntilStartWithThree() const {
  if (!m_threeInSince) return static_cast<int>(kStartWithThreeAfterSeconds);
  return std::max(0, static_cast<int>(std::ceil(kStartWithThreeAfterSeconds - (now() - *m_threeInSince))));
}

bool OnlineSession::startMatch() {
  if (!inRoom() || !m_rooms->isMasterClient() || m_phase != SessionPhase::Waiting) return false;
  if (!mayStartMatch()) {
    const int players = playersInRoom();
    if (roomSize() <= 2)
      menuMessage(std::string(text::kNeedTwoPlayers));
    else if (roomSize() == 4 && players == 3)
      menuMessage(text::startWithThreeIn(secondsUntilStartWithThree()));
    else
      menuMessage(text::waitForMorePlayers(roomSize() - players));
    return false;
  }
  // the server closes the room, seats everyone and referees the match from here on
  if (!m_rooms->startMatch()) return false;
  return m_rooms->loadLevel(m_settings.matchScene);
}

// ----- quick matches with strangers

bool OnlineSession::findQuickMatch(int stake, int players) {
  if (!inLobby() || m_phase != SessionPhase::Lobby) {
    menuMessage(std::string(text::kNotConnected));
    return false;
  }
  if (!m_rooms->quickMatch(stake, players)) return false;
  m_quick = QuickMatch{stake, players, now(), {}, {}};
  setPhase(SessionPhase::Searching);
  return true;
}

void OnlineSession::cancelQuickMatch() {
  if (!m_quick) return;
  const bool inItsRoom = !m_quick->room.empty() && inRoom();
  m_quick.reset();
  if (isConnected()) m_rooms->cancelQuickMatch();
  if (inItsRoom && m_phase == SessionPhase::Waiting) {
    leaveRoom();
    return;
  }
  if (m_phase == SessionPhase::Searching) setPhase(SessionPhase::Lobby);
  if (m_phase == SessionPhase::EnteringRoom) m_leaveOnEntry = true;
}

double OnlineSession::quickMatchSeconds() const { return m_quick ? now() - m_quick->askedAt : 0; }

void OnlineSession::onQuickMatchFound(const ::ludo::wire::rooms::QuickMatchFound& found) {
  // only what this phone asked for and still waits for: a stake it did not choose is never played
  if (!m_quick || !m_quick->room.empty() || m_phase != SessionPhase::Searching ||
      static_cast<int>(found.stake) != m_quick->stake || static_cast<int>(found.players) != m_quick->players)
    return;
  m_quick->room = found.room;
  m_requestedRoom = found.room;
  m_leaveOnEntry = false;
  m_roomStake = m_quick->stake;
  // each partner holds a place for the others, so nobody else can take one
  if (!m_rooms->joinOrCreateRoom(found.room, roomOptions(m_quick->players), found.users)) return;
  setPhase(SessionPhase::EnteringRoom);
}

void OnlineSession::tendQuickMatch() {
  if (!m_quick || m_quick->room.empty() || m_phase != SessionPhase::Waiting || !inRoom()) return;
  // the first partner in starts the match the moment the room is full
  if (mayStartMatch()) {
    startMatch();
    return;
  }
  // a partner that gave up on the way (or a starter that never starts) leaves the others waiting:
  // they look again
  if (std::chrono::steady_clock::now() - m_quick->enteredAt < kQuickRoomFillTime) return;
  if (m_world) m_world->log("online: the quick match's room did not fill; looking again");
  m_quick->room.clear();
  leaveRoom();  // the search goes on from the lobby (onJoinedLobby)
}

// The quit is settled first, while m_phase still shows the match; after setPhase(Leaving) it could
// no longer be told from leaving a waiting room.
bool OnlineSession::leaveRoom() {
  if (!inRoom()) return false;
  // walking out of an undecided match is quitting it
  if (m_phase == SessionPhase::Match || m_phase == SessionPhase::MatchLoading) settleQuit();
  if (!m_rooms->leaveRoom()) return false;
  setPhase(SessionPhase::Leaving);
  return true;
}

void OnlineSession::disconnect() {
  m_rooms->disconnect();
  m_chat->disconnect();
}

// ----- what the match side reads

bool OnlineSession::isConnected() const { return m_rooms->isConnected(); }
bool OnlineSession::inLobby() const { return m_rooms->inLobby(); }
bool OnlineSession::inRoom() const { return m_rooms->inRoom(); }

std::string OnlineSession::otherUserId() const {
  const net::Room* room = m_rooms->currentRoom();
  if (!room) return {};
  const net::Value* stored = room->property(m_seat == OnlineSeat::Green ? kFirstUserIdKey : kSecondUserIdKey);
  if (roomSize() == 2 && stored && stored->isString() && !stored->asString().empty())
    return stored->asString();
  for (const net::Player& p : room->players())
    if (p.actor != m_rooms->localActor()) return p.nickName;
  return {};
}

std::string OnlineSession::nameOf(const std::string& userId) const {
  if (userId == m_userId) return m_nickName;
  if (const net::Room* room = m_rooms->currentRoom())
    for (const net::Player& p : room->players())
      if (p.userId == userId && !p.nickName.empty()) return p.nickName;
  // a player away from the match is in its seats still
  if (!m_matchUpdates.empty())
    for (const auto& seat : m_matchUpdates.back().state.seats)
      if (seat.userId == userId && !seat.nickName.empty()) return seat.nickName;
  return userId;
}

std::string OnlineSession::roomName() const {
  const net::Room* room = m_rooms->currentRoom();
  return room ? room->name() : std::string();
}

int OnlineSession::playersInRoom() const {
  const net::Room* room = m_rooms->currentRoom();
  return room ? room->playerCount() : 0;
}

int OnlineSession::roomSize() const {
  const net::Room* room = m_rooms->currentRoom();
  return room ? std::clamp(room->maxPlayers(), 2, kMaxOnlinePlayers) : 0;
}

std::vector<std::string> OnlineSession::userIdsInRoom() const {
  std::vector<std::string> ids;
  if (const net::Room* room = m_rooms->currentRoom())
    for (const net::Player& p : room->players()) ids.push_back(p.userId);
  return ids;
}

int OnlineSession::entryOrder() const {
  const net::Room* room = m_rooms->currentRoom();
  if (!room) return 0;
  const auto& players = room->players();
  for (size_t i = 0; i < players.size(); ++i)
    if (players[i].actor == m_rooms->localActor()) return static_cast<int>(i) + 1;
  return 0;
}

bool OnlineSession::isRoomCreator() const { return m_rooms->inRoom() && m_rooms->isMasterClient(); }

bool OnlineSession::sendChat(const std::string& message) {
  // Until chatSubscribed has confirmed the room's channel, messages are refused and not queued.
  if (!m_chatSubscribed || m_chatChannel.empty()) return false;
  return m_chat->publish(m_chatChannel, message);
}

void OnlineSession::addRoomsListener(net::RoomsListener* listener) { m_rooms->addListener(listener); }
void OnlineSession::removeRoomsListener(net::RoomsListener* listener) { m_rooms->removeListener(listener); }

void OnlineSession::addChatListener(net::ChatListener* listener) {
  // Adding a listener twice has no effect, so it is not called twice and one removal is enough.
  if (std::find(m_chatListeners.begin(), m_chatListeners.end(), listener) == m_chatListeners.end())
    m_chatListeners.push_back(listener);
}
void OnlineSession::removeChatListener(net::ChatListener* listener) { std::erase(m_chatListeners, listener); }

void OnlineSession::addSessionListener(SessionListener* listener) {
  if (std::find(m_sessionListeners.begin(), m_sessionListeners.end(), listener) == m_sessionListeners.end())
    m_sessionListeners.push_back(listener);
}
void OnlineSession::removeSessionListener(SessionListener* listener) {
  std::erase(m_sessionListeners, listener);
}

// Empties the stored message as it returns it, so it is shown once.
std::string OnlineSession::takePendingMenuMessage() { return std::exchange(m_pendingMenuMessage, {}); }

// ----- rooms callbacks

void OnlineSession::onConnectedToMaster() {
  // also after leaving a room: back to the lobby, where rooms are made and joined; after a drop
  // mid-match, straight back into the match's room; with a match under way left by an earlier
  // run (killed, or closed while its connection was down), back into that one
  m_userId = m_rooms->userId();
  m_freshIdentityAsked = false;
  const Credential stored = m_records->credential();
  if (stored.userId != m_userId || stored.token != m_rooms->token())
    m_records->keepCredential({m_userId, m_rooms->token()});
  if (m_chat->state() == net::ChatState::Disconnected) {
    // chat lives beside the rooms service this connection reached
    std::size_t at = m_rooms->addressIndex();
    const ServerAddress& reached = at == 0 ? m_settings.server : m_settings.moreServers.at(at - 1);
    m_chat->setAddress({reached.host, reached.chatPort});
    m_chat->connect(m_userId, m_rooms->token());
  }
  if (m_asking) {
    askHowItEnded();
    return;
  }
  if (m_rejoin) {
    m_rooms->joinRoom(m_matchRoom);
    return;
  }
  if (std::optional<PendingMatch> pending = m_records->pendingMatch(); pending && !m_resuming) {
    m_resuming = *pending;
    setPhase(SessionPhase::Reconnecting);
    notice(std::string(text::kBackToMatch));
    m_rooms->joinRoom(pending->room);
    return;
  }
  m_rooms->joinLobby(std::string(kLobbyName));
}

void OnlineSession::onJoinedLobby() {
  setPhase(SessionPhase::Lobby);
  // back from a quick match's room that did not fill: the search goes on
  if (m_quick && m_quick->room.empty() && m_rooms->quickMatch(m_quick->stake, m_quick->players))
    setPhase(SessionPhase::Searching);
}

bool OnlineSession::enteredMatchRoom(const std::string& matchId) {
  const net::Room* room = m_rooms->currentRoom();
  const net::Value* id = room ? room->property(kMatchIdKey) : nullptr;
  const bool named = id && id->isString();
  if (named && id->asString() == matchId) return true;
  // dropped before the server's name of the match had arrived: the server let it back in
  if (named && matchId.empty() && m_rejoin) {
    m_matchId = id->asString();
    return true;
  }
  // a room of that name that is not the match's (it ended and the name was taken again)
  shutOut();
  m_rooms->leaveRoom();  // how it ended is asked back on the master side
  return false;
}

void OnlineSession::shutOut() {
  // a match of an earlier run is settled afresh, by what the server says
  if (m_resuming) m_ledger = CoinLedger(m_resuming->stake);
  m_asking =
      m_rejoin ? PendingMatch{m_matchId, m_matchRoom, seatNumber(m_seat), m_ledger.stake()} : *m_resuming;
  m_rejoin.reset();
  m_resuming.reset();
}

void OnlineSession::resumeOnMenu() {
  // a game started again while its match went on: its seat, then the match scene, which lays
  // the board out from the server's whole match (it follows the room's entry)
  const PendingMatch match = *std::exchange(m_resuming, std::nullopt);
  m_matchUpdates.clear();
  m_seat = seatFromNumber(match.seat);
  OnlineMatch::seat = colourOfSeatNumber(match.seat);
  m_roomStake = match.stake.perPlayer;
  m_chatChannel = roomName();
  m_chatSubscribed = false;
  if (m_chat->canChat()) m_chat->subscribe({m_chatChannel}, 0);
  beginMatch();
  m_matchId = match.matchId;
  m_matchRecorded = true;
  m_resumedMatch = true;
  setPhase(SessionPhase::MatchLoading);
  notice(std::string(text::kBackInMatch));
  m_rooms->setDeliveryPaused(true);
  m_resumeAfterLoad = true;
  if (m_world) m_world->loadScene(m_settings.matchScene);
}

void OnlineSession::onJoinedRoom() {
  if (m_resuming) {
    if (enteredMatchRoom(m_resuming->matchId)) resumeOnMenu();
    return;
  }
  if (m_rejoin) {
    if (!enteredMatchRoom(m_matchId)) return;
    // back in the seat the server held: the match scene stays, the server sends its whole match
    m_rejoin.reset();
    m_chatChannel = roomName();
    m_chatSubscribed = false;
    if (m_chat->canChat()) m_chat->subscribe({m_chatChannel}, 0);
    setPhase(SessionPhase::Match);
    notice(std::string(text::kBackInMatch));
    forEachSessionListener([](SessionListener& l) { l.onRejoined(); });
    return;
  }
  if (std::exchange(m_leaveOnEntry, false)) {
    // the panel that asked for this room was closed while it was being entered
    m_rooms->leaveRoom();
    setPhase(SessionPhase::Leaving);
    return;
  }
  m_matchUpdates.clear();
  m_threeInSince.reset();
  if (m_quick) m_quick->enteredAt = std::chrono::steady_clock::now();
  claimSeat();
  noteRoomCount();
  // a friend's room entered by its code is offered again next time
  if (!m_quick && !m_rooms->isMasterClient() && isFourDigitCode(roomName()))
    PlayerPrefs::setInt(keys::lastRoomCode, std::stoi(roomName()));
  m_chatChannel = roomName();
  m_chatSubscribed = false;
  if (m_chat->canChat()) m_chat->subscribe({m_chatChannel}, 0);
  setPhase(SessionPhase::Waiting);
}

void OnlineSession::claimSeat() {
  // By order of entering: Blue, Green, Yellow, Red; each writes its name under its order.
  const int order = entryOrder();
  m_seat = seatForEntryOrder(order);
  OnlineMatch::seat = colourOfSeatNumber(seatNumber(m_seat));
  MatchConfig::mode = GameMode::Online;
  if (m_seat == OnlineSeat::None) return;
  m_rooms->setRoomProperties({{property::kUserIdByEntering[order - 1], m_nickName}});
}

void OnlineSession::noteRoomCount() {
  // a room of four counts how long three have waited for the fourth
  const bool threeOfFour = roomSize() == 4 && playersInRoom() == 3;
  if (!threeOfFour)
    m_threeInSince.reset();
  else if (!m_threeInSince)
    m_threeInSince = now();
}

void OnlineSession::onJoinRoomFailed(net::ErrorCode code, const std::string& message) {
  if (m_rejoin || m_resuming) {
    // the seat is gone (the grace ran out, the match is over, or the server lost the room)
    if (m_world) m_world->log("online: could not get back into the match: " + message);
    shutOut();
    askHowItEnded();
    return;
  }
  m_leaveOnEntry = false;
  if (m_quick && !m_quick->room.empty()) {
    // the partners' room could not be entered: look for others
    if (m_world) m_world->log("online: could not enter the quick match's room: " + message);
    m_quick->room.clear();
    setPhase(inLobby() ? SessionPhase::Lobby : SessionPhase::Connecting);
    if (inLobby())
      onJoinedLobby();
    else if (isConnected() && !inRoom())
      m_rooms->joinLobby(std::string(kLobbyName));
    return;
  }
  const std::string& room = m_requestedRoom;
  switch (code) {
    case net::ErrorCode::NoSuchRoom: menuMessage(text::noSuchRoom(room)); break;
    case net::ErrorCode::RoomFull: menuMessage(text::roomFull(room)); break;
    case net::ErrorCode::RoomClosed: menuMessage(text::roomClosed(room)); break;
    default: menuMessage(text::cannotEnter(room, message)); break;
  }
  setPhase(inLobby()       ? SessionPhase::Lobby
           : isConnected() ? SessionPhase::Connecting
                           : SessionPhase::Offline);
  if (isConnected() && !inLobby() && !inRoom()) m_rooms->joinLobby(std::string(kLobbyName));
}

// joinOrCreateRoom can fail on either half, and both end in the same message and phase.
void OnlineSession::onCreateRoomFailed(net::ErrorCode code, const std::string& message) {
  onJoinRoomFailed(code, message);
}

void OnlineSession::onLeftRoom() {
  // The channel name is needed here, so it is cleared afterwards.
  if (m_chatSubscribed && !m_chatChannel.empty()) m_chat->unsubscribe({m_chatChannel});
  m_chatSubscribed = false;
  m_chatChannel.clear();
  setPhase(SessionPhase::Leaving);  // the lobby follows (onConnectedToMaster)
}

void OnlineSession::onDisconnected(net::DisconnectCause cause) {
  SessionPhase was = m_phase;
  m_quick.reset();  // the server forgets a connection's search with it
  m_chatSubscribed = false;
  m_chatChannel.clear();
  m_chat->disconnect();
  m_rooms->setDeliveryPaused(false);
  m_resumeAfterLoad = false;
  if (cause == net::DisconnectCause::HelloRefused &&
      m_rooms->helloRefusal() == net::ErrorCode::BadCredential && !m_freshIdentityAsked) {
    // the server does not know this device's credential (it was started afresh, or forgot it):
    // a new identity, once; a match the old one played is then unknown to it, and void
    m_freshIdentityAsked = true;
    if (m_world) m_world->log("online: the server did not know this device; asking for a new identity");
    m_records->keepCredential({});
    if (m_rooms->connect() && !m_rejoin && !m_resuming) setPhase(SessionPhase::Connecting);
    return;
  }
  if (m_rejoin) return;  // an attempt to get back failed: the next one follows (tryRejoin)
  if (m_resuming || m_asking) {
    // lost again on the way back: the match stays recorded for the next connection
    m_resuming.reset();
    m_asking.reset();
    setPhase(SessionPhase::Offline);
    if (m_world) m_world->log("online: the connection dropped before the match under way was settled");
    return;
  }
  const bool midMatch = was == SessionPhase::Match || was == SessionPhase::MatchLoading;
  if (midMatch && !m_ledger.decided() && cause == net::DisconnectCause::ServerShutdown) {
    // the server is going away, and the match with it: nobody has lost it
    setPhase(SessionPhase::Offline);
    settleVoid();
    endMatchOnMenu(std::string(text::kMatchCancelled));
    return;
  }
  if (midMatch && !m_ledger.decided() && cause != net::DisconnectCause::ClientDisconnect &&
      cause != net::DisconnectCause::HelloRefused) {
    // a tunnel, a lift, a switch of network: the server keeps the seat for the grace period
    m_rejoin = Rejoin{now() + m_settings.graceSeconds, now(), 0.5, -1};
    setPhase(SessionPhase::Reconnecting);
    tryRejoin();
    return;
  }
  setPhase(SessionPhase::Offline);
  if (cause == net::DisconnectCause::ClientDisconnect) return;
  if (cause == net::DisconnectCause::HelloRefused) {
    menuMessage(text::refused(m_rooms->closeReason()));
    return;
  }
  if (was == SessionPhase::Connecting && cause == net::DisconnectCause::ConnectFailed) {
    if (m_reportConnectFailure) {
      menuMessage(text::unreachable(describeServers(m_settings)));
    } else if (m_world) {
      m_world->log("online: " + text::unreachable(describeServers(m_settings)) + ": " +
                   m_rooms->closeReason());
    }
    return;
  }
  if (was == SessionPhase::Match || was == SessionPhase::MatchLoading) {
    // let go of on purpose while undecided: the penalty, once
    settleQuit();
    endMatchOnMenu(std::string(text::kConnectionLost));
    return;
  }
  menuMessage(std::string(text::kConnectionLost));
}

void OnlineSession::onPlayerEnteredRoom(const net::Player& player) {
  auto away = m_away.find(player.userId);
  if (m_phase == SessionPhase::Match && away != m_away.end()) {
    // a player's connection came back into its seat
    m_away.erase(away);
    notice(roomSize() == 2 ? std::string(text::kOpponentBack) : text::playerBack(nameOf(player.userId)));
  }
  noteRoomCount();
  changed();
}

void OnlineSession::onPlayerLeftRoom(const net::Player& player) {
  if (m_phase == SessionPhase::Waiting) {
    // Before the match: everyone after the leaver moves up a place in the order of entering,
    // so the seats stay Blue, Green, Yellow, Red as the server will give them. Each writes its
    // own name under its new order; the first clears the place now empty.
    const int order = entryOrder();
    const OnlineSeat was = m_seat;
    m_seat = seatForEntryOrder(order);
    OnlineMatch::seat = colourOfSeatNumber(seatNumber(m_seat));
    PropertyMap changes;
    if (m_seat != was && order >= 1) changes.emplace(property::kUserIdByEntering[order - 1], m_nickName);
    if (order == 1 && playersInRoom() < kMaxOnlinePlayers)
      changes.emplace(property::kUserIdByEntering[playersInRoom()], std::string());
    if (!changes.empty()) m_rooms->setRoomProperties(changes);
    if (!m_quick)
      menuMessage(roomSize() == 2
                      ? std::string(text::kFriendLeftRoom)
                      : text::playerLeftRoom(player.nickName.empty() ? player.userId : player.nickName));
    noteRoomCount();
    changed();
    return;
  }
  const bool seated = matchSeatOf(player.userId) != nullptr;
  if ((m_phase == SessionPhase::Match || m_phase == SessionPhase::MatchLoading) && !m_ledger.decided() &&
      seated && !m_away.count(player.userId)) {
    OpponentAbsence& absence =
        m_away.emplace(player.userId, OpponentAbsence(m_settings.graceSeconds)).first->second;
    absence.left(now());
    const int seconds = absence.secondsLeft(now());
    notice(roomSize() == 2 ? text::opponentAway(seconds) : text::playerAway(nameOf(player.userId), seconds));
    double grace = m_settings.graceSeconds;
    forEachSessionListener([grace](SessionListener& l) { l.onOpponentAway(grace); });
  }
  changed();
}

void OnlineSession::onLevelLoad(int level) {
  if (level != m_settings.matchScene || !m_world) return;
  if (m_phase != SessionPhase::Waiting && m_phase != SessionPhase::EnteringRoom) return;
  m_quick.reset();  // found and started: from here it is a match like any other
  beginMatch();
  setPhase(SessionPhase::MatchLoading);
  recordMatchStart();  // when the server has named the match already
  // hold the room's messages until the match scene has started and listens
  m_rooms->setDeliveryPaused(true);
  m_resumeAfterLoad = true;
  m_world->loadScene(level);
}

void OnlineSession::onMatchUpdate(const ::ludo::wire::rooms::MatchUpdate& update) {
  m_matchUpdates.push_back(update);
  // the pot holds a stake for every seat the server gave out
  if (!m_ledger.decided() && static_cast<int>(update.state.seats.size()) != m_ledger.stake().players)
    m_ledger = CoinLedger(Stake{m_roomStake, static_cast<int>(update.state.seats.size())});
  if (update.event.kind == ::ludo::wire::MatchEventKind::Retired) {
    // a seat gone for good: nobody waits for it any more, and the match goes on without it
    for (const auto& seat : update.state.seats)
      if (seat.seat == update.event.seat && m_away.erase(seat.userId) > 0 &&
          update.state.phase != ::ludo::wire::MatchPhase::Over)
        notice(text::playerLeftMatch(nameOf(seat.userId)));
  }
  recordMatchStart();
  settleOnServerResult(update);
  forEachSessionListener([&](SessionListener& l) { l.onMatchUpdate(update); });
}

void OnlineSession::onMatchOutcome(const std::string& matchId,
                                   const std::optional<::ludo::wire::rooms::MatchRecord>& record) {
  if (!m_asking || matchId != m_asking->matchId) return;
  m_asking.reset();
  if (record && !record->cancelled) {
    // it was played out while this phone was away: staying away is no way out of a loss
    const bool won = record->place == 1;
    settleResult(won);
    endMatchOnMenu(text::endedWhileAway(won));
  } else {
    // cancelled by the server, or unknown to it (started afresh since): nobody pays
    settleVoid();
    endMatchOnMenu(std::string(text::kMatchCancelled));
  }
  if (m_rooms->isConnected() && !m_rooms->inRoom()) {
    m_rooms->joinLobby(std::string(kLobbyName));
    setPhase(SessionPhase::Connecting);
  }
}

void OnlineSession::askHowItEnded() {
  if (!m_asking) return;
  // without the match's name the server cannot be asked: it knows nothing we could settle by
  if (m_asking->matchId.empty() || !m_rooms->askMatchOutcome(m_asking->matchId))
    onMatchOutcome(m_asking->matchId, std::nullopt);
}

void OnlineSession::onServerError(const net::ServerError& error) {
  if (error.requestOp == ::ludo::wire::Op::QuickMatch && m_quick) {
    // a stake or size this server does not pair: nothing is looked for
    m_quick.reset();
    if (m_phase == SessionPhase::Searching) setPhase(SessionPhase::Lobby);
    menuMessage(text::refused(error.message));
    return;
  }
  if (error.requestOp == ::ludo::wire::Op::AskMatchOutcome && m_asking) {
    // the server cannot look it up now: the match stays recorded for the next connection
    if (m_world) m_world->log("online: the server could not say how the match ended: " + error.message);
    m_asking.reset();
    endMatchOnMenu(std::string(text::kMatchUnsettled));
    m_rooms->joinLobby(std::string(kLobbyName));
    setPhase(SessionPhase::Connecting);
    return;
  }
  if (error.requestOp == ::ludo::wire::Op::StartMatch) {
    // the match cannot start without the server's referee: nothing is played, nothing is paid
    notice(text::refused(error.message));
    if (m_world) m_world->log("online: the server did not start the match: " + error.message);
  }
}

// ----- a match whose connection dropped

void OnlineSession::tryRejoin() {
  if (!m_rejoin) return;
  const double t = now();
  if (t >= m_rejoin->deadline) {
    giveUpRejoin();
    return;
  }
  const int left = static_cast<int>(std::ceil(m_rejoin->deadline - t));
  if (left != m_rejoin->shownSeconds) {
    m_rejoin->shownSeconds = left;
    notice(text::reconnecting(left));
  }
  if (m_rooms->state() != net::ClientState::Disconnected || t < m_rejoin->nextTry) return;
  // tried at once, then after 0.5, 1, 2 and every 4 s: a phone back in coverage gets in quickly
  // without hammering a server that is down
  m_rejoin->nextTry = t + m_rejoin->backoff;
  m_rejoin->backoff = std::min(m_rejoin->backoff * 2, 4.0);
  openWithCredential();
}

void OnlineSession::giveUpRejoin() {
  // connected already: the answer to the way back in is on its way, and settles the match
  if (m_rooms->isConnected()) return;
  // the server never answered within the grace: whether it lost the match or this phone's
  // network was down, only the server can say; the match stays recorded until it does
  m_rejoin.reset();
  m_rooms->disconnect();
  setPhase(SessionPhase::Offline);
  endMatchOnMenu(std::string(text::kMatchUnsettled));
}

void OnlineSession::endMatchOnMenu(const std::string& text) {
  notice(text);
  forEachSessionListener([&text](SessionListener& l) { l.onConnectionLost(text); });
  if (!m_world) return;
  if (!m_world->sceneLoadPending() && m_world->activeSceneIndex() == m_settings.menuScene) {
    menuMessage(text);
    return;
  }
  // the menu shows it again once it has loaded
  m_pendingMenuMessage = text;
  m_world->loadScene(m_settings.menuScene);
}

// ----- the match's coins and the other player's absence

void OnlineSession::beginMatch() {
  // every match starts clean, however the last one ended
  ++m_matchNumber;
  m_matchRoom = roomName();
  m_matchId.clear();
  m_matchRecorded = false;
  m_resumedMatch = false;
  m_rejoin.reset();
  const int seats =
      m_matchUpdates.empty() ? playersInRoom() : static_cast<int>(m_matchUpdates.back().state.seats.size());
  m_ledger = CoinLedger(Stake{m_roomStake, std::clamp(seats, 2, kMaxOnlinePlayers)});
  m_away.clear();
  m_forfeitAnnounced = false;
  // the shared match values a previous match may have left behind: the announced player
  // count, the move under way, and the end-of-match flag that would make quitting free
  OnlineMatch::tokenName.reset();
  OnlineMatch::stepsLeft = OnlineMatch::otherStepsLeft = OnlineMatch::playerCount = 0;
  OnlineMatch::walkingToken.reset();
  OnlineMatch::otherWalkingToken.reset();
  OnlineMatch::roll = 1;
  MatchProgress::mainPlayerWon = false;
  MatchProgress::stepsLeft = 0;
  MatchConfig::mode = GameMode::Online;
  Identity::userId = m_nickName;
  Identity::otherUserId = otherUserId();
}

void OnlineSession::recordMatchStart() {
  if (m_matchRecorded || (m_phase != SessionPhase::Match && m_phase != SessionPhase::MatchLoading)) return;
  const net::Room* room = m_rooms->currentRoom();
  const net::Value* id = room ? room->property(kMatchIdKey) : nullptr;
  if (!id || !id->isString()) return;
  // kept from now until its coins are settled, so a kill cannot walk away from it
  m_matchId = id->asString();
  m_matchRecorded = true;
  m_records->recordMatch({m_matchId, roomName(), seatNumber(m_seat), m_ledger.stake()});
}

int OnlineSession::settleResult(bool won) {
  if (m_ledger.decided()) return 0;
  int change = m_ledger.settleResult(won);
  m_records->settle(change);
  return change;
}

int OnlineSession::settleQuit() {
  if (m_matchNumber == 0 || m_ledger.decided()) return 0;  // no match was ever loaded, or paid
  int change = m_ledger.settleQuit();
  m_records->settle(change);
  return change;
}

void OnlineSession::settleVoid() {
  if (m_ledger.settleVoid()) m_records->settle(0);
}

int OnlineSession::opponentSecondsLeft() const {
  int longest = 0;
  for (const auto& [userId, absence] : m_away) longest = std::max(longest, absence.secondsLeft(now()));
  return longest;
}

int OnlineSession::secondsAwayLeft(const std::string& userId) const {
  auto it = m_away.find(userId);
  return it == m_away.end() ? 0 : it->second.secondsLeft(now());
}

const ::ludo::wire::rooms::MatchSeat* OnlineSession::matchSeatOf(const std::string& userId) const {
  if (m_matchUpdates.empty()) return nullptr;
  for (const auto& seat : m_matchUpdates.back().state.seats)
    if (seat.userId == userId) return &seat;
  return nullptr;
}

// The one time source for m_absence; mixing in another clock would make the seconds left
// meaningless. Without a world it stays at 0.
double OnlineSession::now() const { return m_world ? m_world->clock().unscaledTime : 0.0; }

void OnlineSession::settleOnServerResult(const ::ludo::wire::rooms::MatchUpdate& update) {
  using ::ludo::wire::MatchEventKind;
  using ::ludo::wire::RetireReason;
  if (update.state.phase != ::ludo::wire::MatchPhase::Over || m_ledger.decided()) return;
  if (m_phase != SessionPhase::Match && m_phase != SessionPhase::MatchLoading) return;
  // the server's places decide; the coins go at once, before the board has shown the last move
  const int own = seatNumber(m_seat);
  const bool won = !update.state.places.empty() && update.state.places.front() == own;
  if (won && update.event.kind == MatchEventKind::Retired && update.event.seat != own &&
      update.event.reason == RetireReason::Left && !std::exchange(m_forfeitAnnounced, true)) {
    notice(std::string(text::kOpponentForfeited));
    forEachSessionListener([](SessionListener& l) { l.onOpponentForfeited(); });
  }
  settleResult(won);
}

void OnlineSession::onApplicationQuit() {
  // quitting the game is leaving on purpose, also while the connection is being brought back
  if (m_phase == SessionPhase::Match || m_phase == SessionPhase::MatchLoading || m_rejoin) settleQuit();
}

// ----- chat callbacks

void OnlineSession::chatConnected() {
  // The other half of the subscription in onJoinedRoom: whichever of room and chat is ready last
  // subscribes. It also restores the channel after chat alone has reconnected.
  if (inRoom() && !m_chatChannel.empty() && !m_chatSubscribed) m_chat->subscribe({m_chatChannel}, 0);
  for (auto* l : std::vector(m_chatListeners)) l->onConnected();
}

void OnlineSession::chatSubscribed(const net::StringList& channels) {
  // The name is compared because a late confirmation for a previous room must not open sendChat
  // for this one.
  if (std::find(channels.begin(), channels.end(), m_chatChannel) != channels.end()) m_chatSubscribed = true;
  for (auto* l : std::vector(m_chatListeners)) l->onSubscribed(channels);
}

void OnlineSession::chatMessages(const std::string& channel, const net::StringList& senders,
                                 const net::StringList& messages) {
  // Held messages keep their channel and senders, so onFrame can pass them through this same
  // method later.
  if (m_holdChat || m_resumeAfterLoad) {
    m_heldChat.push_back({channel, senders, messages});
    return;
  }
  for (auto* l : std::vector(m_chatListeners)) l->onGetMessages(channel, senders, messages);
}

void OnlineSession::chatDisconnected(net::DisconnectCause cause) {
  // m_chatChannel is kept, as chatConnected needs it to subscribe again.
  m_chatSubscribed = false;
  for (auto* l : std::vector(m_chatListeners)) l->onDisconnected(cause);
}

// ----- helpers

void OnlineSession::setPhase(SessionPhase phase) {
  // Setting the same phase again is silent, so callers may do it freely: leaveRoom and onLeftRoom
  // both set Leaving, and listeners hear of it once.
  if (m_phase == phase) return;
  m_phase = phase;
  changed();
}

void OnlineSession::changed() {
  forEachSessionListener([](SessionListener& l) { l.onSessionChanged(); });
}

// Goes to the log, the menu and the session listeners, and stays readable as the last notice. The
// menu callback may be unset.
void OnlineSession::menuMessage(const std::string& message) {
  m_lastNotice = message;
  if (m_world) m_world->log("online: " + message);
  if (m_showMenuMessage) m_showMenuMessage(message);
  forEachSessionListener([&message](SessionListener& l) { l.onMenuMessage(message); });
}

// The counterpart for the board during a match; session listeners are not called, so callers tell
// them separately.
void OnlineSession::notice(const std::string& message) {
  m_lastNotice = message;
  if (m_world) m_world->log("online: " + message);
  if (m_showBoardNotice) m_showBoardNotice(message);
}

}  // namespace game::online
