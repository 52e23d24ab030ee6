/*
 * Copies a stored number into an image on each update, so a newly saved value shows without any
 * notification.
 */
#include "game/core/PlayTimeBadge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace game {

void PlayTimeBadge::update() {
  auto* image = gameObject().getComponent<engine::Image>();
  if (!image) {
    engine::warnOnce("PlayTimeBadge: its object has no image; the badge is not shown");
    return;
  }
  // With nothing stored, getFloat gives 0 and the fill becomes 0.
  float stored = PlayerPrefs::getFloat("Rank_" + gameObject().name());
  if (image->fillAmount != stored) image->fillAmount = stored;
}

}  // namespace game
