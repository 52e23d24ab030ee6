#pragma once
// The menu's sign-in controller, the one behaviour every menu panel reaches:
// it keeps the open-panel slot (the overlay the back key closes), answers the
// back key with the quit panel, carries the menu message line, records the
// application's focus and starts sharing the room code. The e-mail form's
// references are kept for the scene; nothing is sent or verified from them.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Text;
class Image;
class Button;
class InputField;
}  // namespace engine

namespace game {

class MenuController : public engine::Behaviour {
  ENGINE_COMPONENT(MenuController)
  ENGINE_METHODS(MenuController, {"blankMessage", &MenuController::clearMessage},
                 {"ShareText", &MenuController::shareRoomCode})
 public:
  using Object = engine::Ref<engine::GameObject>;

  // The menu message line; its parent is the line's box, inactive at rest.
  engine::Ref<engine::Text> message;
  // The sign-in controller of the menu scene, set when it is created.
  static inline engine::Ref<MenuController> instance;
  // The overlay panel open now, or none: the back key closes it.
  Object openOverlayPanel;
  Object quitPanel;
  Object spinPanel;       // while it is active the back key does nothing here
  bool hasFocus = false;  // false until the first focus event
  bool sharing = false;   // a share is under way

  void awake() override;
  void update() override;
  void onDisable() override;
  void onApplicationFocus(bool focused) override;
  void exposeFields(engine::FieldSink& s) const override;

  // Shows a text on the message line for 2 s after the last one shown.
  void showMessage(const std::string& text);
  void clearMessage();
  // Shares the invitation with the room code; a tap while one is under way does nothing.
  void shareRoomCode();

  // The overlay slot as every panel uses it, on the current instance (nothing without one).
  static void registerOverlay(engine::GameObject& panel);
  static void clearOverlay();
  // The message line of the current instance (nothing without one).
  static void showMenuMessage(const std::string& text);

 private:
  engine::Routine shareRoutine();
};

}  // namespace game
