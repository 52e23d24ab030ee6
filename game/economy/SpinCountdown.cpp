#include "game/economy/SpinCountdown.h"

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

void SpinCountdown::awake() {
  // 24 and 60 rather than 23 and 59: the wait ends about an hour after midnight
  std::tm now = localTime(world());
  hoursLeft = 24 - now.tm_hour;
  minutesLeft = 60 - now.tm_min;
  secondsLeft = 60 - now.tm_sec;
}

void SpinCountdown::start() { checkSpinDay(); }

void SpinCountdown::checkSpinDay() {
  int year = PlayerPrefs::getInt(keys::spinYear);
  if (year != 0) {
    std::tm today = localTime(world());
    int day = PlayerPrefs::getInt(keys::spinDay);
    int month = PlayerPrefs::getInt(keys::spinMonth);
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

void SpinCountdown::tick() {
  secondsLeft -= 1;
  if (secondsLeft <= -1) {
    secondsLeft = 59;
    minutesLeft -= 1;
  }
  std::string minutes;
  if (minutesLeft <= -1) {
    minutesLeft = 59;
    hoursLeft -= 1;
    minutes = number(minutesLeft);
  } else {
    minutes = twoDigits(minutesLeft);
  }
  std::string seconds = twoDigits(secondsLeft);
  std::string hours = twoDigits(hoursLeft);
  if (hoursLeft == 0 && minutesLeft == 0 && secondsLeft == 0) {
    cancelInvoke("Timer");
    checkSpinDay();
  }
  engine::GameObject* label = gameObject().child(1);
  if (engine::Text* text = label ? label->getComponent<engine::Text>() : nullptr)
    text->text = hours + ":" + minutes + ":" + seconds;
}

void SpinCountdown::exposeFields(engine::FieldSink& s) const {
  s.field("hoursLeft", engine::FieldValue(hoursLeft));
  s.field("minutesLeft", engine::FieldValue(minutesLeft));
  s.field("secondsLeft", engine::FieldValue(secondsLeft));
}

}  // namespace game
