// Walking a token square by square along the squares of the match's move, its
// trail marks, the end of a move (captures, another roll or the turn passing),
// and the walking speed.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/CallNames.h"
#include "game/core/SharedState.h"
#include "game/ludo/MatchTiming.h"
#include "game/ludo/SafeSquare.h"
#include "game/ludo/Seats.h"
#include "game/ludo/Token.h"
#include "game/ludo/TurnController.h"
#include "game/shell/BoardNotice.h"
#include "game/shell/SoundPlayer.h"

namespace game {

using namespace ludo;
namespace rules = ::ludo::rules;

// moveToken must have stored the move in m_move first, because the walk takes its squares from
// there.
void TurnController::move(engine::GameObject& token) {
  MatchProgress::walkingToken = engine::Ref<engine::GameObject>(token);
  m_walked = 0;
  startMove();
}

// Points the token at the next square of the move and starts the repeating walkStep towards it.
// square is therefore already the destination while the token is still on its way.
void TurnController::startMove() {
  engine::GameObject* token = MatchProgress::walkingToken.get();
  auto* c = token ? token->getComponent<Token>() : nullptr;
  if (!c || m_walked >= m_move.squares.size()) return;
  c->square = m_move.squares[m_walked++];
  invokeRepeating(calls::walkStep, 0, speed);
}

void TurnController::walkStep() {
  engine::GameObject* token = MatchProgress::walkingToken.get();
  auto* c = token ? token->getComponent<Token>() : nullptr;
  if (!c) {
    cancelInvoke(calls::walkStep);
    return;
  }
  target = squarePosition(c->square);
  engine::Transform& t = token->transform();
  // Covers at most stepDistance per call, so the slider changes the length of a step while the
  // period stays at speed.
  t.setPosition(engine::moveTowards(t.position(), target, stepDistance));
  if ((t.position() - target).sqrMagnitude() >= kTokenArrivedSq) return;

  // Reached once per square, after arrival, so homeStepsLeft drops by one for each home column
  // square walked.
  if (rules::inHomeColumn(c->seat, c->square)) c->homeStepsLeft -= 1;
  // Has to come before startMove below, which schedules the same call for the next square;
  // cancelling afterwards would stop the walk there.
  cancelInvoke(calls::walkStep);
  // For a move of three squares, arriving on the first gives 3 - 1 = 2 steps left, and arriving on
  // the third gives 0 and ends the move.
  MatchProgress::stepsLeft = static_cast<int>(m_move.squares.size() - m_walked);
  if (MatchProgress::stepsLeft > 0) {
    createTrail(*token);
    startMove();
  }
  if (SoundPlayer* sm = SoundPlayer::find(world())) sm->playStep();
  if (MatchProgress::stepsLeft == 0) moveEnded(*token);
}

void TurnController::moveEnded(engine::GameObject& token) {
  const rules::MoveOutcome move = m_move;
  SafeSquare::tokenStopped(world(), token);
  sendBack(move.captures);
  // A finishing move is left out of the delayed pass because seatFinishedMove passes the turn
  // itself, without the wait.
  if (move.rollAgain)
    rollAgain();  // a six, a capture or the centre
  else if (move.turnPassed && !move.seatFinished)
    invoke(calls::passTurn, timing::kPassAfterMove);
  if (move.reachedCentre) {
    showNotice("HOME!");
    if (SoundPlayer* sm = SoundPlayer::find(world())) {
      sm->playHome();
      sm->buzz(Buzz::TokenHome);
    }
    // Replaces the value counted down during the walk with the mark for a finished token.
    if (auto* c = token.getComponent<Token>()) c->homeStepsLeft = rules::kFinished;
    // The match counted this token when it made the move, hence the minus one: for the third token
    // home, tokensHome gives 3 and the token takes spot 2.
    standAtCentre(token, m_match->tokensHome(move.seat) - 1);
    seatFinishedMove(move);
  }
}

// The sound and buzz come once per captured token, the notice once for the whole move.
void TurnController::sendBack(const std::vector<rules::Capture>& captures) {
  for (const rules::Capture& capture : captures) {
    if (Token* victim = tokenOf(capture.seat, capture.token)) victim->goBack();
    if (SoundPlayer* sm = SoundPlayer::find(world())) {
      sm->playCapture();
      sm->buzz(Buzz::Capture);
    }
  }
  if (!captures.empty()) showNotice("CUT!");
}

void TurnController::standAtCentre(engine::GameObject& token, int alreadyHome) {
  // side by side on the centre, smaller, so the player sees how many are home; one on top
  // of another looked like a single token
  static constexpr float kOffsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  // Keeps the table index in range. Spot 2, for example, shifts the token by -0.09 in x and +0.09
  // in y.
  const int k = std::clamp(alreadyHome, 0, 3);
  const float d = kCentreSpread;
  token.transform().setPosition(token.transform().position() +
                                engine::Vec3{kOffsets[k][0] * d, kOffsets[k][1] * d, 0});
  // Both shift and scale build on the token's current values, so this must run once per arrival,
  // with the token at the square's middle and at full size.
  const engine::Vec3 s = token.transform().localScale();
  token.transform().setLocalScale({s.x * kCentreScale, s.y * kCentreScale, s.z});
}

void TurnController::createTrail(engine::GameObject& token) {
  auto* c = token.getComponent<Token>();
  const int seat = c ? c->seat : 0;
  // A token without its component counts as seat 0 and ends up with no template.
  engine::GameObject* templ = seat == 1   ? blueTrail.get()
                              : seat == 2 ? yellowTrail.get()
                              : seat == 4 ? redTrail.get()
                              : seat == 3 ? greenTrail.get()
                                          : nullptr;
  if (!templ) {
    engine::warnOnce("TurnController: a trail template is not set; the walk leaves no marks");
    return;
  }
  engine::GameObject& mark = world().instantiate(*templ, templ->parent());
  // The copy is activated explicitly, so the template itself can stay inactive.
  mark.setActive(true);
  mark.transform().setPosition(token.transform().position() + engine::Vec3{0, 0, 0.05f});
}

void TurnController::changeSpeed() {
  float v = speedSlider ? speedSlider->value() : 0.0f;
  // The two branches meet at 0.2, where 0.2 * 0.15 is 0.03. A value of 0.1 or a missing slider
  // gives 0.03, and 0.5 gives 0.075, so a walk never stalls at a step of zero.
  stepDistance = v < 0.2f ? 0.03f : v * 0.15f;
}

}  // namespace game
