/*
 * Supplies the building blocks from which the menu's screens are put together. Every object starts
 * in node, which sets place, size and anchor; picture and text add a component to it, and label,
 * button, backdrop, inputField and overlay build on those two. Behaviour comes from small
 * components attached on the way, such as PressScale, LocalizedText and FieldText. The tween
 * function stands apart and makes one-track clips for animators.
 */
#include "game/scenes/menu/MenuKit.h"

#include "engine/core/World.h"
#include "game/scenes/menu/MenuGlue.h"
#include "game/shell/menu/LocalizedText.h"
#include "game/shell/menu/MenuButtons.h"

namespace game::menu {

engine::AnimationClip tween(std::string name, engine::AnimationTrack::Property property, engine::Vec3 from,
                            engine::Vec3 to, float length, bool pingPong) {
  engine::AnimationClip clip;
  clip.name = std::move(name);
  clip.length = length;
  clip.loop = pingPong;
  engine::AnimationTrack track;
  track.property = property;
  track.keys.push_back({0, {from.x, from.y, from.z, 1}});
  // A ping-pong clip goes out and back within its length: with length 2 it is at from at 0, at to
  // at 1 and at from again at 2. Equal first and last keys let it loop without a jump.
  if (pingPong) {
    track.keys.push_back({length * 0.5f, {to.x, to.y, to.z, 1}});
    track.keys.push_back({length, {from.x, from.y, from.z, 1}});
  } else {
    track.keys.push_back({length, {to.x, to.y, to.z, 1}});
  }
  clip.tracks.push_back(std::move(track));
  return clip;
}

GameObject& Kit::node(GameObject& parent, std::string name, Vec2 at, Vec2 size, Vec2 anchor) const {
  auto& obj = m_world.createObject(std::move(name), &parent);
  obj.transform().setLocalPosition({at.x, at.y, 0});
  obj.transform().setSize(size);
  obj.transform().setAnchor(anchor);
  return obj;
}

GameObject& Kit::picture(GameObject& parent, std::string name, std::string sprite, Vec2 at, Vec2 size,
                         Vec2 anchor, bool catches) const {
  auto& obj = node(parent, std::move(name), at, size, anchor);
  auto& img = obj.addComponent<engine::Image>();
  img.sprite = std::move(sprite);
  img.raycastTarget = catches;
  // Proportions are kept by default; callers that want the sprite to fill its box switch this off
  // afterwards.
  img.preserveAspect = true;
  return obj;
}

engine::Text& Kit::text(GameObject& parent, std::string name, std::string words, Vec2 at, Vec2 size,
                        float fontSize, engine::Color colour, Vec2 anchor) const {
  auto& obj = node(parent, std::move(name), at, size, anchor);
  auto& t = obj.addComponent<engine::Text>();
  t.text = std::move(words);
  t.fontSize = fontSize;
  t.color = colour;
  // Boldness follows from the size alone: an overlay title at 64 is bold, a coin count at 54 is
  // not.
  t.bold = fontSize >= 56;
  return t;
}

engine::Text& Kit::label(GameObject& parent, std::string name, std::string key, Vec2 at, Vec2 size,
                         float fontSize, engine::Color colour, Vec2 anchor) const {
  auto& t = text(parent, std::move(name), "", at, size, fontSize, colour, anchor);
  // The text starts empty and only the key is stored, so the words are left to LocalizedText.
  t.gameObject().addComponent<LocalizedText>().key = std::move(key);
  return t;
}

engine::Button& Kit::button(GameObject& parent, std::string name, std::string sprite, Vec2 at, Vec2 size,
                            std::string captionKey, std::function<void()> onClick, Vec2 anchor,
                            float fontSize) const {
  auto& obj = picture(parent, std::move(name), std::move(sprite), at, size, anchor);
  obj.getComponent<engine::Image>()->preserveAspect = false;
  auto& b = obj.addComponent<engine::Button>();
  // An empty function is not registered, so a button may be built first and given its listener
  // later.
  if (onClick) b.addListener(std::move(onClick));
  // Each button gets its press feedback here, through the button manager the kit holds.
  obj.addComponent<PressScale>().buttons = m_buttons;
  if (!captionKey.empty())
    label(obj, "Caption", std::move(captionKey), {0, 4}, {size.x * 0.9f, size.y * 0.7f}, fontSize,
          colours::kLight);
  return b;
}

// The size given here is only a start, since CoverParent sets it again on update. Stretching does
// not distort a 1080 x 1920 sprite, because CoverParent scales both sides by one factor.
GameObject& Kit::backdrop(GameObject& parent, std::string name, std::string sprite) const {
  auto& obj = picture(parent, std::move(name), std::move(sprite), {0, 0}, {1080, 1920});
  obj.getComponent<engine::Image>()->preserveAspect = false;
  obj.addComponent<CoverParent>();
  return obj;
}

// The field sits on the box and its visible text on a direct child. FieldText looks for the
// InputField on its parent, so no object may be put between them. Taking 90 off the width leaves
// 45 on each side.
engine::InputField& Kit::inputField(GameObject& parent, std::string name, Vec2 at, Vec2 size,
                                    std::string placeholder, float fontSize) const {
  auto& box = picture(parent, std::move(name), "ui/input", at, size);
  box.getComponent<engine::Image>()->preserveAspect = false;
  auto& field = box.addComponent<engine::InputField>();
  field.placeholder = std::move(placeholder);
  // the text area of the picture leaves a margin on both sides
  auto& shown = text(box, "Text", "", {0, 0}, {size.x - 90, size.y - 30}, fontSize);
  shown.align = engine::Text::Align::Left;
  shown.gameObject().addComponent<FieldText>();
  return field;
}

GameObject& Kit::overlay(GameObject& parent, std::string name, std::string titleKey, Vec2 panelSize,
                         Vec2 panelAt) const {
  // the root is the dimmed veil itself: it reaches past every screen shape and
  // takes the taps meant for the menu below; child 0 is the panel
  auto& root = picture(parent, std::move(name), "", {0, 0}, {4000, 4000});
  auto& veil = *root.getComponent<engine::Image>();
  // The root has no sprite, so its colour alone makes the veil; it catches taps unless picture's
  // default is changed.
  veil.color = colours::kDim;
  veil.preserveAspect = false;
  // The panel must be added before any other child, because it is found as child 0. The function
  // returns the root, so switching that off hides veil and panel together.
  auto& panel = picture(root, "Panel", "ui/panel", panelAt, panelSize);
  panel.getComponent<engine::Image>()->preserveAspect = false;
  if (!titleKey.empty()) {
    auto& ribbon = picture(panel, "Header", "ui/panel_header", {0, 40}, {760, 170}, kTop, false);
    label(ribbon, "Title", std::move(titleKey), {0, 12}, {620, 110}, 64, colours::kLight);
  }
  return root;
}

// Anchored to the panel's top left corner, 40 to the right and 30 down, so it keeps its place
// whatever the panel's size.
engine::Button& Kit::backButton(GameObject& panel, std::function<void()> onClick) const {
  return button(panel, "BackButton", "ui/back", {40, -30}, {130, 140}, "", std::move(onClick), {0.0f, 1.0f});
}

}  // namespace game::menu
