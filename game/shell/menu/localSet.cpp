#include "game/shell/menu/localSet.h"

#include <charconv>

#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/calculation.h"
#include "game/economy/StakeSelector.h"
#include "game/profile/OverlayPanel.h"
#include "game/profile/PLAYFAB_LOG_IN.h"
#include "game/scenes/Scenes.h"
#include "game/shell/soundManager.h"

namespace game {

std::optional<int> nameAsNumber(std::string_view name) {
  int value = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return value;
}

localSet::localSet() { defineMethod("TruePanel", &localSet::TruePanel); }

void localSet::onEnable() {
  calculation::Price = 100;
  openOverlay(*this);
  const std::string& name = gameObject().name();
  if (name == "Local Panel") {
    // a local game always starts from two seats and red, whatever was chosen before
    calculation::Player = 0;
    calculation::GameMode = "Local";
    calculation::totalPlayer = 2;
    calculation::mainPlyer_colour = "Red";
  } else if (name == "Computer  Panel") {
    // the colour stays: "Blue" from the menu's start unless the player picks another
    calculation::Player = 0;
    calculation::GameMode = "Bot";
    calculation::totalPlayer = 4;
    calculation::BotAdvanced = true;
  } else if (name == "Online Game Panel") {
    calculation::totalPlayer = 2;
  }
}

void localSet::onDisable() {
  // while the scene unloads the sound player is gone; the slot goes with the scene
  if (!soundManager::SoundManager(world())) return;
  playSweep(*this);
  PLAYFAB_LOG_IN::clearOverlay();
}

void localSet::TruePanel() {
  if (engine::GameObject* p = Panel.get()) p->setActive(true);
  if (engine::GameObject* m = ModePanel.get()) m->setActive(false);
}

void localSet::IncreasePrice(engine::Text& Price) { IncreaseStake(Price); }

void localSet::DecreasePrice(engine::Text& Price) { DecreaseStake(Price); }

void localSet::BotAdvanced(bool botAdvanced) {
  calculation::BotAdvanced = botAdvanced;
  invoke("TruePanel", 0.5);
}

void computerPanel::onEnable() { calculation::GameMode = "Bot"; }

void setPlayerNumber::Onclick(engine::GameObject& button) {
  auto seats = nameAsNumber(button.name());
  if (!seats) return;  // only "2", "3" and "4" are seat buttons
  calculation::totalPlayer = *seats;
  world().loadScene(kMatchScene);
}

}  // namespace game
