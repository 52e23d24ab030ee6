/*
 * Rewrites its lines from three stored counts each time the panel is enabled, and pairs opening
 * the overlay with closing it on disable. The last line is derived: 10 played, 4 won and 3 lost
 * leave 3 not completed.
 */
#include "game/economy/StatisticsPanel.h"

#include <string>

#include "engine/core/Ui.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/profile/OverlayPanel.h"

namespace game {

namespace {
// A reference that resolves to nothing is skipped.
void setLine(const engine::Ref<engine::Text>& line, const char* label, int value) {
  if (engine::Text* t = line.get()) t->text = label + std::to_string(value);
}
}  // namespace

void StatisticsPanel::onEnable() {
  openOverlay(*this);
  int p = PlayerPrefs::getInt(keys::played);
  int w = PlayerPrefs::getInt(keys::wins);
  int l = PlayerPrefs::getInt(keys::losses);
  setLine(played, "MATCHES PLAYED = ", p);
  setLine(wins, "MATCHES WINS = ", w);
  setLine(loss, "MATCHES LOSS = ", l);
  // local two-person matches are counted as played but never won or lost
  setLine(notCompleted, "NOT COMPLETED = ", p - w - l);
}

void StatisticsPanel::onDisable() { closeOverlay(*this); }

}  // namespace game
