/*
 * Stages an opponent search as a chain of delayed calls. Enabling the panel resets the pictures,
 * locks the play button and schedules both the animation and the match. The match picks a random
 * entry of FackUsers, unlocks the button and starts the coin steps. Choices go to the shared
 * calculation state.
 */
#include "game/economy/challangeMatch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/calculation.h"
#include "game/economy/StakeSelector.h"
#include "game/profile/PLAYFAB_LOG_IN.h"

namespace game {

namespace {
void show(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* o = obj.get()) o->setActive(on);
}
}  // namespace

challangeMatch::challangeMatch() {
  defineMethod("OnAnimation", &challangeMatch::OnAnimation);
  defineMethod("Match", &challangeMatch::Match);
  defineMethod("coinCollection", &challangeMatch::coinCollection);
  defineMethod("Show20", &challangeMatch::Show20);
}

void challangeMatch::onEnable() {
  // a search left over from an earlier opening must not find this one's opponent early
  cancelInvoke();
  calculation::BotAdvanced = true;
  show(OppImage, false);
  show(AnimationImage, false);
  show(Matching, false);
  invoke("OnAnimation", 0.5);
  // The shortest wait, 2.5 s, is longer than the 0.5 s before the animation, so Match() hides what
  // OnAnimation() has already shown.
  invoke("Match", world().random().range(2.5f, 7.0f));
  if (engine::Button* play = Play.get()) play->interactable = false;
  calculation::GameMode = "challange";
  show(coin, false);
  show(coin20, false);
  calculation::totalPlayer = 2;
  PLAYFAB_LOG_IN::registerOverlay(gameObject());
}

void challangeMatch::onDisable() {
  // Drops whichever step of the chain is still pending, so none runs on a closed panel.
  cancelInvoke();
  PLAYFAB_LOG_IN::clearOverlay();
}

void challangeMatch::IncreasePrice(engine::Text& Price) { IncreaseStake(Price); }
void challangeMatch::DecreasePrice(engine::Text& Price) { DecreaseStake(Price); }

void challangeMatch::OnAnimation() {
  show(AnimationImage, true);
  show(Matching, true);
}

void challangeMatch::Match() {
  if (!FackUsers.empty()) {
    // The upper bound is exclusive, so the index stays inside the list; the empty check above
    // keeps the range from being empty.
    int i = world().random().range(0, static_cast<int>(FackUsers.size()));
    calculation::OppIconIndex = i;
    const std::string& picture = FackUsers[static_cast<size_t>(i)];
    if (engine::GameObject* opp = OppImage.get())
      if (auto* image = opp->getComponent<engine::Image>()) image->sprite = picture;
    calculation::ChallangeSprits = picture;
  }
  show(OppImage, true);
  show(AnimationImage, false);
  show(Matching, false);
  if (engine::Button* play = Play.get()) play->interactable = true;
  // From here coin appears after 0.5 s and gives way to coin20 a second later.
  invoke("coinCollection", 0.5);
}

void challangeMatch::coinCollection() {
  show(coin, true);
  invoke("Show20", 1.0);
}

void challangeMatch::Show20() {
  show(coin, false);
  show(coin20, true);
}

}  // namespace game
