/*
 * Shows the time to the next local midnight while the stored spin day is today or later, and hides
 * its object otherwise. The day check starts a repeating tick. Each tick measures the clock again
 * and rewrites the text, and once the spin is free it goes back to the day check, which stops the
 * tick and hides the object. The three fields hold the latest measurement, which both the text and
 * the exposed values read.
 */
#include "game/economy/SpinCountdown.h"
#include "game/core/CallNames.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace game {

namespace {
std::tm localTime(const engine::World& world) {
  std::time_t now = std::chrono::system_clock::to_time_t(world.now());
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}
std::string number(double v) { return std::to_string(static_cast<long long>(v)); }
std::string twoDigits(double v) { return v < 10 ? "0" + number(v) : number(v); }
}  // namespace

bool spinUsedToday(const engine::World& world) {
  const int year = PlayerPrefs::getInt(keys::spinYear);
  if (year == 0) return false;  // never spun
  const std::tm today = localTime(world);
  // Packed as year, month, day, a later date is always the larger number: 31 January 2025 gives
  // 20250131 and 1 February gives 20250201, although its day is smaller.
  const long spun =
      year * 10000L + PlayerPrefs::getInt(keys::spinMonth) * 100L + PlayerPrefs::getInt(keys::spinDay);
  // tm counts years from 1900 and months from 0, so both are shifted to match the stored values.
  const long now = (today.tm_year + 1900) * 10000L + (today.tm_mon + 1) * 100L + today.tm_mday;
  return spun >= now;
}

void SpinCountdown::awake() { measure(); }

void SpinCountdown::start() { checkSpinDay(); }

bool SpinCountdown::measure() {
  std::tm midnight = localTime(world());
  midnight.tm_mday += 1;  // mktime carries into the next month and year
  midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
  // -1 makes mktime work out daylight saving for that midnight itself, as it may differ from now.
  midnight.tm_isdst = -1;
  const std::time_t now = std::chrono::system_clock::to_time_t(world().now());
  const long long left = std::max<long long>(0, static_cast<long long>(std::mktime(&midnight) - now));
  // 3725 seconds left give 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as 01:02:05.
  hoursLeft = static_cast<double>(left / 3600);
  minutesLeft = static_cast<double>(left / 60 % 60);
  secondsLeft = static_cast<double>(left % 60);
  return left > 0;
}

void SpinCountdown::checkSpinDay() {
  if (spinUsedToday(world())) {
    // one countdown a second, however often the day is checked
    cancelInvoke(calls::tick);
    invokeRepeating(calls::tick, 0, 1);
    gameObject().setActive(true);
    return;
  }
  cancelInvoke(calls::tick);
  gameObject().setActive(false);
}

// Once the date rolls over, measure() already aims at the following midnight, so it is
// spinUsedToday() turning false that ends the countdown.
void SpinCountdown::tick() {
  // measured from the clock at every tick, so it never drifts, runs below zero or shows a 60
  if (!measure() || !spinUsedToday(world())) {
    cancelInvoke(calls::tick);
    checkSpinDay();  // a new day: the wheel is free again
  }
  engine::GameObject* label = gameObject().child(1);
  if (engine::Text* text = label ? label->getComponent<engine::Text>() : nullptr)
    text->text = twoDigits(hoursLeft) + ":" + twoDigits(minutesLeft) + ":" + twoDigits(secondsLeft);
}

void SpinCountdown::exposeFields(engine::FieldSink& s) const {
  s.field("hoursLeft", engine::FieldValue(hoursLeft));
  s.field("minutesLeft", engine::FieldValue(minutesLeft));
  s.field("secondsLeft", engine::FieldValue(secondsLeft));
}

}  // namespace game
