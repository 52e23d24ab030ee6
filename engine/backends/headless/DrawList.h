#pragma once
// What one frame shows, in screen pixels (origin top-left, y down), built
// from a world without any window: the window backend draws it, tests read
// it. Order is painter's order, back to front:
//   1. world: sprites, trails and particles through the main camera, by
//      sorting order, then depth (larger z is farther and drawn first), then
//      tree order;
//   2. canvases by sorting order, each in tree order (a nested canvas sorts
//      on its own among the canvases);
//   3. the toast over everything.
#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Ui.h"

namespace engine {
class World;
}

namespace engine::draw {

// A picture stretched over four screen corners: the sprite's top-left,
// top-right, bottom-right and bottom-left in its own orientation. An empty
// sprite name is a plain rectangle of the colour.
struct Quad {
  std::string sprite;
  std::array<Vec2, 4> corners;
  Color color;
  float fill = 1;               // the left part of the picture that shows, 0..1
  bool preserveAspect = false;  // fit the picture inside the corners, centred
  Ref<GameObject> source;       // not compared: only what shows counts
  bool operator==(const Quad& o) const {
    return sprite == o.sprite && corners == o.corners && color == o.color && fill == o.fill &&
           preserveAspect == o.preserveAspect;
  }
};

// A text label laid out by the backend inside its box (wrapped at the box
// width, centred vertically); `angle` turns the box clockwise on screen.
struct TextBox {
  std::string text;
  Vec2 center;
  Vec2 size;
  float angle = 0;
  float pixelSize = 0;  // font size in screen pixels
  Text::Align align = Text::Align::Center;
  bool bold = false;
  Color color;
  std::optional<Color> background;  // a box behind the measured text (the toast)
  Ref<GameObject> source;
  bool operator==(const TextBox& o) const {
    return text == o.text && center == o.center && size == o.size && angle == o.angle &&
           pixelSize == o.pixelSize && align == o.align && bold == o.bold && color == o.color &&
           background == o.background;
  }
};

// A fading line: one alpha per point (the oldest faintest).
struct Line {
  std::vector<Vec2> points;
  std::vector<float> alphas;
  float width = 1;
  Color color;
  Ref<GameObject> source;
  bool operator==(const Line& o) const {
    return points == o.points && alphas == o.alphas && width == o.width && color == o.color;
  }
};

using Item = std::variant<Quad, TextBox, Line>;

struct DrawList {
  Vec2 screenSize;
  Color background{0, 0, 0, 1};  // the main camera's, black without one
  std::vector<Item> items;
  bool operator==(const DrawList&) const = default;
};

// What the world shows now; `toast` is drawn near the bottom over everything.
DrawList buildDrawList(const World& world, const std::optional<std::string>& toast = std::nullopt);

// The top-most quad whose picture covers the screen point (plain
// rectangles included), for tests and tools.
const Quad* quadAt(const DrawList& list, Vec2 screen);

// Where the particles of an effect are at `age` seconds after it started,
// in the effect's local units: deterministic from the seed, so a frame can
// be redrawn and tested.
struct Particle {
  Vec2 offset;
  float size;
  float angle;
  float alpha;
};
std::vector<Particle> particlesAt(uint64_t seed, int count, float duration, bool loop, double age);

}  // namespace engine::draw
