#pragma once
// Where two frames differ, so a renderer that keeps its picture between
// frames (the software one) paints only those places again: a walking
// token costs its own few squares, not the whole screen.
#include <functional>
#include <optional>
#include <vector>

#include "engine/backends/headless/DrawList.h"

namespace engine::sdl {

struct Rect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float area() const { return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0; }
  bool intersects(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  Rect united(const Rect& o) const;
  bool operator==(const Rect&) const = default;
};

// The screen area an item can touch, in the list's pixels.
using ItemBounds = std::function<Rect(const draw::Item&)>;

// A few rectangles (whole pixels, a little margin around each) that cover
// every change from `before` to `after`: items that appeared, went, moved
// or changed. Nothing when it is simpler to paint everything again: another
// screen size or background, items that changed their order, or changes
// over most of the screen.
std::optional<std::vector<Rect>> damagedAreas(const draw::DrawList& before, const draw::DrawList& after,
                                              const ItemBounds& bounds);

}  // namespace engine::sdl
