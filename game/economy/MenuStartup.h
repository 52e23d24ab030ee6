#pragma once
// The menu's start work: the one-time update bonus, the first-start defaults
// (switches on, first skins) until the guest bonus is taken, the default seat
// count and colour, a fresh room code, and the connection that settles an
// online match an earlier run left undecided. Also the guest bonus itself.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/CallNames.h"

namespace engine {
class GameObject;
}

namespace game {

class MenuStartup : public engine::Behaviour {
  ENGINE_COMPONENT(MenuStartup)
  ENGINE_METHODS(MenuStartup, {calls::playAsGuest, &MenuStartup::playAsGuest},
                 {calls::announceGuestBonus, &MenuStartup::announceGuestBonus},
                 {calls::claimReward, &MenuStartup::claimReward})
 public:
  engine::Ref<engine::GameObject> handHint;  // shown on first run
  // The bonus notices in the language in use, by their keys ("notice.firstBonus",
  // "notice.updateBonus"); the scene gives its string tables. Without, they are English.
  std::function<std::string(std::string_view key)> noticeText;

  void start() override;
  // The play-as-guest button: 1000 coins 1 s later, only the first time.
  void playAsGuest();
  void announceGuestBonus();
  // Marks a reward as claimed; it grants no coins.
  void claimReward();

 private:
  std::string notice(std::string_view key, std::string_view english) const;
};

}  // namespace game
