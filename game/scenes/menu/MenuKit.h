#pragma once
// Building blocks of the menu scene's UI, laid out on the 1080 x 1920
// reference canvas: positions are canvas units from the anchor point in the
// parent's rectangle (y up), sizes are drawn sizes.
#include <functional>
#include <string>

#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Ui.h"

namespace engine {
class World;
}

namespace game {
class MenuButtons;
}

namespace game::menu {

using engine::GameObject;
using engine::Vec2;

// Anchors within the parent's rectangle.
inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Vec2 kTop{0.5f, 1.0f};
inline constexpr Vec2 kBottom{0.5f, 0.0f};

namespace colours {
inline constexpr engine::Color kInk{0.30f, 0.17f, 0.07f, 1};  // text on the cream panels
inline constexpr engine::Color kLight{1, 1, 1, 1};            // text on buttons and backdrops
inline constexpr engine::Color kGold{1.0f, 0.84f, 0.25f, 1};
inline constexpr engine::Color kRed{0.86f, 0.18f, 0.16f, 1};
inline constexpr engine::Color kDim{0.02f, 0.02f, 0.08f, 0.72f};  // the veil behind an overlay
}  // namespace colours

// A clip that moves one property from one value to another (x, y, z or
// r, g, b, a), and optionally back again when it loops.
engine::AnimationClip tween(std::string name, engine::AnimationTrack::Property property, engine::Vec3 from,
                            engine::Vec3 to, float length, bool pingPong = false);

class Kit {
 public:
  Kit(engine::World& world, engine::Ref<MenuButtons> buttons) : m_world(world), m_buttons(buttons) {}
  engine::World& world() const { return m_world; }

  // An empty rectangle.
  GameObject& node(GameObject& parent, std::string name, Vec2 at, Vec2 size, Vec2 anchor = kCentre) const;
  // A picture; it catches taps unless told otherwise.
  GameObject& picture(GameObject& parent, std::string name, std::string sprite, Vec2 at, Vec2 size,
                      Vec2 anchor = kCentre, bool catches = true) const;
  // A label whose text follows the language (key of the string tables).
  engine::Text& label(GameObject& parent, std::string name, std::string key, Vec2 at, Vec2 size,
                      float fontSize, engine::Color colour = colours::kInk, Vec2 anchor = kCentre) const;
  // A label with a fixed or game-written text.
  engine::Text& text(GameObject& parent, std::string name, std::string words, Vec2 at, Vec2 size,
                     float fontSize, engine::Color colour = colours::kInk, Vec2 anchor = kCentre) const;
  // A button that shrinks while pressed, with an optional caption (a key).
  engine::Button& button(GameObject& parent, std::string name, std::string sprite, Vec2 at, Vec2 size,
                         std::string captionKey, std::function<void()> onClick, Vec2 anchor = kCentre,
                         float fontSize = 52) const;
  // A text field on the input picture, showing what is typed.
  engine::InputField& inputField(GameObject& parent, std::string name, Vec2 at, Vec2 size,
                                 std::string placeholder, float fontSize = 48) const;
  // A picture that covers the whole screen, whatever its shape.
  GameObject& backdrop(GameObject& parent, std::string name, std::string sprite) const;
  // A full-screen overlay: the root is a dimmed veil that swallows taps, its
  // child 0 the panel picture with its title ribbon (the ribbon is the panel's child 0).
  GameObject& overlay(GameObject& parent, std::string name, std::string titleKey, Vec2 panelSize,
                      Vec2 panelAt = {0, 0}) const;
  // The round back button in the panel's top-left corner.
  engine::Button& backButton(GameObject& panel, std::function<void()> onClick) const;

 private:
  engine::World& m_world;
  engine::Ref<MenuButtons> m_buttons;
};

}  // namespace game::menu
