// Walking a token square by square, its trail marks, and the walking speed.
#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/calculation.h"
#include "game/ludo/GameManager.h"
#include "game/ludo/Seats.h"
#include "game/ludo/coinScript.h"
#include "game/ludo/onDsabledButton.h"
#include "game/ludo/star.h"
#include "game/shell/PopUP.h"
#include "game/shell/soundManager.h"

namespace game {

using namespace ludo;

namespace {
// Arrival, as the walk measures it.
constexpr float kArrived = 9.9999994e-11f;

// Readies the dice without touching calculation::Player, so the roll belongs to the seat that has
// just moved.
void bonusRoll(const engine::World& world) {
  engine::GameObject* body = world.find("PlayerDice");
  if (Dics* d = body ? body->getComponent<Dics>() : nullptr) d->Button = true;
}
}  // namespace

// The token goes into shared state because startMove and movef take no arguments and read it from
// there on each call.
void GameManager::Move(engine::GameObject& coinObj) {
  calculation::movebleCoin = engine::Ref<engine::GameObject>(coinObj);
  startMove();
}

// Begins a single step, not the whole move: it picks the next square and starts the repeating
// movef, which calls back here while steps remain.
void GameManager::startMove() {
  engine::GameObject* token = calculation::movebleCoin.get();
  if (!token) return;
  auto* c = token->getComponent<coinScript>();
  if (!c) return;
  const std::string colour = groupOf(*token);
  // Red on 25 gets 26, which becomes 65; Blue on 52 gets 53, which wraps to 1. Only Yellow keeps
  // 53, as the start of its home column.
  int next = c->moveValueFrom + 1;
  // each colour turns into its home column after its last common square
  if (next == 52 && colour == "Yellow")
    next = 53;
  else if (next == 39 && colour == "Blue")
    next = 71;
  else if (next == 26 && colour == "Red")
    next = 65;
  else if (next == 13 && colour == "Green")
    next = 59;
  if (next == 53 && colour != "Yellow") next = 1;  // the common track is a ring
  // Stored before the token gets there, so during a step this is the square being walked to.
  c->moveValueFrom = next;
  invokeRepeating("movef", 0, speed);
}

void GameManager::movef() {
  engine::GameObject* token = calculation::movebleCoin.get();
  auto* c = token ? token->getComponent<coinScript>() : nullptr;
  if (!c) {
    cancelInvoke("movef");
    return;
  }
  Target = squarePosition(c->moveValueFrom);
  engine::Transform& t = token->transform();
  t.setPosition(engine::moveTowards(t.position(), Target, distanceCover));
  // The distance is squared and the limit tiny, so the token must be practically on the square
  // before the step counts.
  if ((t.position() - Target).sqrMagnitude() >= kArrived) return;

  // Steps on the common track leave moveToHome unchanged; it falls only for squares in the token's
  // own home column.
  if (inOwnHomeColumn(groupOf(*token), c->moveValueFrom)) c->moveToHome -= 1;
  // Must precede startMove, which schedules movef anew; cancelling afterwards would stop the next
  // step.
  cancelInvoke("movef");
  calculation::moveValue -= 1;
  if (calculation::moveValue > 0) {
    // Marks are left only on squares passed through: a roll of 3 leaves two, and none where the
    // token stops.
    CreateTrail(*token);
    startMove();
  }
  if (soundManager* sm = soundManager::SoundManager(world())) sm->soundMove();
  if (calculation::moveValue == 0) {
    star::tokenStopped(world(), *token);
    // Tested first, so a six that also brings the token home earns one extra roll, not two.
    if (wait) {
      wait = false;
      bonusRoll(world());  // a six: the same seat rolls again
    } else if (c->moveToHome != 0) {
      invoke("PlayerChange", 0.5);  // a capture in the meantime cancels it
    } else {
      bonusRoll(world());  // reaching the centre earns another roll
    }
  }
  if (c->moveToHome == 0 && calculation::moveValue == 0) {
    showNotice("HOME!");
    if (soundManager* sm = soundManager::SoundManager(world())) sm->soundHome();
    // With -1 the token fails every candidate test in DicsvalueSet, and this block can't run for
    // it twice. It must come after the bonus decision above, which looks for 0.
    c->moveToHome = -1;
    tokenFinished(*token);
  }
}

void GameManager::CreateTrail(engine::GameObject& Token) {
  const std::string colour = groupOf(Token);
  engine::GameObject* templ = colour == "Blue"     ? TrailBlue.get()
                              : colour == "Yellow" ? TrailYellow.get()
                              : colour == "Red"    ? TrailRed.get()
                              : colour == "Green"  ? TrailGreen.get()
                                                   : nullptr;
  if (!templ) return;
  engine::GameObject& mark = world().instantiate(*templ, templ->parent());
  mark.setActive(true);
  mark.transform().setPosition(Token.transform().position() + engine::Vec3{0, 0, 0.05f});
}

// The floor joins the scale without a jump, as 0.2 * 0.15 is 0.03; a full slider gives 0.15.
void GameManager::changeSpeed() {
  float v = scrollbar ? scrollbar->value() : 0.0f;
  distanceCover = v < 0.2f ? 0.03f : v * 0.15f;
}

// Only stops the pending change of turn; it doesn't ready the dice for another roll.
void GameManager::coinCut() { cancelInvoke("PlayerChange"); }

}  // namespace game
