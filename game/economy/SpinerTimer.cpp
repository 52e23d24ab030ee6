/*
 * Counts down by subtracting one second per call from three fields. The clock sets them once, in
 * awake(), before start() checks the stored day and starts the repeating Timer, which carries the
 * count on from there without reading the clock again. When all three reach zero, the day check
 * runs again.
 */
#include "game/economy/SpinerTimer.h"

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
// The cast drops the fraction, as to_string on a double would print 5 as 5.000000.
std::string number(double v) { return std::to_string(static_cast<long long>(v)); }
std::string twoDigits(double v) { return v < 10 ? "0" + number(v) : number(v); }
}  // namespace

SpinerTimer::SpinerTimer() {
  defineMethod("CheckSpinDay", &SpinerTimer::CheckSpinDay);
  defineMethod("Timer", &SpinerTimer::Timer);
}

void SpinerTimer::awake() {
  // 24 and 60 rather than 23 and 59: the wait ends about an hour after midnight
  std::tm now = localTime(world());
  // At 22:30:15 the fields become 2, 30 and 45, a wait that ends at 01:01:00.
  HourDiff = 24 - now.tm_hour;
  MinuteDiff = 60 - now.tm_min;
  SecondDiff = 60 - now.tm_sec;
}

void SpinerTimer::start() { CheckSpinDay(); }

void SpinerTimer::CheckSpinDay() {
  int year = PlayerPrefs::GetInt(keys::Year);
  if (year != 0) {
    std::tm today = localTime(world());
    int day = PlayerPrefs::GetInt(keys::Date);
    int month = PlayerPrefs::GetInt(keys::Month);
    if (day >= today.tm_mday && month >= today.tm_mon + 1 && year >= today.tm_year + 1900) {
      // one countdown a second, however often the day is checked
      cancelInvoke("Timer");
      invokeRepeating("Timer", 0, 1);
      gameObject().setActive(true);
      return;
    }
  }
  gameObject().setActive(false);
}

void SpinerTimer::Timer() {
  SecondDiff -= 1;
  // Borrowing runs from seconds to minutes to hours, so the order matters: 1:00:00 becomes 0:59:59
  // within one call.
  if (SecondDiff <= -1) {
    SecondDiff = 59;
    MinuteDiff -= 1;
  }
  std::string minutes;
  if (MinuteDiff <= -1) {
    MinuteDiff = 59;
    HourDiff -= 1;
    minutes = number(MinuteDiff);
  } else {
    minutes = twoDigits(MinuteDiff);
  }
  std::string seconds = twoDigits(SecondDiff);
  std::string hours = twoDigits(HourDiff);
  // The texts are already built here, so the label still shows 00:00:00 on this call.
  if (HourDiff == 0 && MinuteDiff == 0 && SecondDiff == 0) {
    cancelInvoke("Timer");
    CheckSpinDay();
  }
  engine::GameObject* label = gameObject().child(1);
  if (engine::Text* text = label ? label->getComponent<engine::Text>() : nullptr)
    text->text = hours + ":" + minutes + ":" + seconds;
}

void SpinerTimer::exposeFields(engine::FieldSink& s) const {
  s.field("HourDiff", engine::FieldValue(HourDiff));
  s.field("MinuteDiff", engine::FieldValue(MinuteDiff));
  s.field("SecondDiff", engine::FieldValue(SecondDiff));
}

}  // namespace game
