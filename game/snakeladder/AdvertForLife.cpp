/*
 * Switching the object on starts a timer that reveals the close button; switching it off pays out
 * only if that timer has fired.
 */
#include "game/snakeladder/AdvertForLife.h"

#include "engine/core/GameObject.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/snakeladder/SnakeLadderTurns.h"

namespace game {

void AdvertForLife::onEnable() {
  m_watched = false;
  if (engine::GameObject* close = closeButton.get()) close->setActive(false);
  invoke(calls::advertWatched, kWatchSeconds);
}

void AdvertForLife::watched() {
  m_watched = true;
  if (engine::GameObject* close = closeButton.get()) close->setActive(true);
}

void AdvertForLife::onDisable() {
  // Drops a call still pending from a showing closed early, so it cannot mark the next showing
  // watched too soon.
  cancelInvoke(calls::advertWatched);
  if (!m_watched) return;
  m_watched = false;  // one life a showing
  // Stored before the turn controller is told, so the life counts even when there is no
  // controller.
  PlayerPrefs::setInt(keys::lives, PlayerPrefs::getInt(keys::lives) + 1);
  if (SnakeLadderTurns* turns = SnakeLadderTurns::instance.get()) turns->advertCompleted();
}

void AdvertForLife::exposeFields(engine::FieldSink& s) const {
  s.field("watched", engine::FieldValue(m_watched));
}

}  // namespace game
