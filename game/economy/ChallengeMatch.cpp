/*
 * Runs the pretended search as a chain of delayed calls. onEnable() hides what an earlier opening
 * left visible, sets the match up for two seats and schedules both showSearch() and
 * findOpponent(). findOpponent() picks a picture, unlocks the play button and schedules
 * showStake(), which in turn schedules showStakeToWin(). Closing the panel at any point breaks the
 * chain.
 */
#include "game/economy/ChallengeMatch.h"
#include "game/core/CallNames.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/SharedState.h"
#include "game/economy/StakeSelector.h"
#include "game/profile/MenuController.h"

namespace game {

namespace {
void show(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* o = obj.get()) o->setActive(on);
}
}  // namespace

void ChallengeMatch::onEnable() {
  // a search left over from an earlier opening must not find this one's opponent early
  cancelInvoke();
  MatchConfig::smartComputer = true;
  show(opponentImage, false);
  show(searchAnimation, false);
  show(searchCaption, false);
  invoke(calls::showSearch, 0.5);
  // The shortest wait, 2.5 s, must stay above the 0.5 s of showSearch(); otherwise the search
  // animation would come on after the opponent was found, with nothing left to hide it.
  invoke(calls::findOpponent, world().random().range(2.5f, 7.0f));
  if (engine::Button* play = playButton.get()) play->interactable = false;
  MatchConfig::mode = GameMode::Challenge;
  show(stakeText, false);
  show(stakeToWin, false);
  MatchConfig::seatCount = 2;
  MenuController::registerOverlay(gameObject());
}

void ChallengeMatch::onDisable() {
  cancelInvoke();
  MenuController::clearOverlay(gameObject());
}

void ChallengeMatch::raiseStake(engine::Text& label) { increaseStake(label); }
void ChallengeMatch::lowerStake(engine::Text& label) { decreaseStake(label); }

void ChallengeMatch::showSearch() {
  show(searchAnimation, true);
  show(searchCaption, true);
}

void ChallengeMatch::findOpponent() {
  if (!opponentPictures.empty()) {
    // i is used as an index, so this relies on range() leaving out its upper bound.
    int i = world().random().range(0, static_cast<int>(opponentPictures.size()));
    MatchConfig::opponentIcon = i;
    const std::string& picture = opponentPictures[static_cast<size_t>(i)];
    if (engine::GameObject* opp = opponentImage.get())
      if (auto* image = opp->getComponent<engine::Image>()) image->sprite = picture;
    MatchConfig::opponentSprite = picture;
  }
  show(opponentImage, true);
  show(searchAnimation, false);
  show(searchCaption, false);
  if (engine::Button* play = playButton.get()) play->interactable = true;
  invoke(calls::showStake, 0.5);
}

void ChallengeMatch::showStake() {
  show(stakeText, true);
  invoke(calls::showStakeToWin, 1.0);
}

void ChallengeMatch::showStakeToWin() {
  show(stakeText, false);
  show(stakeToWin, true);
}

}  // namespace game
