// Placeholder until the real match scene is built: a camera and a title.
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/scenes/Scenes.h"

namespace game {

void buildMatchScene(engine::World& world) {
  auto& cam = world.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<engine::Camera>();
  auto& canvas = world.createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  auto& title = world.createObject("Title", &canvas);
  title.transform().setSize({900, 200});
  title.addComponent<engine::Text>().text = "Match";
}

}  // namespace game
