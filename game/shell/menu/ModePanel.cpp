#include "game/shell/menu/ModePanel.h"
#include "game/core/CallNames.h"

#include <charconv>

#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/SceneIndex.h"
#include "game/core/SharedState.h"
#include "game/economy/StakeSelector.h"
#include "game/profile/MenuController.h"
#include "game/profile/OverlayPanel.h"
#include "game/shell/SoundPlayer.h"

namespace game {

std::optional<int> nameAsNumber(std::string_view name) {
  int value = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return value;
}

void ModePanel::onEnable() {
  MatchConfig::stake = 100;
  openOverlay(*this);
  const std::string& name = gameObject().name();
  if (name == "Local Panel") {
    // a local game always starts from two seats and red, whatever was chosen before
    MatchProgress::seat = 0;
    MatchConfig::mode = GameMode::Local;
    MatchConfig::seatCount = 2;
    MatchConfig::mainColour = Colour::Red;
  } else if (name == "Computer  Panel") {
    // the colour stays: "Blue" from the menu's start unless the player picks another
    MatchProgress::seat = 0;
    MatchConfig::mode = GameMode::Bot;
    MatchConfig::seatCount = 4;
    MatchConfig::smartComputer = true;
  } else if (name == "Online Game Panel") {
    MatchConfig::seatCount = 2;
  }
}

void ModePanel::onDisable() {
  // while the scene unloads the sound player is gone; the slot goes with the scene
  if (!SoundPlayer::find(world())) return;
  playSweep(*this);
  MenuController::clearOverlay(gameObject());
}

void ModePanel::showContent() {
  if (engine::GameObject* p = content.get()) p->setActive(true);
  if (engine::GameObject* m = chooser.get()) m->setActive(false);
}

void ModePanel::raiseStake(engine::Text& label) { increaseStake(label); }

void ModePanel::lowerStake(engine::Text& label) { decreaseStake(label); }

void ModePanel::setSmartComputer(bool botAdvanced) {
  MatchConfig::smartComputer = botAdvanced;
  invoke(calls::showContent, 0.5);
}

void computerPanel::onEnable() { MatchConfig::mode = GameMode::Bot; }

void SeatCountButton::onClick(engine::GameObject& button) {
  auto seats = nameAsNumber(button.name());
  if (!seats) return;  // only "2", "3" and "4" are seat buttons
  MatchConfig::seatCount = *seats;
  world().loadScene(kMatchScene);
}

}  // namespace game
