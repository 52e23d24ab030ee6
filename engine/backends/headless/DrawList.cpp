/*
 * Flattens a World into a list of quads, lines and text boxes in screen pixels, in painting order:
 * first the world objects seen by the camera, then the canvases, then the toast. A Builder gathers
 * world entries and a running order number as it walks the tree, so each list needs a fresh one,
 * which buildDrawList provides. quadAt walks a finished list backwards to find the topmost quad at
 * a point. Particles keep no state: particlesAt works them out from a seed and an age, so drawing
 * the same moment twice gives the same picture.
 */
#include "engine/backends/headless/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Renderers.h"
#include "engine/core/World.h"

namespace engine::draw {
namespace {

// Particles move in the effect's own units: a world unit, or this many
// canvas units (a canvas unit is a pixel of the 1080-wide reference).
constexpr float kCanvasParticleUnit = 200;
constexpr float kToastFontSize = 40;        // canvas units of the default canvas
constexpr float kToastHeightShare = 0.85f;  // the toast's centre, as a share of the screen height
const Color kToastBackground{0.08f, 0.08f, 0.1f, 0.85f};

// A world item with its sort keys. Lower sortingOrder is painted first, then greater depth, then
// the order of the walk.
struct WorldEntry {
  int sortingOrder;
  float depth;
  size_t order;
  Item item;
};

// Local rectangle corners (centre pivot, y up) in the draw order of a Quad.
std::array<Vec3, 4> rectCorners(Vec2 size) {
  float hx = size.x * 0.5f, hy = size.y * 0.5f;
  return {Vec3{-hx, hy, 0}, Vec3{hx, hy, 0}, Vec3{hx, -hy, 0}, Vec3{-hx, -hy, 0}};
}

// Multiplies, so a colour already half clear at alpha 0.5 ends at 0.25.
Color withAlpha(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

// splitmix64: a small, well-mixed hash for the particles' fixed randomness
uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Steps the state and returns a number from 0 to 1, both included. It uses 24 bits because a float
// holds such integers exactly.
float unitFloat(uint64_t& state) {
  state = mix(state);
  return static_cast<float>((state >> 40) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

class Builder {
 public:
  explicit Builder(const World& world) : m_world(world), m_screen(world.screenSize()) {}

  DrawList build(const std::optional<std::string>& toast) {
    DrawList list;
    list.screenSize = m_screen;
    m_camera = m_world.mainCamera();
    // Without a camera the world part is skipped and the background keeps its default, but
    // canvases and toast are still drawn.
    if (m_camera) {
      m_view = View(*m_camera, m_screen);
      list.background = m_camera->background;
      for (auto& root : m_world.roots()) collectWorld(*root, root->transform().localMatrix(), false);
      // Components of one object share all three keys, so the sort must be stable to keep them in
      // component order.
      std::stable_sort(m_worldEntries.begin(), m_worldEntries.end(),
                       [](const WorldEntry& a, const WorldEntry& b) {
                         if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
                         if (a.depth != b.depth) return a.depth > b.depth;
                         return a.order < b.order;
                       });
      for (auto& e : m_worldEntries) list.items.push_back(std::move(e.item));
    }
    for (Canvas* canvas : m_world.canvasesInDrawOrder()) {
      GameObject& root = canvas->gameObject();
      // Starts from the world matrix because a canvas may sit below other objects; the children
      // then multiply their local matrices onto it.
      collectCanvas(*canvas, root, root.transform().worldMatrix(), list.items);
    }
    if (toast && !toast->empty()) list.items.push_back(toastBox(*toast));
    return list;
  }

 private:
  // Camera::worldToScreen with the camera's place and turn worked out once
  // per frame, not once per corner: the same arithmetic, so taps agree.
  struct View {
    View() = default;
    View(const Camera& cam, Vec2 screen) {
      const Transform& t = cam.transform();
      p = t.position();
      // The negative angle undoes the camera's turn. With the camera turned by 90 degrees, a point
      // one unit above it has vx = 1 and vy = 0, so it appears to the right.
      float r = degToRad(-t.rotation());
      cs = std::cos(r);
      sn = std::sin(r);
      halfW = screen.x * 0.5f;
      halfH = screen.y * 0.5f;
      // Pixels per world unit: a screen 1920 high with orthographicSize 5 gives 960 / 5 = 192. A
      // size that is not positive gives 0 and puts every point at the screen's centre.
      k = cam.orthographicSize > 0 ? halfH / cam.orthographicSize : 0;
    }
    Vec3 p;
    float cs = 1, sn = 0, halfW = 0, halfH = 0, k = 0;
  };
  Vec2 toScreen(Vec3 world) const {
    float dx = world.x - m_view.p.x, dy = world.y - m_view.p.y;
    float vx = m_view.cs * dx - m_view.sn * dy, vy = m_view.sn * dx + m_view.cs * dy;
    // World y points up and screen y down, hence the minus: with those numbers a point one unit
    // above the camera lands at 960 - 192 = 768.
    return {m_view.halfW + vx * m_view.k, m_view.halfH - vy * m_view.k};
  }

  // Needs a camera; collectWorld, its caller, runs only when there is one.
  float pixelsPerWorldUnit() const {
    return m_camera->orthographicSize > 0 ? m_screen.y * 0.5f / m_camera->orthographicSize : 0;
  }

  // `m` already includes the object's own matrix. An inactive object hides its whole subtree.
  // Sprites and trails below a canvas are still taken here, but particles are not, because
  // collectCanvas draws those and they would appear twice.
  void collectWorld(const GameObject& obj, const Affine2& m, bool underCanvas) {
    if (!obj.activeSelf()) return;
    underCanvas = underCanvas || obj.getComponent<Canvas>() != nullptr;
    // Parents are numbered before their children, so at equal sorting order and depth a child is
    // painted over its parent.
    size_t order = m_order++;
    float depth = m.tz;
    for (auto& c : obj.components()) {
      if (auto* sr = dynamic_cast<const SpriteRenderer*>(c.get())) {
        if (!sr->enabled || sr->sprite.empty() || sr->color.a <= 0) continue;
        Quad q;
        q.sprite = sr->sprite;
        q.color = sr->color;
        q.source = Ref<GameObject>(obj);
        auto corners = rectCorners(sr->size);
        for (size_t i = 0; i < 4; ++i) q.corners[i] = toScreen(m.apply(corners[i]));
        m_worldEntries.push_back({sr->sortingOrder, depth, order, std::move(q)});
      } else if (auto* trail = dynamic_cast<const TrailRenderer*>(c.get())) {
        if (trail->points.size() < 2) continue;
        Line line;
        // Only the camera's zoom sizes the line; the object's own scale does not.
        line.width = trail->width * pixelsPerWorldUnit();
        line.color = trail->color;
        line.source = Ref<GameObject>(obj);
        double now = m_world.time();
        for (auto& p : trail->points) {
          // Trail points are passed on without `m`: they are taken as world positions, so the tail
          // stays put while the object moves on.
          line.points.push_back(toScreen(p.position));
          // Age as a share of the trail's lifetime: with a time of 2, a point 0.5 s old gets alpha
          // 0.75. A lifetime of zero makes all points fully clear.
          float age = trail->time > 0 ? static_cast<float>((now - p.time) / trail->time) : 1.0f;
          line.alphas.push_back(std::clamp(1.0f - age, 0.0f, 1.0f));
        }
        m_worldEntries.push_back({trail->sortingOrder, depth, order, std::move(line)});
      } else if (auto* fx = dynamic_cast<const ParticleEffect*>(c.get()); fx && !underCanvas) {
        if (!fx->isPlaying()) continue;
        for (auto& q : particleQuads(*fx, obj, m, 1, [this](Vec3 p) { return toScreen(p); }))
          m_worldEntries.push_back({fx->sortingOrder, depth, order, std::move(q)});
      }
    }
    for (auto& child : obj.children())
      collectWorld(*child, m * child->transform().localMatrix(), underCanvas);
  }

  template <class ToScreen>
  std::vector<Quad> particleQuads(const ParticleEffect& fx, const GameObject& obj, const Affine2& m,
                                  float unit, ToScreen toScreen) {
    std::vector<Quad> out;
    auto particles =
        particlesAt(obj.serial(), fx.count, fx.duration, fx.loop, m_world.time() - fx.startedAt());
    for (auto& p : particles) {
      if (p.alpha <= 0) continue;
      float r = degToRad(p.angle), cs = std::cos(r), sn = std::sin(r);
      // Turns and sizes the particle and then shifts it by its offset, all in the effect's own
      // frame; `m` is applied last, so the object's scale and turn carry the whole effect with
      // them.
      Affine2 local;
      local.a = cs * p.size * unit;
      local.b = sn * p.size * unit;
      local.c = -sn * p.size * unit;
      local.d = cs * p.size * unit;
      local.tx = p.offset.x * unit;
      local.ty = p.offset.y * unit;
      Affine2 pm = m * local;
      Quad q;
      q.sprite = fx.sprite;
      q.color = withAlpha(Color::white(), p.alpha);
      q.source = Ref<GameObject>(obj);
      // A unit square, since the size is already in the matrix: size 0.2 on a canvas becomes 0.2 *
      // 200 = 40 canvas units.
      auto corners = rectCorners({1, 1});
      for (size_t i = 0; i < 4; ++i) q.corners[i] = toScreen(pm.apply(corners[i]));
      out.push_back(std::move(q));
    }
    return out;
  }

  // Paints in walk order with no sorting: an object's components first, then its children over
  // them, later siblings over earlier ones.
  void collectCanvas(const Canvas& canvas, const GameObject& obj, const Affine2& m, std::vector<Item>& out) {
    if (!obj.activeSelf()) return;
    auto toScreen = [&](Vec3 p) { return canvas.canvasToScreen(p, m_screen); };
    float scale = canvas.scaleFactor(m_screen);
    Vec2 size = obj.transform().size();
    for (auto& c : obj.components()) {
      if (auto* image = dynamic_cast<const Image*>(c.get())) {
        // Unlike a world sprite, an image without a sprite name is kept.
        if (!image->enabled || image->color.a <= 0 || image->fillAmount <= 0) continue;
        Quad q;
        q.sprite = image->sprite;
        q.color = image->color;
        // The corners below still span the full rectangle; the fill travels beside them, and
        // insideQuad cuts the quad itself.
        q.fill = std::min(image->fillAmount, 1.0f);
        q.preserveAspect = image->preserveAspect;
        q.source = Ref<GameObject>(obj);
        auto corners = rectCorners(size);
        for (size_t i = 0; i < 4; ++i) q.corners[i] = toScreen(m.apply(corners[i]));
        out.push_back(std::move(q));
      } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
        if (!text->enabled || text->text.empty() || text->color.a <= 0) continue;
        // The transformed unit axes show how far the matrices stretch the text each way. The box
        // keeps only stretch and angle, so a shear is lost.
        Vec2 ax = m.applyVector({1, 0}), ay = m.applyVector({0, 1});
        TextBox box;
        box.text = text->text;
        box.center = toScreen(m.apply({0, 0, 0}));
        box.size = {size.x * ax.length() * scale, size.y * ay.length() * scale};
        // The sign of y is flipped for the downward screen axis: a quarter turn counter-clockwise
        // has ax = (0, 1) and gives -90.
        box.angle = std::atan2(-ax.y, ax.x) * 180.0f / kPi;
        box.pixelSize = text->fontSize * ay.length() * scale;
        box.align = text->align;
        box.bold = text->bold;
        box.color = text->color;
        box.source = Ref<GameObject>(obj);
        out.push_back(std::move(box));
      } else if (auto* fx = dynamic_cast<const ParticleEffect*>(c.get())) {
        if (!fx->isPlaying()) continue;
        for (auto& q : particleQuads(*fx, obj, m, kCanvasParticleUnit, toScreen)) out.push_back(std::move(q));
      }
    }
    for (auto& child : obj.children()) {
      if (child->getComponent<Canvas>()) continue;  // drawn in its own turn
      collectCanvas(canvas, *child, m * child->transform().localMatrix(), out);
    }
  }

  // Placed by shares of the screen: on a height of 1920 its centre is at 1632. No source object is
  // set, and since it is not a Quad, quadAt looks straight through it.
  TextBox toastBox(const std::string& text) const {
    Canvas reference;  // the default reference resolution sizes the toast like any label
    float scale = reference.scaleFactor(m_screen);
    TextBox box;
    box.text = text;
    box.center = {m_screen.x * 0.5f, m_screen.y * kToastHeightShare};
    box.size = {m_screen.x * 0.8f, m_screen.y * 0.2f};
    box.pixelSize = kToastFontSize * scale;
    box.color = Color::white();
    box.background = kToastBackground;
    return box;
  }

  const World& m_world;
  Vec2 m_screen;
  const Camera* m_camera = nullptr;
  View m_view;
  size_t m_order = 0;
  std::vector<WorldEntry> m_worldEntries;
};

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// The point is inside when it lies on the same side of all four edges. Either sign will do,
// because a mirrored object reverses the corner order. A point on an edge gives zero and counts as
// inside.
bool insideQuad(const Quad& q, Vec2 p) {
  // the shown part of a filled quad ends `fill` of the way along its top edge
  std::array<Vec2, 4> c = q.corners;
  if (q.fill < 1) {
    // Moves the right-hand corners inward: a quad 100 wide with fill 0.5 is hit only in its left
    // 50.
    c[1] = c[0] + (c[1] - c[0]) * q.fill;
    c[2] = c[3] + (c[2] - c[3]) * q.fill;
  }
  int positive = 0, negative = 0;
  for (size_t i = 0; i < 4; ++i) {
    float s = cross(c[(i + 1) % 4] - c[i], p - c[i]);
    if (s > 0) ++positive;
    if (s < 0) ++negative;
  }
  return positive == 0 || negative == 0;
}

}  // namespace

DrawList buildDrawList(const World& world, const std::optional<std::string>& toast) {
  return Builder(world).build(toast);
}

// The pointer leads into the list and holds only while that list lives unchanged. Lines and text
// boxes are passed over, so a quad beneath a label is still found.
const Quad* quadAt(const DrawList& list, Vec2 screen) {
  for (auto it = list.items.rbegin(); it != list.items.rend(); ++it)
    if (auto* q = std::get_if<Quad>(&*it); q && insideQuad(*q, screen)) return q;
  return nullptr;
}

std::vector<Particle> particlesAt(uint64_t seed, int count, float duration, bool loop, double age) {
  constexpr float kGravity = 3.0f;  // units per second squared, pulling down
  std::vector<Particle> out;
  // Also guards the divisions by duration below.
  if (count <= 0 || duration <= 0) return out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Each particle is seeded by its own index, so a larger count adds particles without changing
    // the earlier ones.
    uint64_t state = mix(seed * 1000003u + static_cast<uint64_t>(i));
    // The draws depend on their order: adding or moving one changes every value drawn after it,
    // and with it the look of existing effects.
    float heading = unitFloat(state) * 2 * kPi;
    float speed = 1.2f + 2.3f * unitFloat(state);
    float size = 0.12f + 0.18f * unitFloat(state);
    float spin = (unitFloat(state) - 0.5f) * 720.0f;
    float phase = unitFloat(state);
    double t = age;
    // The phase spreads the particles over the cycle so that they do not all restart together:
    // with duration 2, age 3 and phase 0.25 the time is 3.5 mod 2 = 1.5.
    if (loop) t = std::fmod(age + phase * duration, static_cast<double>(duration));
    // An age before the start is held at zero, with the particle at its origin.
    float a = static_cast<float>(std::max(0.0, t));
    Particle p;
    p.offset = {std::cos(heading) * speed * a, std::sin(heading) * speed * a - 0.5f * kGravity * a * a};
    p.size = size;
    p.angle = spin * a;
    float life = a / duration;
    // Fades slowly at first: 0.75 at half its life. Finished particles stay in the result with
    // alpha 0, so the size equals count, and particleQuads skips them.
    p.alpha = life >= 1 ? 0 : 1 - life * life;
    out.push_back(p);
  }
  return out;
}

}  // namespace engine::draw
