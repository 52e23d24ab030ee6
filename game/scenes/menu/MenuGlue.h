#pragma once
// Small scene-side helpers of the menu: what a scene editor would wire by
// hand (press feedback, marks that follow a choice, panels that reopen on
// their first page, labels fed from the shared state).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

namespace game {
class MenuButtons;
class BottomBar;
}  // namespace game

namespace game::menu {

// Keeps the 1080 x 1920 reference area whole on any screen shape: a screen
// wider than 9:16 scales the canvas by its height, a longer one by its width.
class ScreenFit : public engine::Behaviour {
  ENGINE_COMPONENT(ScreenFit)
 public:
  void awake() override { update(); }
  void update() override;
};

// Takes its parent's rectangle, so that children anchored to its edges sit on the screen's.
class FillParent : public engine::Behaviour {
  ENGINE_COMPONENT(FillParent)
 public:
  void update() override;
};

// A backdrop that covers its parent's rectangle, keeping the picture's shape.
class CoverParent : public engine::Behaviour {
  ENGINE_COMPONENT(CoverParent)
 public:
  engine::Vec2 picture{1080, 1920};
  void update() override;
};

// Shrinks its button while pressed, through the button manager.
class PressScale : public engine::Behaviour {
  ENGINE_COMPONENT(PressScale)
 public:
  engine::Ref<MenuButtons> buttons;

  bool wantsPointerEvents() const override { return true; }
  void onPointerDown() override;
  void onPointerUp() override;

 private:
  bool m_pressed = false;  // a release without its press (after a reload) must not grow it
};

// Keeps a mark on the option whose name is the current choice.
class SelectionMark : public engine::Behaviour {
  ENGINE_COMPONENT(SelectionMark)
 public:
  std::vector<engine::Ref<engine::GameObject>> options;  // siblings of the mark
  engine::Ref<engine::GameObject> mark;
  std::function<std::string()> chosen;
  engine::Vec3 offset{};  // from the option's place

  void update() override;
};

// Slides the top bar and the mode strip back in once no panel covers them
// (a panel may also close by the back key, which plays no animation).
class MenuBarsKeeper : public engine::Behaviour {
  ENGINE_COMPONENT(MenuBarsKeeper)
 public:
  engine::Ref<engine::Animator> topBar;
  engine::Ref<engine::Animator> modeStrip;
  std::vector<engine::Ref<engine::GameObject>> panels;
  engine::Ref<BottomBar> bottomBar;  // its home tab is lit again with the bars
  engine::Ref<engine::GameObject> homeTab;

  void update() override;
};

// Opens a panel on its first page, with the stake shown as it will be played.
class PanelReset : public engine::Behaviour {
  ENGINE_COMPONENT(PanelReset)
 public:
  std::vector<engine::Ref<engine::GameObject>> show;
  std::vector<engine::Ref<engine::GameObject>> hide;
  engine::Ref<engine::Text> stakeText;
  bool resetStake = false;  // also set the stake itself to 100

  void onEnable() override;
};

// Switches its object off once everything created with it has started: a
// panel built open so that its parts do their start-of-scene work, then hidden.
class StartHidden : public engine::Behaviour {
  ENGINE_COMPONENT(StartHidden)
 public:
  void start() override { gameObject().setActive(false); }
};

// Shows the text of the input field on its parent (the placeholder, paler, while empty). With a
// `placeholderKey` the placeholder is that key's text in the language in use.
class FieldText : public engine::Behaviour {
  ENGINE_COMPONENT(FieldText)
 public:
  std::string placeholderKey;
  void update() override;
};

// Shows the room code drawn at this menu start.
class RoomCodeLabel : public engine::Behaviour {
  ENGINE_COMPONENT(RoomCodeLabel)
 public:
  void onEnable() override { update(); }
  void update() override;
};

// The five play-time badges, filled as far as the stored ranks say.
class PlayTimeBadges : public engine::Behaviour {
  ENGINE_COMPONENT(PlayTimeBadges)
 public:
  std::vector<engine::Ref<engine::Image>> badges;  // Rank_1 .. Rank_5

  void onEnable() override;
};

}  // namespace game::menu
