#pragma once
// The menu's button manager: opens and closes panels (sliding the top bar and
// the mode strip out and back), the selection tick, the match choices (seat
// count, colour, the computer and online gates, Snake and Ladder), the sound,
// music and vibration switches, the language panel's OK and skip, the log-in
// button, the rating link, and a back key of its own.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {
class Animator;
class Canvas;
class Image;
}  // namespace engine

namespace game {

class buttonManager : public engine::Behaviour {
  ENGINE_COMPONENT(buttonManager)
 public:
  engine::Ref<engine::GameObject> menuPanel;
  engine::Ref<engine::GameObject> logINPanel;
  float scaleDown = 0.06f;  // how much a pressed button shrinks on each axis
  // Each switch flag means that the next press turns the switch on.
  bool music = false;
  bool sound = false;
  bool vibration = false;
  std::string On;  // switch face sprites
  std::string Off;
  engine::Ref<engine::GameObject> BackPanel;  // the panel the back key toggles
  engine::Ref<engine::GameObject> rate;       // the rating panel
  engine::Ref<engine::Canvas> canvas;         // raised while BackPanel shows online
  engine::Ref<engine::GameObject> Tic;        // the selection tick
  engine::Ref<engine::Animator> Top;
  engine::Ref<engine::Animator> Modes;

  buttonManager();

  void update() override;

  // Panels and buttons.
  void OnClickPanel(engine::GameObject& Panel);
  void OnClickPanelBack(engine::GameObject& Panel);
  void GetSmaller(engine::GameObject& button);
  void GetActualscale(engine::GameObject& button);
  void setTicRefferenc(engine::GameObject& tic);
  void setTicPosition(engine::GameObject& button);

  // Match choices.
  void TotalPlayer(engine::GameObject& button);
  void Player_colour(engine::GameObject& button);
  void String_colour(const std::string& colourName);
  void ONClickAI(engine::GameObject& Panel);
  void ONClickOnline(engine::GameObject& Panel);
  void OnClickSnakeAndLadder(bool Bot);

  // Language panel.
  void OnLangugeSelectOK();
  void OnLangugeSkip();

  // Log-in, rating.
  void ONLogin();
  void OpenUrl();

  // Switches.
  void Sound(engine::Image& image);
  void Music(engine::Image& image);
  void Vibration(engine::Image& image);

  // Older skin handlers: the tag of the image's object, stored; nothing reads these keys.
  void setDice(engine::Image& image);
  void setLudo(engine::Image& image);
  void setcoin(engine::Image& image);

  void exposeFields(engine::FieldSink& s) const override;

 private:
  void flip(bool& flag, std::string_view key, engine::Image& image);
};

}  // namespace game
