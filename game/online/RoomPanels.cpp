#include "game/online/RoomPanels.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/online/OnlineSession.h"
#include "game/online/OnlineTexts.h"
#include "game/online/match/MatchResult.h"

namespace game::online {

OnlineSession* RoomPanels::session() const { return OnlineSession::of(world()); }

std::string creatorWaitingLine(int players, int roomSize, int secondsUntilThreeMayStart) {
  if (roomSize <= 2) return players >= 2 ? kFriendCanStart : kWaitingForFriend;
  if (players >= roomSize) return kEveryoneCanStart;
  if (roomSize == 4 && players == 3)
    return secondsUntilThreeMayStart > 0 ? text::startWithThreeIn(secondsUntilThreeMayStart) : kThreeMayStart;
  return kWaitingForPlayers;
}

std::string joinerWaitingLine(int players, int roomSize) {
  if (roomSize <= 2) return kWaitingForCreator;
  return players >= roomSize ? kWaitingForStart : kWaitingForPlayers;
}

namespace {
// A button that cannot be pressed looks greyed.
void setPressable(engine::Button& button, bool on) {
  if (button.interactable == on) return;
  button.interactable = on;
  if (auto* image = button.gameObject().getComponent<engine::Image>())
    image->color = on ? engine::Color{1, 1, 1, 1} : engine::Color{0.6f, 0.6f, 0.6f, 1};
}
}  // namespace

void RoomPanels::onEnable() {
  // the room buttons work once there is a session to make rooms with
  bool online = session() != nullptr;
  for (const auto& b : {joinButton, createButton, playNowButton})
    if (engine::Button* button = b.get()) setPressable(*button, online);
  if (engine::GameObject* note = offlineNote.get()) note->setActive(!online);
  // the last friend's room is ready to join again
  int last = PlayerPrefs::getInt(keys::lastRoomCode);
  if (engine::InputField* field = codeField.get(); field && field->text().empty() && last > 0)
    field->setText(std::to_string(last));
  refresh();
}

void RoomPanels::onDisable() {
  // Closing the panel while waiting in a room leaves it: nobody is left waiting for a phone
  // whose player has gone elsewhere. The match scene's load takes the panel down too, but the
  // session is loading the match by then.
  OnlineSession* s = session();
  if (!s) return;
  if (s->phase() == SessionPhase::EnteringRoom) s->leaveRoomOnEntry();
  if (s->inRoom() && s->phase() == SessionPhase::Waiting) s->leaveRoom();
}

void RoomPanels::update() { refresh(); }

void RoomPanels::refresh() {
  OnlineSession* s = session();
  auto set = [](const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get(); t && t->text != text) t->text = text;
  };
  // the size chosen stands out; the others wait greyed until pressed
  for (int i = 0; i < 3; ++i)
    if (engine::Button* b = sizeButtons[i].get())
      if (auto* image = b->gameObject().getComponent<engine::Image>())
        image->color = i + 2 == roomSize ? engine::Color{1, 1, 1, 1} : engine::Color{0.6f, 0.6f, 0.6f, 1};
  set(stakeText, stakePerPlayerLine(Stake{kRoomStake, roomSize}));
  // a quick match's room is the quick match panel's to show
  bool inRoom = s && s->inRoom() && !s->inQuickMatch() &&
                (s->phase() == SessionPhase::Waiting || s->phase() == SessionPhase::MatchLoading);
  bool creator = inRoom && s->isRoomCreator();
  auto show = [](const engine::Ref<engine::GameObject>& panel, bool on) {
    if (engine::GameObject* p = panel.get(); p && p->activeSelf() != on) p->setActive(on);
  };
  show(createPanel, !inRoom);
  show(createdPanel, inRoom && creator);
  show(joinedPanel, inRoom && !creator);
  if (!inRoom) return;
  // everyone in the room, the one reading it too: a creator alone reads 1, not 0
  std::string count = kPlayersInGamePrefix + std::to_string(s->playersInRoom());
  set(creator ? createdCode : joinedCode, s->roomName());
  set(creator ? createdCount : joinedCount, count);
  set(creator ? createdStake : joinedStake, stakePerPlayerLine(Stake{kRoomStake, s->roomSize()}));
  set(createdWaiting, creatorWaitingLine(s->playersInRoom(), s->roomSize(), s->secondsUntilStartWithThree()));
  set(joinedWaiting, joinerWaitingLine(s->playersInRoom(), s->roomSize()));
  if (engine::Button* start = startButton.get()) setPressable(*start, s->mayStartMatch());
}

void RoomPanels::chooseSize(int players) {
  if (players >= 2 && players <= kMaxOnlinePlayers) roomSize = players;
  refresh();
}

void RoomPanels::createRoom() {
  if (OnlineSession* s = session()) s->createRoom(MatchConfig::offeredRoomCode, roomSize);
}

void RoomPanels::joinRoom() {
  OnlineSession* s = session();
  engine::InputField* field = codeField.get();
  if (s) s->joinRoom(field ? field->text() : std::string());
}

void RoomPanels::startMatch() {
  if (OnlineSession* s = session()) s->startMatch();
}

void RoomPanels::leaveRoom() {
  if (OnlineSession* s = session()) s->leaveRoom();
}

void RoomPanels::exposeFields(engine::FieldSink& s) const {
  if (OnlineSession* session = OnlineSession::of(world())) {
    s.field("phase", phaseName(session->phase()));
    s.field("room", engine::FieldValue(session->roomName()));
    s.field("roomSize", roomSize);
  }
}

}  // namespace game::online
