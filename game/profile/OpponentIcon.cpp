/*
 * Picks an icon index once, at start, and copies the matching sprite from the PlayerIcon holder's
 * list onto this object's SpriteRenderer or, without one, its Image.
 */
#include "game/profile/OpponentIcon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/profile/PlayerIcon.h"

namespace game {

void OpponentIcon::start() {
  // never the player's own icon, unless a stake match names its opponent
  int own = PlayerPrefs::getInt(keys::userIcon);
  // The upper bound is exclusive, so draws run from 0 to 11; with icon 3 stored, a 3 is drawn
  // again.
  int index = world().random().range(0, 12);
  while (index == own) index = world().random().range(0, 12);
  if (MatchConfig::mode == GameMode::Challenge) index = MatchConfig::opponentIcon;

  PlayerIcon* holder = userIcon.get();
  // A Challenge index comes from MatchConfig, not from the draw, so it is checked against the list
  // too.
  if (!holder || index < 0 || static_cast<size_t>(index) >= holder->iconSprites.size()) return;
  const std::string& sprite = holder->iconSprites[static_cast<size_t>(index)];
  if (auto* renderer = gameObject().getComponent<engine::SpriteRenderer>())
    renderer->sprite = sprite;
  else if (auto* image = gameObject().getComponent<engine::Image>())
    image->sprite = sprite;
}

}  // namespace game
