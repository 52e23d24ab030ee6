#include "game/shell/menu/SceneSwitcher.h"

#include "engine/core/World.h"
#include "game/core/RoomsGateway.h"
#include "game/core/SceneIndex.h"

namespace game {

namespace {
// The online match's scene name; the offline match shares the scene.
constexpr std::string_view kRoomScene = "Multiplayer 1";
}  // namespace

void SceneSwitcher::quit() {
  if (quitApplication) {
    quitApplication(world());
    return;
  }
  world().notifyQuit();   // the play-time counter and a running match settle first
  world().requestQuit();  // the window loop or the console ends after this frame
}

void SceneSwitcher::toMenu() {
  // The match scene is also the online room's scene. Only a phone that is in
  // a room must leave it first; an offline match (not in a room) goes back at
  // once, or it could never return to the menu.
  auto* rooms = world().service<RoomsGateway>();
  if (world().activeSceneName() == kRoomScene && rooms && rooms->inRoom()) {
    if (rooms->leaveRoom(/*becomeInactive=*/true)) world().loadScene(kMenuScene);
    return;  // refused: stay in the room
  }
  world().loadScene(kMenuScene);
}

void SceneSwitcher::toMatch() {
  if (auto* rooms = world().service<RoomsGateway>(); rooms && rooms->inRoom()) {
    rooms->loadSceneForRoom(kMatchScene);
    return;
  }
  world().loadScene(kMatchScene);  // no room: a synchronised load is a local one
}

void SceneSwitcher::toMatchAgain() { world().loadScene(kMatchScene); }

}  // namespace game
