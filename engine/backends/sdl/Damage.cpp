#include "engine/backends/sdl/Damage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace engine::sdl {
namespace {

// Rounding, filtering and anti-aliased edges reach a little past an item.
constexpr float kMargin = 2;
// Beyond this many separate places one rectangle around them all is cheaper.
constexpr size_t kMaxRects = 16;
// Repainting most of the screen piecewise costs more than painting it whole.
constexpr float kMostOfTheScreen = 0.5f;

// An item is known across frames by its object, its kind and its place
// among that object's items of the kind (a burst's particles).
using Key = std::tuple<uint64_t, size_t, int>;

std::vector<Key> keysOf(const draw::DrawList& list) {
  std::vector<Key> keys;
  keys.reserve(list.items.size());
  std::map<std::pair<uint64_t, size_t>, int> seen;
  for (auto& item : list.items) {
    uint64_t source = std::visit([](auto& i) { return i.source ? i.source.key() : 0; }, item);
    int& n = seen[{source, item.index()}];
    keys.emplace_back(source, item.index(), n++);
  }
  return keys;
}

Rect padded(Rect r, Vec2 screen) {
  return {std::max(0.0f, std::floor(r.x0 - kMargin)), std::max(0.0f, std::floor(r.y0 - kMargin)),
          std::min(screen.x, std::ceil(r.x1 + kMargin)), std::min(screen.y, std::ceil(r.y1 + kMargin))};
}

}  // namespace

Rect Rect::united(const Rect& o) const {
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

std::optional<std::vector<Rect>> damagedAreas(const draw::DrawList& before, const draw::DrawList& after,
                                              const ItemBounds& bounds) {
  if (!(before.screenSize == after.screenSize) || !(before.background == after.background))
    return std::nullopt;
  const float screenArea = after.screenSize.x * after.screenSize.y;
  auto keysBefore = keysOf(before), keysAfter = keysOf(after);
  std::map<Key, size_t> indexBefore;
  for (size_t i = 0; i < keysBefore.size(); ++i) indexBefore.emplace(keysBefore[i], i);

  std::vector<Rect> rects;
  float rawArea = 0;
  auto add = [&](const draw::Item& item) {
    Rect r = padded(bounds(item), after.screenSize);
    if (r.area() <= 0) return;
    rawArea += r.area();
    rects.push_back(r);
  };
  std::vector<bool> kept(before.items.size(), false);
  size_t lastBefore = 0;
  bool firstCommon = true;
  for (size_t i = 0; i < after.items.size(); ++i) {
    auto it = indexBefore.find(keysAfter[i]);
    if (it == indexBefore.end()) {
      add(after.items[i]);
      continue;
    }
    size_t j = it->second;
    // an item now drawn before one it used to be drawn after: overlaps change
    if (!firstCommon && j < lastBefore) return std::nullopt;
    firstCommon = false;
    lastBefore = j;
    kept[j] = true;
    if (!(before.items[j] == after.items[i])) {
      add(before.items[j]);
      add(after.items[i]);
    }
    if (rawArea > kMostOfTheScreen * screenArea) return std::nullopt;
  }
  for (size_t j = 0; j < before.items.size(); ++j)
    if (!kept[j]) add(before.items[j]);
  if (rawArea > kMostOfTheScreen * screenArea) return std::nullopt;

  // overlapping places become one
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t a = 0; a < rects.size() && !merged; ++a)
      for (size_t b = a + 1; b < rects.size(); ++b)
        if (rects[a].intersects(rects[b])) {
          rects[a] = rects[a].united(rects[b]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
          merged = true;
          break;
        }
  }
  if (rects.size() > kMaxRects) {
    Rect all = rects.front();
    for (auto& r : rects) all = all.united(r);
    rects = {all};
  }
  float total = 0;
  for (auto& r : rects) total += r.area();
  if (total > kMostOfTheScreen * screenArea) return std::nullopt;
  return rects;
}

}  // namespace engine::sdl
