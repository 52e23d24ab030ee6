#include "game/economy/SpinPanel.h"
#include "game/core/CallNames.h"
#include "game/core/DataNames.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Physics.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/economy/SpinCountdown.h"
#include "game/economy/SpinPointer.h"
#include "game/economy/Wallet.h"
#include "game/profile/MenuController.h"
#include "game/shell/SoundPlayer.h"

namespace game {

namespace {
constexpr double kTick = 0.033333335;  // 30 ticks a second
constexpr float kStartSpeed = -180;    // degrees a second: -6 a tick
constexpr float kLeastDrag = 0.002f;   // about a minute of slowing down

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
  const int stopAfter = world().random().range(5, 13);  // 5 to 12 whole seconds
  std::vector<engine::GameObject*> sectors;
  if (engine::GameObject* w = wheel.get())
    for (auto& child : w->children())
      if (child->tag() == tags::wheelSector && child->getComponent<engine::TriggerArea>())
        sectors.push_back(child.get());
  m_paidSector = sectors.empty() ? engine::Ref<engine::GameObject>()
                                 : engine::Ref<engine::GameObject>(
                                       *sectors[world().random().range(0, static_cast<int>(sectors.size()))]);
  int amount = 0;
  const bool pays = sectorPays(amount);
  // the sector is chosen now and the day is stored with its payout before the wheel moves: a
  // kill at any moment leaves either no spin or a spin used and paid, never a second try
  const std::time_t now = std::chrono::system_clock::to_time_t(world().now());
  std::tm day{};
  localtime_r(&now, &day);
  const bool stored = PlayerPrefs::transaction([&] {
    PlayerPrefs::setInt(keys::spinDay, day.tm_mday);
    PlayerPrefs::setInt(keys::spinMonth, day.tm_mon + 1);
    PlayerPrefs::setInt(keys::spinYear, day.tm_year + 1900);
    if (pays) wallet::add(amount);
  });
  if (!stored) {
    // the store has said so to the player; a spin it cannot keep is not played
    world().log("The day's spin could not be stored; the wheel stays ready");
    return;
  }
  if (SpinCountdown* timer = countdown.get()) timer->checkSpinDay();
  if (engine::GameObject* back = backButton.get()) back->setActive(false);
  if (auto* closer = gameObject().getComponent<BackClosesPanel>()) closer->busy = true;
  stopped = false;
  m_turnRate = kStartSpeed;
  // a drag of nothing would never stop the wheel on any sector
  m_slowDrag = std::clamp(stopDrag, kLeastDrag, 1.0f);
  m_aimed = false;
  invokeRepeating(calls::spin, 0, kTick);
  invoke(calls::stop, stopAfter);
  if (engine::AudioSource* sound = spinSound(world())) {
    sound->setPitch(1);
    sound->play();
  }
}

namespace {
// Degrees the wheel still turns, from `rate`, when each tick keeps (1 - drag) of the speed.
float slowDownTravel(float rate, float drag) {
  float travel = 0;
  for (int tick = 0; tick < 100000; ++tick) {
    rate += (0 - rate) * drag;
    if (std::nearbyint(rate) >= -5) break;
    travel += -rate / 30;
  }
  return travel;
}
float directionOf(engine::Vec2 v) { return std::atan2(v.y, v.x) * 180 / engine::kPi; }
}  // namespace

void SpinPanel::stop() {
  stopped = true;
  engine::GameObject* w = wheel.get();
  engine::GameObject* sector = m_paidSector.get();
  engine::GameObject* pointerObj = pointer();
  if (!w || !sector || !pointerObj) return;  // nothing to aim at: the scene's own drag stops it
  // the slow-down is tuned so the wheel halts with the paid sector under the pointer
  const engine::Vec3 centre = w->transform().position();
  const engine::Vec2 at = sector->getComponent<engine::TriggerArea>()->worldShape().center;
  const engine::Vec2 aim = pointerObj->getComponent<engine::TriggerArea>()->worldShape().center;
  const float turnLeft =
      directionOf({at.x - centre.x, at.y - centre.y}) - directionOf({aim.x - centre.x, aim.y - centre.y});
  float travel = std::fmod(turnLeft, 360.0f);  // the wheel turns clockwise: this far, plus whole turns
  if (travel < 0) travel += 360;
  const float usual = slowDownTravel(m_turnRate, m_slowDrag);
  while (travel < usual - 180 || travel < 45) travel += 360;
  float low = kLeastDrag, high = 1.0f;  // more drag, less travel
  for (int i = 0; i < 40; ++i) {
    const float mid = (low + high) / 2;
    (slowDownTravel(m_turnRate, mid) > travel ? low : high) = mid;
  }
  m_slowDrag = (low + high) / 2;
  m_finalRotation = w->transform().localRotation() - travel;
  m_aimed = true;
}

void SpinPanel::spin() {
  engine::GameObject* w = wheel.get();
  if (stopped) {
    m_turnRate += (0 - m_turnRate) * m_slowDrag;
    // the speed is negative; the sound slows down with its size
    if (engine::AudioSource* sound = spinSound(world())) sound->setPitch(std::abs(m_turnRate) / 180);
    if (std::nearbyint(m_turnRate) >= -5) {
      m_turnRate = 0;
      // the last fraction of a degree: the wheel rests on the sector it paid
      if (w && m_aimed) w->transform().setLocalRotation(m_finalRotation);
      m_aimed = false;
      if (engine::GameObject* paid = m_paidSector.get()) lastSector = engine::Ref<engine::GameObject>(*paid);
      // a looping wheel sound must not outlast the wheel
      if (engine::AudioSource* sound = spinSound(world())) sound->stop();
      if (engine::AudioSource* crowd = crowdSound(world())) crowd->play();
      cancelInvoke(calls::spin);
      if (engine::GameObject* reward = rewardPanel.get()) reward->setActive(true);
      showReward();
      // the wheel has stopped: the way out is back, by its button or the back key
      if (engine::GameObject* back = backButton.get()) back->setActive(true);
      if (auto* closer = gameObject().getComponent<BackClosesPanel>()) closer->busy = false;
    }
  }
  if (w) w->transform().rotate(m_turnRate / 30);
}

engine::GameObject* SpinPanel::pointer() {
  for (auto& child : gameObject().children())
    if (child->getComponent<SpinPointer>() && child->getComponent<engine::TriggerArea>()) return child.get();
  return nullptr;
}

bool SpinPanel::sectorPays(int& amount) {
  engine::GameObject* sector = m_paidSector.get();
  if (!sector) {
    world().log("The spin wheel has no sector to land on; nothing is paid");
    return false;
  }
  const std::string& name = sector->name();
  if (startsWith(name, "BETTER LUCK")) return false;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), amount);
  if (ec != std::errc() || end != name.data() + name.size()) {
    world().log("The spin wheel's sector \"" + name + "\" names no amount; nothing is paid");
    return false;
  }
  return true;
}

void SpinPanel::showReward() {
  engine::GameObject* sector = m_paidSector.get();
  engine::GameObject* box = gameObject().child(4);
  engine::GameObject* textObj = box ? box->child(3) : nullptr;
  engine::Text* text = textObj ? textObj->getComponent<engine::Text>() : nullptr;
  if (!sector || !text) return;
  int amount = 0;
  const std::string& name = sector->name();
  const bool paid = !startsWith(name, "BETTER LUCK");
  if (!paid)
    text->text = name;
  else if (sectorPays(amount))
    text->text = "YOU GOT\n$" + name;
  using Shown = std::pair<engine::Ref<engine::GameObject>*, bool>;
  for (const auto& [part, shown] :
       {Shown{&rewardCoins, paid}, Shown{&collectButton, paid}, Shown{&closeButton, !paid}})
    if (engine::GameObject* o = part->get()) o->setActive(shown);
}

void SpinPanel::exposeFields(engine::FieldSink& s) const {
  s.field("turnRate", m_turnRate);
  s.field("stopped", engine::FieldValue(stopped));
  s.fieldObject("lastSector", lastSector.get());
}

}  // namespace game
