#include "game/economy/PlayTime.h"
#include "game/core/CallNames.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace game {

namespace {
// Minutes of play at which a badge fills, tried in this order.
struct RankStep {
  int minutes;
  int badge;
  float fill;
};
constexpr RankStep kRankSteps[] = {
    {5, 1, 1.0f},   {10, 2, 0.8f},  {15, 2, 1.0f},  {20, 3, 0.2f},  {45, 3, 0.6f},
    {55, 3, 1.0f},  {80, 4, 0.3f},  {100, 4, 0.7f}, {140, 4, 1.0f}, {160, 5, 0.2f},
    {190, 5, 0.5f}, {220, 5, 0.7f}, {250, 5, 0.9f}, {300, 5, 1.0f},
};
}  // namespace

void PlayTime::awake() {
  // the counter of an earlier load of the menu is still running: this one steps aside
  for (PlayTime* other : world().findObjectsOfType<PlayTime>(true)) {
    if (other == this || other->m_duplicate || other->gameObject().isDestroyRequested()) continue;
    m_duplicate = true;
    setEnabled(false);
    world().destroy(gameObject());
    return;
  }
}

void PlayTime::start() {
  if (m_duplicate) return;
  world().dontDestroyOnLoad(gameObject());
  m_seconds = m_storedSeconds = PlayerPrefs::getInt(keys::playSeconds);
  invokeRepeating(calls::countSecond, 0, 1);
}

void PlayTime::countSecond() {
  ++m_seconds;
  bool badgeFilled = false;
  for (const RankStep& step : kRankSteps)
    if (m_seconds == m_secondsPerMinute * step.minutes) {
      PlayerPrefs::setFloat(keys::rankFill(step.badge), step.fill);
      badgeFilled = true;
    }
  // a badge and the time that filled it are stored together
  if (badgeFilled || m_seconds - m_storedSeconds >= kStoreEverySeconds) store();
}

void PlayTime::store() {
  PlayerPrefs::setInt(keys::playSeconds, m_seconds);
  m_storedSeconds = m_seconds;
}

void PlayTime::onApplicationQuit() {
  if (!m_duplicate) store();
}

void PlayTime::onApplicationFocus(bool focused) {
  if (!focused && !m_duplicate && m_seconds != m_storedSeconds) store();
}

void PlayTime::exposeFields(engine::FieldSink& s) const { s.field("seconds", m_seconds); }

}  // namespace game
