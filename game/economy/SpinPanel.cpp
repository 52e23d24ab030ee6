#include "game/economy/SpinPanel.h"
#include "game/core/CallNames.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/economy/SpinCountdown.h"
#include "game/economy/Wallet.h"
#include "game/profile/MenuController.h"
#include "game/shell/SoundPlayer.h"

namespace game {

namespace {
constexpr double kTick = 0.033333335;  // 30 ticks a second
constexpr float kStartSpeed = -180;    // degrees a second: -6 a tick

engine::AudioSource* spinSound(const engine::World& world) {
  SoundPlayer* sm = SoundPlayer::find(world);
  return sm ? sm->spinSound.get() : nullptr;
}
engine::AudioSource* crowdSound(const engine::World& world) {
  SoundPlayer* sm = SoundPlayer::find(world);
  return sm ? sm->crowdSound.get() : nullptr;
}
bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

void SpinPanel::onEnable() {
  if (engine::GameObject* back = backButton.get()) back->setActive(true);
  if (engine::GameObject* reward = rewardPanel.get()) reward->setActive(false);
}

void SpinPanel::onDisable() {
  if (engine::AudioSource* crowd = crowdSound(world())) crowd->stop();
}

void SpinPanel::startSpin() {
  if (isInvoking(calls::spin)) return;
  // the wheel itself refuses a second spin on the same day, whatever reaches this call
  if (spinUsedToday(world())) return;
  // the day is stored only with the payout, when the wheel stops: a spin cut short by a kill
  // leaves the day's spin unused rather than used and unpaid
  const std::time_t now = std::chrono::system_clock::to_time_t(world().now());
  localtime_r(&now, &m_spinDay);
  if (engine::GameObject* back = backButton.get()) back->setActive(false);
  if (auto* closer = gameObject().getComponent<BackClosesPanel>()) closer->busy = true;
  stopped = false;
  m_turnRate = kStartSpeed;
  invokeRepeating(calls::spin, 0, kTick);
  invoke(calls::stop, world().random().range(5, 13));  // 5 to 12 whole seconds
  if (engine::AudioSource* sound = spinSound(world())) {
    sound->setPitch(1);
    sound->play();
  }
}

void SpinPanel::stop() { stopped = true; }

void SpinPanel::spin() {
  if (stopped) {
    m_turnRate += (0 - m_turnRate) * std::clamp(stopDrag, 0.0f, 1.0f);
    // the speed is negative; the sound slows down with its size
    if (engine::AudioSource* sound = spinSound(world())) sound->setPitch(std::abs(m_turnRate) / 180);
    if (std::nearbyint(m_turnRate) >= -5) {
      m_turnRate = 0;
      // a looping wheel sound must not outlast the wheel
      if (engine::AudioSource* sound = spinSound(world())) sound->stop();
      if (engine::AudioSource* crowd = crowdSound(world())) crowd->play();
      cancelInvoke(calls::spin);
      if (engine::GameObject* reward = rewardPanel.get()) reward->setActive(true);
      payout();
      if (SpinCountdown* timer = countdown.get()) timer->checkSpinDay();
      // the wheel has stopped: the way out is back, by its button or the back key
      if (engine::GameObject* back = backButton.get()) back->setActive(true);
      if (auto* closer = gameObject().getComponent<BackClosesPanel>()) closer->busy = false;
    }
  }
  if (engine::GameObject* w = wheel.get()) w->transform().rotate(m_turnRate / 30);
}

void SpinPanel::payout() {
  int amount = 0;
  const bool paid = readSector(amount);
  // the day's spin and what it pays are stored together or not at all
  PlayerPrefs::transaction([&] {
    PlayerPrefs::setInt(keys::spinDay, m_spinDay.tm_mday);
    PlayerPrefs::setInt(keys::spinMonth, m_spinDay.tm_mon + 1);
    PlayerPrefs::setInt(keys::spinYear, m_spinDay.tm_year + 1900);
    if (paid) wallet::add(amount);
  });
}

bool SpinPanel::readSector(int& amount) {
  engine::GameObject* sector = lastSector.get();
  if (!sector) {
    world().log("The spin wheel stopped with no sector under its pointer; nothing is paid");
    return false;
  }
  engine::GameObject* box = gameObject().child(4);
  engine::GameObject* textObj = box ? box->child(3) : nullptr;
  engine::Text* text = textObj ? textObj->getComponent<engine::Text>() : nullptr;
  const std::string& name = sector->name();
  if (startsWith(name, "BETTER LUCK")) {
    if (text) text->text = name;
    return false;
  }
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), amount);
  if (ec != std::errc() || end != name.data() + name.size()) {
    world().log("The spin wheel's sector \"" + name + "\" names no amount; nothing is paid");
    return false;
  }
  if (text) text->text = "YOU GOT\n$" + name;
  return true;
}

void SpinPanel::exposeFields(engine::FieldSink& s) const {
  s.field("turnRate", m_turnRate);
  s.field("stopped", engine::FieldValue(stopped));
  s.fieldObject("lastSector", lastSector.get());
}

}  // namespace game
