/*
 * Projects a board point through the main camera once, at start, and moves the label there; later
 * moves of the camera or the point are not followed. Without a point or a camera the label stays
 * put.
 */
#include "game/profile/LabelOverBoard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"

namespace game {

void LabelOverBoard::start() {
  engine::GameObject* point = boardPoint.get();
  engine::Camera* camera = world().mainCamera();
  if (!point || !camera) return;
  engine::Vec2 screen = camera->worldToScreen(point->transform().position(), world().screenSize());
  // Only x and y come from the projection; the label keeps its own z.
  engine::Vec3 here = transform().position();
  // the label lives on a canvas: screen pixels become canvas units there
  if (engine::Canvas* canvas = gameObject().getComponentInParent<engine::Canvas>()) {
    engine::Vec2 p = canvas->screenToCanvas(screen, world().screenSize());
    transform().setPosition({p.x, p.y, here.z});
  } else {
    transform().setPosition({screen.x, screen.y, here.z});
  }
}

}  // namespace game
