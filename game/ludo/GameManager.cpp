// The turn controller: taking a roll, marking candidates, passing the turn,
// rolling for the computer and showing the current seat's dice.
#include "game/ludo/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/calculation.h"
#include "game/ludo/Seats.h"
#include "game/ludo/coinScript.h"
#include "game/ludo/onDsabledButton.h"
#include "game/ludo/star.h"

namespace game {

using namespace ludo;

// invoke finds methods by these strings, so a delayed call such as "AutoMave" must use exactly the
// spelling registered here.
GameManager::GameManager() {
  defineMethod("DicsvalueSet", &GameManager::DicsvalueSet);
  defineMethod("PlayerChange", &GameManager::PlayerChange);
  defineMethod("AutoMave", &GameManager::AutoMave);
  defineMethod("TapBot", &GameManager::TapBot);
  defineMethod("change", &GameManager::change);
  defineMethod("startMove", &GameManager::startMove);
  defineMethod("movef", &GameManager::movef);
  defineMethod("changeSpeed", &GameManager::changeSpeed);
  defineMethod("coinCut", &GameManager::coinCut);
  defineMethod("checkWinOnline", &GameManager::checkWinOnline);
  defineMethod("LeaveGame", &GameManager::LeaveGame);
}

void GameManager::start() {
  GameController = engine::Ref<GameManager>(this);
  speed = 0.025f;
  // the slider's value as it stands, without the floor a slider change applies
  distanceCover = (scrollbar ? scrollbar->value() : 0.0f) * 0.15f;
  wait = false;
}

// The argument order is the seat order: seat s is read back as upPlayerDics[s - 1].
void GameManager::setDiceObject(engine::GameObject* Dice1, engine::GameObject* Dice2,
                                engine::GameObject* Dice3, engine::GameObject* Dice4) {
  upPlayerDics = {Obj(Dice1), Obj(Dice2), Obj(Dice3), Obj(Dice4)};
}

bool GameManager::seatFinished(int seat) const {
  switch (seat) {
    case 1: return notPlayer_1;
    case 2: return notPlayer_2;
    case 3: return notPlayer_3;
    case 4: return notPlayer_4;
    default: return false;
  }
}

// Outside a computer match this is false for every seat, even with allSeatsByComputer set.
bool GameManager::isComputerSeat(int seat) const {
  return isComputerMatch() && (seat != mainSeat() || allSeatsByComputer);
}

engine::GameObject* GameManager::highlightOf(int seat) const {
  switch (seat) {
    case 1: return BlueBlink.get();
    case 2: return YellowBlink.get();
    case 3: return GreenBlink.get();
    case 4: return RedBlink.get();
    default: return nullptr;
  }
}

// Goes through the seat's own slot and not through a search by name. Null for a seat outside 1 to
// 4, or when the dice, its first child or the component is absent.
Dics* GameManager::diceBodyOf(int seat) const {
  if (seat < 1 || seat > 4) return nullptr;
  engine::GameObject* dice = upPlayerDics[seat - 1].get();
  engine::GameObject* body = dice ? dice->child(0) : nullptr;
  return body ? body->getComponent<Dics>() : nullptr;
}

// An index outside TargetPoint or an empty slot gives the zero vector, so callers can't tell it
// from a square at the origin.
engine::Vec3 GameManager::squarePosition(int square) const {
  if (square < 0 || square >= static_cast<int>(TargetPoint.size())) return {};
  engine::GameObject* point = TargetPoint[square].get();
  return point ? point->transform().position() : engine::Vec3{};
}

namespace {
Dics* activeDiceBody(const engine::World& world) {
  engine::GameObject* dice = world.find("Dice");
  engine::GameObject* body = dice ? dice->child(0) : nullptr;
  return body ? body->getComponent<Dics>() : nullptr;
}
}  // namespace

void GameManager::update() {
  const int seat = calculation::Player;
  // 1. the computer rolls its own dice once it is ready
  if (isComputerSeat(seat)) {
    if (Dics* body = activeDiceBody(world()); body && body->Button) {
      // Cleared before the delayed call is scheduled; otherwise each frame of the delay would
      // schedule another roll.
      body->Button = false;
      double delay = calculation::GameMode == "challange" ? world().random().range(0.5f, 1.0f) : 0.5;
      invoke("TapBot", delay);
    }
  }
  // 2. a finished seat loses its turn
  for (int s = 1; s <= 4; ++s)
    if (seatFinished(s) && calculation::Player == s) PlayerChange();
  // 3. the first turn of the match: show the current seat's dice
  const int now = calculation::Player;
  if (now >= 1 && now <= 4) {
    engine::GameObject* dice = upPlayerDics[now - 1].get();
    // A hidden dice counts as the first turn only while no roll is being played. The isInvoking
    // test keeps frames during the half second from stacking further calls.
    if (dice && !dice->activeSelf() && calculation::moveValue == 0 && !isInvoking("change"))
      invoke("change", 0.5);
  }
}

// Turns the rolled value into a move. It marks the tokens that may use it, then either passes the
// turn, schedules the only possible move, or leaves the choice to a tap or to AutoMoveBot.
void GameManager::DicsvalueSet() {
  if (wait) return;  // this seat's six is still being played
  for (star* s : world().findObjectsOfType<star>()) {
    s->Stay = true;
    s->UpPlayerToken();
  }
  // A working copy: movef takes one off for each square walked, and 0 means that no roll is in
  // play.
  calculation::moveValue = calculation::value;
  // Stays set until movef ends the walk and grants another roll, or until it turns out below that
  // no token can use the six.
  if (calculation::moveValue == 6) wait = true;
  const int seat = calculation::Player;
  if (Dics* body = diceBodyOf(seat)) body->Button = false;

  engine::GameObject* group = world().find(colourOfSeat(seat));
  std::vector<engine::GameObject*> tokens;
  if (group)
    for (auto& child : group->children())
      if (child->getComponent<coinScript>()) tokens.push_back(child.get());
  bool anyOut = false;
  for (auto* t : tokens) anyOut = anyOut || t->getComponent<coinScript>()->moveble;

  const int roll = calculation::moveValue;
  // For example, a 3 with all tokens in the yard ends the turn here, while a 6 goes on to the last
  // branch.
  if (!anyOut && roll != 6) {
    // nothing out and no six: the roll is wasted
    PlayerChange();
    calculation::DicsAwakeText = std::to_string(roll);
    calculation::moveValue = 0;
  } else if (anyOut) {
    std::vector<engine::GameObject*> candidates;
    for (auto* t : tokens) {
      const coinScript& c = *t->getComponent<coinScript>();
      // a six serves only tokens in the yard or on the track; a smaller roll
      // any token out with enough steps left
      bool can = roll == 6 ? c.moveToHome == 6 : (c.moveble && c.moveToHome >= roll);
      // Writing 0 as well as 1 removes marks left by an earlier roll; AutoMoveBot picks its
      // candidates by this mark. With moveToHome at 4, a token out may use a 4 but not a 5.
      setMark(*t, can ? 1 : 0);
      if (can) candidates.push_back(t);
    }
    // Two or more candidates schedule nothing here: the turn waits for a choice.
    if (candidates.size() == 1) {
      autoMoveObject = Obj(candidates.front());
      invoke("AutoMave", 0.4);
    } else if (candidates.empty()) {
      // No walk will follow to clear the flag, and if it stayed set the next seat's DicsvalueSet
      // would return at once.
      wait = false;
      calculation::moveValue = 0;
      PlayerChange();
    }
  } else if (!tokens.empty()) {
    // every token in the yard and a six: the first one comes out by itself
    setMark(*tokens.front(), 1);
    autoMoveObject = Obj(tokens.front());
    invoke("AutoMave", 0.4);
  }
  // Player is read afresh because the turn may have passed above. AutoMoveBot leaves by itself
  // with fewer than two marked tokens, so a lone candidate isn't scheduled twice.
  if (isComputerSeat(calculation::Player)) AutoMoveBot();
}

// Passes the turn and skips finished seats by calling itself until it reaches one still playing.
void GameManager::PlayerChange() {
  numberOfsix = 0;
  // once every seat of the cycle has finished there is no one left to pass to
  bool someoneLeft = false;
  // This test also ends the recursion: with every seat finished, the skipping below would never
  // stop.
  for (int s = 1; s <= 4; ++s) someoneLeft = someoneLeft || (seatInPlay(s) && !seatFinished(s));
  if (!someoneLeft) return;
  calculation::Player = nextSeat(calculation::Player);
  for (int s = 1; s <= 4; ++s)
    if (seatFinished(s) && calculation::Player == s) PlayerChange();
  change();
}

// Leaves only the current seat's dice active. It is safe to repeat, which happens when
// PlayerChange has called itself and the outer calls finish.
void GameManager::change() {
  const int seat = calculation::Player;
  for (int s = 1; s <= 4; ++s)
    if (s != seat)
      if (engine::GameObject* d = upPlayerDics[s - 1].get()) d->setActive(false);
  if (seat >= 1 && seat <= 4)
    if (engine::GameObject* d = upPlayerDics[seat - 1].get()) d->setActive(true);
}

void GameManager::buttonComponentTrue(int player) {
  if (Dics* body = diceBodyOf(player)) body->Button = true;
}

void GameManager::AutoMave() {
  if (engine::GameObject* token = autoMoveObject.get())
    if (auto* c = token->getComponent<coinScript>()) c->Tap();
}

// Calls DiceAnimation directly, since update() cleared Button when it scheduled this call.
void GameManager::TapBot() {
  engine::GameObject* dice = world().find("Dice");
  if (!dice) return;
  if (auto* d = dice->getComponent<onDsabledButton>()) d->DiceAnimation();
}

int GameManager::homeCount(const std::string& colour) const {
  if (colour == "Blue") return blueHomeCoin;
  if (colour == "Yellow") return yellowHomeCoin;
  if (colour == "Green") return greenHomeCoin;
  if (colour == "Red") return redHomeCoin;
  return 0;
}

void GameManager::exposeFields(engine::FieldSink& s) const {
  s.field("Player", calculation::Player);
  s.field("moveValue", calculation::moveValue);
  s.field("wait", engine::FieldValue(wait));
  s.field("blueHomeCoin", blueHomeCoin);
  s.field("yellowHomeCoin", yellowHomeCoin);
  s.field("greenHomeCoin", greenHomeCoin);
  s.field("redHomeCoin", redHomeCoin);
  s.field("Rank", Rank);
  // One entry per place, in order: the colour that took it, or an empty string while the place is
  // open.
  std::vector<std::string> places;
  for (auto& r : rank_) places.push_back(r ? groupOf(*r) : std::string());
  s.field("rank_", engine::FieldValue(places));
  std::vector<int64_t> finished{notPlayer_1, notPlayer_2, notPlayer_3, notPlayer_4};
  s.field("notPlayer", engine::FieldValue(finished));
  s.field("distanceCover", distanceCover);
}

}  // namespace game
