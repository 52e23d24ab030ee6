#pragma once
// The menu's sign-in controller, the one behaviour every menu panel reaches:
// it keeps the open-panel slot (the overlay the back key closes), answers the
// back key with the quit panel, carries the menu message line, records the
// application's focus and starts sharing the room code. The e-mail form's
// references are kept for the scene; nothing is sent or verified from them.
#include <string>
#include <vector>
#include "game/core/CallNames.h"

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

/// Puts its panel on the menu's list of open overlays while it is active, so the back key
/// closes it (with its close button, when it has one) rather than the panel under it.
class BackClosesPanel : public engine::Behaviour {
  ENGINE_COMPONENT(BackClosesPanel)
 public:
  engine::Ref<engine::Button> closeButton;  // the back key presses it; without it the panel is hidden
  bool busy = false;                        // the panel may not close now (a turning wheel)

  void onEnable() override;
  void onDisable() override;
};

class MenuController : public engine::Behaviour {
  ENGINE_COMPONENT(MenuController)
  ENGINE_METHODS(MenuController, {calls::clearMessage, &MenuController::clearMessage},
                 {calls::shareRoomCode, &MenuController::shareRoomCode})
 public:
  using Object = engine::Ref<engine::GameObject>;

  // The menu message line; its parent is the line's box, inactive at rest.
  engine::Ref<engine::Text> message;
  // The sign-in controller of the menu scene, set when it is created.
  static inline engine::Ref<MenuController> instance;
  // The overlay panel on top now, or none: the back key closes it.
  Object openOverlayPanel;
  Object quitPanel;
  Object spinPanel;       // while its wheel turns the back key does nothing here
  bool hasFocus = false;  // the application's focus: taken from the world at awake, then every event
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

  // The open overlays as every panel uses them, on the current instance (nothing without
  // one): a panel opened over another goes on top, and closing it uncovers the one below.
  static void registerOverlay(engine::GameObject& panel);
  static void clearOverlay(engine::GameObject& panel);
  // The message line of the current instance (nothing without one).
  static void showMenuMessage(const std::string& text);

 private:
  engine::Routine shareRoutine();
  // The top-most open overlay, for the back key; the slot follows it.
  engine::GameObject* topOverlay();

  std::vector<Object> m_overlays;  // open overlays, the last one on top
};

}  // namespace game
