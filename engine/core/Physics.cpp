/*
 * Finds overlapping trigger areas and reports them to behaviours as enter, stay and exit. Each
 * physics step takes a world-space snapshot of the live areas, sorts the snapshots by left edge
 * and tests the pairs whose x ranges meet. The pairs found are compared with m_pairs, the set left
 * by the step before, to tell a new overlap from a lasting or an ended one. Events are gathered in
 * full before the first callback runs, so handlers can move or destroy objects without disturbing
 * detection.
 */
#include "engine/core/Physics.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Renderers.h"
#include "engine/core/World.h"

namespace engine {

const std::string& TriggerArea::tag() const { return gameObject().tag(); }

TriggerArea& TriggerArea::circle(GameObject& obj, float r, Vec2 off) {
  auto& a = obj.addComponent<TriggerArea>();
  a.shape = Shape::Circle;
  a.radius = r;
  a.offset = off;
  return a;
}

TriggerArea& TriggerArea::box(GameObject& obj, Vec2 sz, Vec2 off) {
  auto& a = obj.addComponent<TriggerArea>();
  a.shape = Shape::Box;
  a.size = sz;
  a.offset = off;
  return a;
}

// Scale is read from the lengths of the transformed unit axes, so parent scales count as well. A
// circle stays a circle and takes the larger of the two: radius 0.5 under a scale of (2, 3)
// becomes 1.5.
TriggerArea::WorldShape TriggerArea::worldShape() const {
  const Transform& t = gameObject().transform();
  Affine2 m = t.worldMatrix();
  WorldShape w{};
  w.shape = shape;
  Vec3 c = m.apply({offset.x, offset.y, 0});
  w.center = {c.x, c.y};
  w.depth = c.z;
  Vec2 ax = m.applyVector({1, 0});
  Vec2 ay = m.applyVector({0, 1});
  float sx = ax.length(), sy = ay.length();
  if (shape == Shape::Circle) {
    w.radius = radius * std::max(sx, sy);
    w.minX = w.center.x - w.radius;
    w.maxX = w.center.x + w.radius;
    w.minY = w.center.y - w.radius;
    w.maxY = w.center.y + w.radius;
  } else {
    // A zero scale would divide by zero here. The fallback axis keeps the later dot products
    // finite, and the matching half extent is 0, so the box shrinks to a line or a point.
    w.axisX = sx > 0 ? ax * (1 / sx) : Vec2{1, 0};
    w.axisY = sy > 0 ? ay * (1 / sy) : Vec2{0, 1};
    w.halfExtents = {size.x * 0.5f * sx, size.y * 0.5f * sy};
    // The upright bounds of a turned box add up what both half extents reach along x and y. Half
    // extents (1, 1) turned by 45 degrees give about 0.707 + 0.707 = 1.414 each way.
    float ex = std::abs(w.axisX.x) * w.halfExtents.x + std::abs(w.axisY.x) * w.halfExtents.y;
    float ey = std::abs(w.axisX.y) * w.halfExtents.x + std::abs(w.axisY.y) * w.halfExtents.y;
    w.minX = w.center.x - ex;
    w.maxX = w.center.x + ex;
    w.minY = w.center.y - ey;
    w.maxY = w.center.y + ey;
  }
  return w;
}

namespace {
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Clamping the circle's centre in the box's own axes gives the nearest box point, provided those
// axes are perpendicular. A centre inside the box is its own nearest point, at distance 0, and so
// overlaps.
bool circleBox(const TriggerArea::WorldShape& c, const TriggerArea::WorldShape& b) {
  Vec2 d = c.center - b.center;
  float lx = std::clamp(dot(d, b.axisX), -b.halfExtents.x, b.halfExtents.x);
  float ly = std::clamp(dot(d, b.axisY), -b.halfExtents.y, b.halfExtents.y);
  Vec2 closest = b.center + b.axisX * lx + b.axisY * ly;
  Vec2 off = c.center - closest;
  return dot(off, off) <= c.radius * c.radius;
}

bool boxBox(const TriggerArea::WorldShape& a, const TriggerArea::WorldShape& b) {
  // separating axis test on the four box axes
  Vec2 axes[4] = {a.axisX, a.axisY, b.axisX, b.axisY};
  Vec2 d = b.center - a.center;
  for (Vec2 ax : axes) {
    // Half the length each box covers when projected on the axis. Upright unit boxes 1.2 apart in
    // x have ra = rb = 0.5, and 1.2 > 1 proves a gap; one such axis settles it.
    float ra = std::abs(dot(a.axisX, ax)) * a.halfExtents.x + std::abs(dot(a.axisY, ax)) * a.halfExtents.y;
    float rb = std::abs(dot(b.axisX, ax)) * b.halfExtents.x + std::abs(dot(b.axisY, ax)) * b.halfExtents.y;
    if (std::abs(dot(d, ax)) > ra + rb) return false;
  }
  return true;
}
}  // namespace

bool TriggerArea::overlaps(const WorldShape& a, const WorldShape& b) {
  // Cheap rejection by bounds before the exact tests. The comparison is strict, so shapes that
  // just touch go on and count as overlapping.
  if (a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY) return false;
  if (a.shape == Shape::Circle && b.shape == Shape::Circle) {
    Vec2 d = a.center - b.center;
    float r = a.radius + b.radius;
    return dot(d, d) <= r * r;
  }
  if (a.shape == Shape::Circle) return circleBox(a, b);
  if (b.shape == Shape::Circle) return circleBox(b, a);
  return boxBox(a, b);
}

// Rebuilds the world shape on each call, so it follows the object's current transform; points on
// the edge count as inside.
bool TriggerArea::containsPoint(Vec2 p) const {
  WorldShape w = worldShape();
  if (w.shape == Shape::Circle) {
    Vec2 d = p - w.center;
    return dot(d, d) <= w.radius * w.radius;
  }
  Vec2 d = p - w.center;
  return std::abs(dot(d, w.axisX)) <= w.halfExtents.x && std::abs(dot(d, w.axisY)) <= w.halfExtents.y;
}

void TriggerArea::exposeFields(FieldSink& s) const {
  s.field("shape", shape == Shape::Circle ? "circle" : "box");
  if (shape == Shape::Circle)
    s.field("radius", radius);
  else
    s.field("size", FieldValue(std::vector<std::string>{std::to_string(size.x), std::to_string(size.y)}));
  s.field("enabled", FieldValue(enabled));
}

// ------------------------------------------------------------- the step

void World::runPhysicsStep() {
  struct Item {
    TriggerArea* area;
    TriggerArea::WorldShape shape;
    uint64_t order;
  };
  std::vector<Item> items;
  items.reserve(m_areas.size());
  for (size_t i = 0; i < m_areas.size(); ++i) {
    TriggerArea* a = m_areas[i].get();
    // An area left out here is missing from the new pairs, so overlaps it had in the last step end
    // with an exit.
    if (!a || !a->enabled || !a->m_awoken) continue;
    GameObject& o = a->gameObject();
    if (!o.activeInHierarchy() || o.isDestroyRequested()) continue;
    // Sort key: the object's serial above, the low 16 bits of the registry index below to separate
    // areas of one object. Serial 3 and index 5 give 3 * 65536 + 5 = 196613.
    items.push_back({a, a->worldShape(), (o.serial() << 16) | (i & 0xffff)});
  }
  // sweep along x: only areas whose x ranges meet are tested
  std::sort(items.begin(), items.end(),
            [](const Item& a, const Item& b) { return a.shape.minX < b.shape.minX; });

  struct Current {
    TriggerArea* a;
    TriggerArea* b;
    uint64_t order;
    PairKey key;
  };
  std::vector<Current> current;
  for (size_t i = 0; i < items.size(); ++i) {
    // Relies on the sort by minX: the first area starting beyond this one's maxX ends the inner
    // loop, as later ones start no earlier.
    for (size_t j = i + 1; j < items.size() && items[j].shape.minX <= items[i].shape.maxX; ++j) {
      if (items[i].area->gameObject().serial() == items[j].area->gameObject().serial()) continue;
      if (!TriggerArea::overlaps(items[i].shape, items[j].shape)) continue;
      const Item* first = &items[i];
      const Item* second = &items[j];
      // Sweep order changes as objects move. Putting the older object first gives a pair the same
      // key in each step, without which a stay would look like an exit and an enter.
      if (second->order < first->order) std::swap(first, second);
      uint64_t ka = Ref<TriggerArea>(first->area).key(), kb = Ref<TriggerArea>(second->area).key();
      current.push_back({first->area, second->area, first->order, {ka, kb}});
    }
  }
  // deliver in creation order of the pair, so runs are repeatable
  std::sort(current.begin(), current.end(), [](const Current& x, const Current& y) {
    if (x.order != y.order) return x.order < y.order;
    return x.b->gameObject().serial() < y.b->gameObject().serial();
  });

  enum class Ev { Enter, Stay, Exit };
  struct Event {
    Ev kind;
    Ref<TriggerArea> a, b;
  };
  std::vector<Event> events;
  std::map<PairKey, PairState> next;
  for (auto& c : current) next[c.key] = {Ref<TriggerArea>(c.a), Ref<TriggerArea>(c.b), c.order};
  // exits first: a token that moves from one square to the next leaves the
  // old one before it enters the new one
  std::vector<const PairState*> ended;
  for (auto& [key, st] : m_pairs)
    if (!next.count(key)) ended.push_back(&st);
  // m_pairs is walked in key order, so the ended pairs are put back into creation order.
  std::sort(ended.begin(), ended.end(), [](auto* x, auto* y) { return x->order < y->order; });
  for (auto* st : ended) events.push_back({Ev::Exit, st->a, st->b});
  for (auto& c : current)
    events.push_back(
        {m_pairs.count(c.key) ? Ev::Stay : Ev::Enter, Ref<TriggerArea>(c.a), Ref<TriggerArea>(c.b)});
  // Has to follow the loops above: they look keys up in the old set, and ended points into it.
  m_pairs = std::move(next);

  auto deliver = [&](Ev kind, TriggerArea& self, TriggerArea& other) {
    GameObject& obj = self.gameObject();
    if (!obj.activeInHierarchy() || obj.isDestroyRequested()) return;
    // Handles, not pointers, because one handler may remove a behaviour that is still waiting for
    // its turn.
    std::vector<Ref<Behaviour>> targets;
    for (auto* b : obj.getComponents<Behaviour>()) targets.emplace_back(b);
    for (auto& r : targets) {
      Behaviour* b = r.get();
      TriggerArea* o = &other;
      if (!b) continue;
      callback([&] {
        switch (kind) {
          case Ev::Enter: b->onTriggerEnter(*o); break;
          case Ev::Stay: b->onTriggerStay(*o); break;
          case Ev::Exit: b->onTriggerExit(*o); break;
        }
      });
    }
  };
  for (auto& e : events) {
    TriggerArea* a = e.a.get();
    TriggerArea* b = e.b.get();
    if (!a || !b) continue;
    deliver(e.kind, *a, *b);
    // The first delivery may have destroyed either area, so both handles are looked up again
    // before the other side is told.
    if ((a = e.a.get()) && (b = e.b.get())) deliver(e.kind, *b, *a);
  }
}

}  // namespace engine
