#pragma once
// The menu scene is built in parts; each part adds its panels under the
// canvas and fills in what the others need through this record.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/scenes/menu/MenuKit.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace game {
class MenuButtons;
class SceneSwitcher;
class MenuController;
class MenuStartup;
class PlayerIcon;
class LoadingPanel;
class PanelAnimator;
class BottomBar;
class StakeGate;
}  // namespace game

namespace game::menu {

struct MenuRefs {
  engine::Ref<engine::GameObject> canvas;
  engine::Ref<engine::GameObject> controller;  // carries the menu's controllers
  engine::Ref<MenuButtons> buttons;
  engine::Ref<SceneSwitcher> scenes;
  engine::Ref<MenuController> login;
  engine::Ref<MenuStartup> startWork;
  engine::Ref<LoadingPanel> loading;
  engine::Ref<PanelAnimator> panelAnimator;  // opens and closes the animated popup
  engine::Ref<PlayerIcon> icons;             // the player's icon holders
  engine::Ref<BottomBar> bottomBar;
  engine::Ref<engine::GameObject> homeTab;
  engine::Ref<engine::Animator> top, modes;
  engine::Ref<StakeGate> challengeGate;                     // on the challenge card
  std::vector<engine::Ref<engine::GameObject>> iconPlaces;  // where the player's icon shows

  engine::Ref<engine::GameObject> loginPanel;
  engine::Ref<engine::GameObject> mainMenu;
  engine::Ref<engine::GameObject> languagePanel;

  // Overlays of the main menu, opened by its buttons.
  engine::Ref<engine::GameObject> localPanel, computerPanel, challengePanel, onlinePanel, snakePanel;
  engine::Ref<engine::GameObject> statisticsPanel, settingsPanel, shopPanel, spinPanel;
  engine::Ref<engine::GameObject> profilePanel, avatarPanel, moreGamesPanel, quitPanel, testPanel;
  engine::Ref<engine::GameObject> phonePanel;
  engine::Ref<engine::GameObject> challengeError, handHint;

  // Every overlay that hides the menu's bars while open.
  std::vector<engine::Ref<engine::GameObject>> coveringPanels() const;
};

// Buttons made by one part reach panels made by another through this record,
// which lives as long as the buttons that hold it.
using Refs = std::shared_ptr<MenuRefs>;

// One builder per part, in the order the scene is put together.
void buildStartScreens(const Kit& kit, const Refs& refs);  // loading, log-in, phone sign-in
void buildMainMenu(const Kit& kit, const Refs& refs);      // top bar, mode strip, side buttons, tabs
void buildModePanels(const Kit& kit,
                     const Refs& refs);  // local, computer, challenge, online, Snake and Ladder
void buildRewardPanels(const Kit& kit, const Refs& refs);    // spin wheel, shop, statistics
void buildProfilePanels(const Kit& kit, const Refs& refs);   // profile, avatar chooser
void buildSettingsPanels(const Kit& kit, const Refs& refs);  // settings, more games, test requests
void buildTopLayers(const Kit& kit, const Refs& refs);       // language, quit, message line

// The full-screen advert of the maker's games, built inactive.
engine::GameObject& buildGameAdvert(const Kit& kit, engine::GameObject& parent);

// Small helpers the parts share.
void setActive(const engine::Ref<engine::GameObject>& obj, bool on);
// Through the button manager: click, the bars slide out or in, the panel opens or closes.
void openPanel(const Refs& refs, const engine::Ref<engine::GameObject>& panel);
void closePanel(const Refs& refs, const engine::Ref<engine::GameObject>& panel);

}  // namespace game::menu
