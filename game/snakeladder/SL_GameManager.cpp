/*
 * Runs the turns of a two-player game as a loop of delayed calls. A finished dice animation calls
 * Move, which updates the token and schedules either ChangePlayer or NoChangePlayer, and both of
 * these bring out the dice for the next roll. A win breaks the loop by scheduling the win panel
 * instead. PlayerIndex is static and outlives the scene, so start must reset it.
 */
#include "game/snakeladder/SL_GameManager.h"

#include <charconv>
#include <string>

#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/calculation.h"
#include "game/snakeladder/Objects.h"
#include "game/snakeladder/SL_Token.h"
#include "game/snakeladder/SL_winPanel.h"

namespace game {

namespace {
constexpr int kLastSquare = 100;

// The whole name must be a number: "2" gives 2, while "2a" or an empty name gives 0.
int playerNumberOf(const engine::GameObject& token) {
  const std::string& name = token.name();
  int n = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  return ec == std::errc() && end == name.data() + name.size() ? n : 0;
}
}  // namespace

SL_GameManager::SL_GameManager() {
  defineMethod("OnClickNewGame", &SL_GameManager::OnClickNewGame);
  defineMethod("OnAppExit", &SL_GameManager::OnAppExit);
  defineMethod("OnclickPlusIcon", &SL_GameManager::OnclickPlusIcon);
  defineMethod("OnclickWatchAdd", &SL_GameManager::OnclickWatchAdd);
  defineMethod("OncompleteAd", &SL_GameManager::OncompleteAd);
  defineMethod("ChangePlayer", &SL_GameManager::ChangePlayer);
  defineMethod("NoChangePlayer", &SL_GameManager::NoChangePlayer);
  defineMethod("WinPanel", &SL_GameManager::WinPanel);
}

void SL_GameManager::start() {
  PlayerIndex = 1;  // every game begins with Blue, whoever won the last one
  Objects* objects = Objects::Instance.get();
  if (!objects) return;
  if (!calculation::SLBot && objects->PlusIconText) {
    // The counter's widget is two levels above the text, so moving the text in the scene hierarchy
    // changes what is hidden here.
    engine::GameObject* holder = objects->PlusIconText->gameObject().parent();
    if (engine::GameObject* widget = holder ? holder->parent() : nullptr) widget->setActive(false);
  }
  if (SL_Dice* blue = objects->diceOf(1)) blue->gameObject().setActive(true);
  if (SL_Dice* yellow = objects->diceOf(2)) yellow->gameObject().setActive(false);
  // Reused here to fill in the stored count and make sure the panel for adding more starts closed.
  OncompleteAd();
}

void SL_GameManager::OnClickNewGame() { world().loadScene(kMenuSceneIndex); }
void SL_GameManager::OnAppExit() { world().loadScene(kMenuSceneIndex); }

void SL_GameManager::OnclickPlusIcon() {
  Objects* objects = Objects::Instance.get();
  if (objects && objects->AddPlusIcon) objects->AddPlusIcon->setActive(true);
}

void SL_GameManager::OncompleteAd() {
  Objects* objects = Objects::Instance.get();
  if (!objects) return;
  if (objects->PlusIconText)
    objects->PlusIconText->text = std::to_string(PlayerPrefs::GetInt(keys::PlusIcon));
  if (objects->AddPlusIcon) objects->AddPlusIcon->setActive(false);
}

void SL_GameManager::Move(engine::GameObject& token, int value) {
  auto* t = token.getComponent<SL_Token>();
  if (!t) return;
  // The entering roll leaves Index at 1 and only makes the token movable, so a later 1 moves it on
  // to square 2.
  if (value == 1 && t->Index == 1 && !t->isMovable) {
    t->isMovable = true;  // it walks onto square 1 by itself
    invoke("NoChangePlayer", kExtraRollDelay);
    return;
  }
  // A token that has not entered loses even a 6. One on square 97 can use at most a 3, since 97 +
  // 4 = 101 is past the end.
  if (!t->isMovable || t->Index + value > kLastSquare) {
    invoke("ChangePlayer", kExtraRollDelay);  // the roll is lost
    return;
  }
  // StepMove keeps the starting square while Index takes the target at once: a 5 from square 12
  // leaves StepMove at 12 and Index at 17. Swapping these two lines would lose the start.
  t->StepMove = t->Index;
  t->Index += value;
  // the turn is settled from the roll itself; ladders and snakes never decide it
  if (t->Index == kLastSquare)
    OnWin(playerNumberOf(token));
  else if (value == 6)
    invoke("NoChangePlayer", kExtraRollDelay);
  else
    invoke("ChangePlayer", kTurnChangeDelay);
}

void SL_GameManager::ChangePlayer() {
  PlayerIndex = PlayerIndex == 1 ? 2 : 1;
  showTurnDice();
  world().log("PlayeChanged.");
}

void SL_GameManager::NoChangePlayer() {
  showTurnDice();
  world().log("No Changed.");
}

// Every dice goes off before the current one comes on, because SL_Dice becomes tappable in
// onEnable. Without that, a player with an extra roll would keep a dice that is already on and
// ignores taps.
void SL_GameManager::showTurnDice() {
  Objects* objects = Objects::Instance.get();
  if (!objects) return;
  for (auto& d : objects->m_Dice)
    if (d) d->gameObject().setActive(false);
  SL_Dice* current = objects->diceOf(PlayerIndex);
  if (!current) return;
  current->gameObject().setActive(true);
  // The delayed call is the computer's tap; it passes the same IsActive check as a person's.
  if (calculation::SLBot && PlayerIndex == 2) current->invoke("OnMouseDown", kComputerTapDelay);
}

void SL_GameManager::OnWin(int Index) {
  // The winner is stored before the panel is scheduled, so it is already set when the panel opens.
  SL_winPanel::WinIndex = Index;
  invoke("WinPanel", kWinPanelDelay);
}

void SL_GameManager::WinPanel() {
  Objects* objects = Objects::Instance.get();
  if (objects && objects->WinPanel) objects->WinPanel->setActive(true);
}

void SL_GameManager::exposeFields(engine::FieldSink& s) const {
  s.field("PlayerIndex", PlayerIndex);
  s.field("WinIndex", SL_winPanel::WinIndex);
}

}  // namespace game
