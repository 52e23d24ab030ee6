/*
 * Lets the player choose a stake and a size, hands the search to OnlineSession and redraws the
 * panel from that session on every update. The search itself is held by the session, not here: the
 * button methods change the choice or call the session, and refresh() then brings the widgets into
 * line. The stake and players fields are the choice for the next search, while the figures of a
 * running one are read back from the session. session() may give null, so each use of it is
 * guarded.
 */
#include "game/online/QuickMatchPanel.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneIndex.h"
#include "game/core/SharedState.h"
#include "game/online/OnlineSession.h"
#include "game/online/OnlineTexts.h"
#include "game/online/match/MatchResult.h"
#include "game/profile/MenuController.h"

namespace game::online {

namespace {
void tint(const engine::Ref<engine::Button>& button, bool chosen) {
  if (engine::Button* b = button.get())
    if (auto* image = b->gameObject().getComponent<engine::Image>())
      image->color = chosen ? engine::Color{1, 1, 1, 1} : engine::Color{0.6f, 0.6f, 0.6f, 1};
}
// refresh() calls this on every update, so setActive runs only when the state really changes; an
// empty handle is skipped.
void show(const engine::Ref<engine::GameObject>& part, bool on) {
  if (engine::GameObject* p = part.get(); p && p->activeSelf() != on) p->setActive(on);
}
void set(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get(); t && t->text != text) t->text = text;
}
}  // namespace

std::string stakeLabel(int coins) {
  std::string digits = std::to_string(coins);
  // Commas go in from the right, so an insertion never shifts a position still to come: 1000 has
  // four digits, at starts at 1 and gives 1,000, while 100 starts at 0 and gets none.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

OnlineSession* QuickMatchPanel::session() const { return OnlineSession::of(world()); }

void QuickMatchPanel::onEnable() { refresh(); }

void QuickMatchPanel::onDisable() {
  // closing the panel (or the menu) is giving up the search; a match being loaded goes on
  if (OnlineSession* s = session(); s && s->inQuickMatch() && s->phase() != SessionPhase::MatchLoading)
    s->cancelQuickMatch();
}

void QuickMatchPanel::update() { refresh(); }

void QuickMatchPanel::chooseStake(int coins) {
  // A value outside kQuickMatchStakes leaves the earlier choice standing.
  for (int allowed : kQuickMatchStakes)
    if (allowed == coins) stake = coins;
  refresh();
}

void QuickMatchPanel::chooseSize(int count) {
  for (int allowed : kQuickMatchSizes)
    if (allowed == count) players = count;
  refresh();
}

void QuickMatchPanel::playNow() {
  OnlineSession* s = session();
  // A second press during a search does nothing, so the running search keeps its stake and size.
  if (!s || s->inQuickMatch()) return;
  // the stake is what a loss costs: the wallet must hold it
  if (PlayerPrefs::getInt(keys::coins) < stake) {
    MenuController::showMenuMessage("At least $" + std::to_string(stake));
    return;
  }
  s->findQuickMatch(stake, players);
  refresh();
}

void QuickMatchPanel::cancel() {
  if (OnlineSession* s = session()) s->cancelQuickMatch();
  refresh();
}

void QuickMatchPanel::playComputer() {
  if (OnlineSession* s = session()) s->cancelQuickMatch();
  // the same number of seats against the computer, played offline: nothing is at stake
  MatchConfig::mode = GameMode::Bot;
  // These settings are shared and outlive the panel, so they are written before loadScene;
  // otherwise values from an earlier match could carry over.
  MatchConfig::seatCount = players;
  MatchConfig::mainColour = Colour::Blue;
  MatchConfig::stake = 0;
  MatchConfig::smartComputer = true;
  MatchProgress::seat = 0;
  world().loadScene(kMatchScene);
}

void QuickMatchPanel::refresh() {
  // Buttons and stakes are paired by index, so both arrays must keep the same order.
  for (size_t i = 0; i < stakeButtons.size(); ++i) tint(stakeButtons[i], kQuickMatchStakes[i] == stake);
  for (size_t i = 0; i < sizeButtons.size(); ++i) tint(sizeButtons[i], kQuickMatchSizes[i] == players);
  set(stakeText, stakeLine(Stake{stake, players}));
  OnlineSession* s = session();
  const bool looking = s && s->inQuickMatch();
  show(choosing, !looking);
  show(searching, looking);
  // While in a quick match, any phase other than Searching counts as found: the clock gives way to
  // kPlayersFound and the offer is hidden.
  const bool found = looking && s->phase() != SessionPhase::Searching;
  // whole seconds waited (a frame's rounding must not read 7 s as 6)
  const int seconds = looking ? static_cast<int>(std::floor(s->quickMatchSeconds() + 1e-6)) : 0;
  set(searchText, found ? std::string(kPlayersFound) : text::lookingForPlayers(seconds));
  if (looking)
    set(searchStakeText, std::to_string(s->quickMatchPlayers()) + " PLAYERS  /  " +
                             stakeLine(Stake{s->quickMatchStake(), s->quickMatchPlayers()}));
  show(offer, looking && !found && s->quickMatchSeconds() >= kOfferComputerAfterSeconds);
  set(offerText, std::string(text::kNoPlayersYet));
}

void QuickMatchPanel::exposeFields(engine::FieldSink& s) const {
  s.field("stake", stake);
  s.field("players", players);
}

}  // namespace game::online
