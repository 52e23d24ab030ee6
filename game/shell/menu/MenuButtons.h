#pragma once
// The menu's button manager: opens and closes panels (sliding the top bar and
// the mode strip out and back), the selection tick, the match choices (seat
// count, colour, the computer and online gates, Snake and Ladder), the sound,
// music and vibration switches, the language panel's OK and skip, the log-in
// button, the rating link, and a back key of its own.
#include <string>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {
class Animator;
class Canvas;
class Image;
}  // namespace engine

namespace game {

class ConnectionPanel;

class MenuButtons : public engine::Behaviour {
  ENGINE_COMPONENT(MenuButtons)
  ENGINE_METHODS(MenuButtons, {calls::confirmLanguage, &MenuButtons::confirmLanguage},
                 {calls::skipLanguage, &MenuButtons::skipLanguage}, {calls::logIn, &MenuButtons::logIn},
                 {calls::openStorePage, &MenuButtons::openStorePage})
 public:
  engine::Ref<engine::GameObject> menuPanel;
  engine::Ref<engine::GameObject> loginPanel;
  float scaleDown = 0.06f;  // how much a pressed button shrinks on each axis
  // Each switch flag means that the next press turns the switch on.
  // Where the tick sits on a chosen player icon, from the icon's centre.
  static constexpr engine::Vec2 kIconTickOffset{48, -48};
  bool musicNextOn = false;
  bool soundNextOn = false;
  bool vibrationNextOn = false;
  std::string onFace;  // switch face sprites
  std::string offFace;
  engine::Ref<engine::GameObject> backPanel;  // the panel the back key toggles
  engine::Ref<engine::GameObject> ratePanel;  // the rating panel
  engine::Ref<engine::Canvas> canvas;         // raised while backPanel shows online
  engine::Ref<engine::GameObject> tick;       // the selection tick
  engine::Ref<engine::Animator> topBar;
  engine::Ref<engine::Animator> modeStrip;
  engine::Ref<ConnectionPanel> connection;  // the online button's panel while not connected

  void update() override;

  // Panels and buttons.
  void showPanel(engine::GameObject& panel);
  void hidePanel(engine::GameObject& panel);
  void shrink(engine::GameObject& button);
  void restoreScale(engine::GameObject& button);
  void setTick(engine::GameObject& tic);
  void moveTick(engine::GameObject& button);

  // Match choices.
  void chooseSeatCount(engine::GameObject& button);
  void chooseColour(engine::GameObject& button);
  void setColour(const std::string& colourName);
  void openComputerPanel(engine::GameObject& panel);
  void openOnlinePanel(engine::GameObject& panel);
  void startSnakeLadder(bool againstComputer);

  // Language panel.
  void confirmLanguage();
  void skipLanguage();

  // Log-in, rating.
  void logIn();
  void openStorePage();

  // Switches.
  void toggleSound(engine::Image& image);
  void toggleMusic(engine::Image& image);
  void toggleVibration(engine::Image& image);

  // Older skin handlers: the tag of the image's object, stored; nothing reads these keys.
  void storeDiceTag(engine::Image& image);
  void storeBoardTag(engine::Image& image);
  void storeTokenTag(engine::Image& image);

  void exposeFields(engine::FieldSink& s) const override;

 private:
  void flip(bool& flag, std::string_view key, engine::Image& image);
};

}  // namespace game
