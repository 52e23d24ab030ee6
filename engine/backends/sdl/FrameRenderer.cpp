#include "engine/backends/sdl/FrameRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {

SDL_Color sdlColor(const Color& c, float alpha = 1) {
  return {colourByte(c.r), colourByte(c.g), colourByte(c.b), colourByte(c.a * alpha)};
}

SDL_FPoint minus(SDL_FPoint a, SDL_FPoint b) { return {a.x - b.x, a.y - b.y}; }
SDL_FPoint plus(SDL_FPoint a, SDL_FPoint b) { return {a.x + b.x, a.y + b.y}; }
SDL_FPoint times(SDL_FPoint a, float s) { return {a.x * s, a.y * s}; }
float length(SDL_FPoint a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// How a quad lies on screen, from its top edge (e1) and left edge (e2).
struct Placement {
  SDL_FPoint c0, c2, e1, e2;
  float w, h;        // the sprite's own width and height in output pixels
  float angle;       // of the top edge, degrees clockwise
  bool rectangular;  // no shear
  bool mirrored;
  int turns;  // 0..3 for a straight or quarter-turned, unmirrored quad; -1 otherwise
};

Placement place(const std::array<SDL_FPoint, 4>& c) {
  Placement p;
  p.c0 = c[0];
  p.c2 = c[2];
  p.e1 = minus(c[1], c[0]);
  p.e2 = minus(c[3], c[0]);
  p.w = length(p.e1);
  p.h = length(p.e2);
  p.angle = std::atan2(p.e1.y, p.e1.x) * 180.0f / kPi;
  float dot = p.e1.x * p.e2.x + p.e1.y * p.e2.y;
  p.rectangular = std::abs(dot) <= 1e-3f * p.w * p.h;
  p.mirrored = p.e1.x * p.e2.y - p.e1.y * p.e2.x < 0;
  p.turns = -1;
  if (p.rectangular && !p.mirrored) {
    float q = p.angle / 90.0f, r = std::round(q);
    if (std::abs(q - r) < 1e-3f) p.turns = ((static_cast<int>(r) % 4) + 4) % 4;
  }
  return p;
}

// Sprites up to this size are kept turned by whole degrees (a degree is
// under a pixel at their edge); larger ones are turned exactly each frame.
constexpr float kKeptTurnSide = 128;

// A picture covering this share of the output may hide what lies under it.
constexpr float kLargeCover = 1.0f / 16;

// Snaps a drawn size to the texture's own when they differ by under a pixel,
// so the copy is one to one (sharp, and the software renderer's fast path).
float snap(float drawn, int texture) {
  return std::abs(drawn - static_cast<float>(texture)) < 1.0f ? static_cast<float>(texture) : drawn;
}

// A straight or quarter-turned quad is a plain copy: which part of the
// picture goes to which output pixels, and the solid part's share of them.
struct Straight {
  SDL_Rect src;
  SDL_FRect dst;
  SDL_Rect solidSrc{0, 0, 0, 0}, solidDst{0, 0, 0, 0};
  // the output pixels that end up solid however the copy is scaled: what lies under them is hidden
  SDL_Rect hides{0, 0, 0, 0};
};

std::optional<Straight> straightCopy(const draw::Quad& q, const Placement& p,
                                     const SpriteCache::Picture& pic) {
  if (p.turns < 0) return std::nullopt;
  // the picture's own size, before it was turned
  bool sideways = p.turns % 2 == 1;
  float pw = static_cast<float>(sideways ? pic.height : pic.width),
        ph = static_cast<float>(sideways ? pic.width : pic.height);
  float dw = p.w, dh = p.h;
  if (q.preserveAspect && pw > 0 && ph > 0) {
    float s = std::min(p.w / pw, p.h / ph);
    dw = pw * s;
    dh = ph * s;
  }
  float fill = std::clamp(q.fill, 0.0f, 1.0f);
  // the shown part keeps to the sprite's left edge
  SDL_FPoint center = times(plus(p.c0, p.c2), 0.5f);
  SDL_FPoint along = p.w > 0 ? times(p.e1, 1.0f / p.w) : SDL_FPoint{1, 0};
  center = plus(center, times(along, dw * (fill - 1) * 0.5f));
  Straight out;
  out.src = {0, 0, pic.width, pic.height};
  int part = 0;
  switch (p.turns) {  // where the picture's left part lies once turned
    case 0:
      part = static_cast<int>(std::lround(pic.width * fill));
      out.src.w = part;
      break;
    case 1:
      part = static_cast<int>(std::lround(pic.height * fill));
      out.src.h = part;
      break;
    case 2:
      part = static_cast<int>(std::lround(pic.width * fill));
      out.src.x = pic.width - part;
      out.src.w = part;
      break;
    default:
      part = static_cast<int>(std::lround(pic.height * fill));
      out.src.y = pic.height - part;
      out.src.h = part;
      break;
  }
  if (part <= 0) return std::nullopt;
  float ow = sideways ? dh : dw * fill, oh = sideways ? dw * fill : dh;
  ow = snap(ow, out.src.w);
  oh = snap(oh, out.src.h);
  out.dst = {std::round(center.x - ow * 0.5f), std::round(center.y - oh * 0.5f), ow, oh};
  // copied one to one, the picture's solid part covers whole output pixels
  if (pic.solid.w > 0 && ow == static_cast<float>(out.src.w) && oh == static_cast<float>(out.src.h) &&
      SDL_IntersectRect(&pic.solid, &out.src, &out.solidSrc)) {
    out.solidDst = {static_cast<int>(out.dst.x) + out.solidSrc.x - out.src.x,
                    static_cast<int>(out.dst.y) + out.solidSrc.y - out.src.y, out.solidSrc.w, out.solidSrc.h};
    out.hides = out.solidDst;
  } else if (SDL_Rect solid; pic.solid.w > 0 && SDL_IntersectRect(&pic.solid, &out.src, &solid)) {
    // scaled: a filtered output pixel mixes the picture's pixels up to one away, so keep clear of the edge
    float kx = ow / static_cast<float>(out.src.w), ky = oh / static_cast<float>(out.src.h);
    float mx = std::ceil(kx) + 1, my = std::ceil(ky) + 1;
    int x0 = static_cast<int>(std::ceil(out.dst.x + static_cast<float>(solid.x - out.src.x) * kx + mx));
    int y0 = static_cast<int>(std::ceil(out.dst.y + static_cast<float>(solid.y - out.src.y) * ky + my));
    int x1 =
        static_cast<int>(std::floor(out.dst.x + static_cast<float>(solid.x + solid.w - out.src.x) * kx - mx));
    int y1 =
        static_cast<int>(std::floor(out.dst.y + static_cast<float>(solid.y + solid.h - out.src.y) * ky - my));
    if (x1 > x0 && y1 > y0) out.hides = {x0, y0, x1 - x0, y1 - y0};
  }
  return out;
}

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, SpriteCache& sprites, TextRenderer& text)
    : m_renderer(renderer), m_sprites(sprites), m_text(text) {
  SDL_RendererInfo info{};
  m_keepsPicture = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Rect FrameRenderer::boundsOf(const draw::Item& item) {
  Rect r{1e9f, 1e9f, -1e9f, -1e9f};
  auto include = [&](Vec2 p, float pad) { r = r.united({p.x - pad, p.y - pad, p.x + pad, p.y + pad}); };
  if (auto* q = std::get_if<draw::Quad>(&item)) {
    for (auto& c : q->corners) include(c, 0);
  } else if (auto* l = std::get_if<draw::Line>(&item)) {
    for (auto& p : l->points) include(p, std::max(l->width, 1.0f) * 0.5f + 1);
  } else if (auto* t = std::get_if<draw::TextBox>(&item)) {
    SDL_FRect b = m_text.bounds(*t, m_sx, m_sy);  // output pixels
    if (b.w <= 0 || b.h <= 0) return {};
    r = {b.x / m_sx, b.y / m_sy, (b.x + b.w) / m_sx, (b.y + b.h) / m_sy};
  }
  return r;
}

void FrameRenderer::clearTo(const draw::DrawList& list, const SDL_Rect* area) {
  SDL_Color bg = sdlColor(list.background);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, bg.r, bg.g, bg.b, 255);
  if (area)
    SDL_RenderFillRect(m_renderer, area);
  else
    SDL_RenderClear(m_renderer);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

void FrameRenderer::clearAround(const draw::DrawList& list, SDL_Rect cover, SDL_Point size) {
  SDL_Rect whole{0, 0, size.x, size.y};
  if (cover.w <= 0 || !SDL_IntersectRect(&cover, &whole, &cover)) return clearTo(list, nullptr);
  const SDL_Rect around[4] = {{0, 0, size.x, cover.y},
                              {0, cover.y + cover.h, size.x, size.y - cover.y - cover.h},
                              {0, cover.y, cover.x, cover.h},
                              {cover.x + cover.w, cover.y, size.x - cover.x - cover.w, cover.h}};
  for (const SDL_Rect& r : around)
    if (r.w > 0 && r.h > 0) clearTo(list, &r);
}

void FrameRenderer::drawItem(const draw::Item& item) {
  if (auto* q = std::get_if<draw::Quad>(&item))
    drawQuad(*q);
  else if (auto* t = std::get_if<draw::TextBox>(&item))
    m_text.draw(*t, m_sx, m_sy);
  else if (auto* l = std::get_if<draw::Line>(&item))
    drawLine(*l);
}

void FrameRenderer::scaleTo(const draw::DrawList& list, SDL_Point size) {
  m_sx = list.screenSize.x > 0 ? static_cast<float>(size.x) / list.screenSize.x : 1;
  m_sy = list.screenSize.y > 0 ? static_cast<float>(size.y) / list.screenSize.y : 1;
}

draw::DrawList FrameRenderer::withoutHidden(draw::DrawList list, double now) {
  m_now = now;
  SDL_Point size = outputSize(m_renderer);
  scaleTo(list, size);
  // only pictures this large are asked for their solid part: a small one
  // hides little, and asking would rasterise it at every size it bobs through
  const float large = static_cast<float>(size.x) * static_cast<float>(size.y) * kLargeCover;
  std::vector<std::pair<size_t, SDL_Rect>> covers;
  for (size_t i = 0; i < list.items.size(); ++i) {
    auto* q = std::get_if<draw::Quad>(&list.items[i]);
    if (!q || q->sprite.empty() || q->color.a < 1) continue;
    Rect b = boundsOf(*q);
    if ((b.x1 - b.x0) * m_sx * (b.y1 - b.y0) * m_sy < large) continue;
    SDL_Rect r = opaqueCover(*q, true);
    if (static_cast<float>(r.w) * static_cast<float>(r.h) >= large) covers.emplace_back(i, r);
  }
  if (covers.empty()) return list;
  size_t kept = 0;
  for (size_t i = 0; i < list.items.size(); ++i) {
    Rect b = boundsOf(list.items[i]);
    // whole output pixels, and one more for filtered and anti-aliased edges
    int x0 = static_cast<int>(std::floor(b.x0 * m_sx)) - 1,
        y0 = static_cast<int>(std::floor(b.y0 * m_sy)) - 1;
    int x1 = static_cast<int>(std::ceil(b.x1 * m_sx)) + 1, y1 = static_cast<int>(std::ceil(b.y1 * m_sy)) + 1;
    bool hidden = b.area() > 0 && std::any_of(covers.begin(), covers.end(), [&](const auto& c) {
                    const SDL_Rect& r = c.second;
                    return c.first > i && x0 >= r.x && y0 >= r.y && x1 <= r.x + r.w && y1 <= r.y + r.h;
                  });
    if (hidden) continue;
    if (kept != i) list.items[kept] = std::move(list.items[i]);
    ++kept;
  }
  list.items.erase(list.items.begin() + static_cast<std::ptrdiff_t>(kept), list.items.end());
  return list;
}

void FrameRenderer::draw(const draw::DrawList& list, double now, const draw::DrawList* onScreen) {
  m_now = now;
  SDL_Point size = outputSize(m_renderer);
  scaleTo(list, size);
  std::optional<std::vector<Rect>> areas;
  if (m_keepsPicture && onScreen && !m_wholeNext && size.x == m_lastOutput.x && size.y == m_lastOutput.y)
    areas = damagedAreas(*onScreen, list, [this](const draw::Item& item) { return boundsOf(item); });
  m_lastOutput = size;
  m_sprites.beginFrame();

  if (!areas) {
    // what a solid picture covers is painted over anyway: clear only around the largest
    SDL_Rect cover{0, 0, 0, 0};
    for (auto& item : list.items)
      if (auto* q = std::get_if<draw::Quad>(&item)) {
        SDL_Rect r = opaqueCover(*q);
        if (r.w * r.h > cover.w * cover.h) cover = r;
      }
    clearAround(list, cover, size);
    for (auto& item : list.items) drawItem(item);
    m_paintedShare = 1;
  } else {
    std::vector<Rect> itemBounds;
    itemBounds.reserve(list.items.size());
    for (auto& item : list.items) itemBounds.push_back(boundsOf(item));
    float painted = 0;
    for (const Rect& area : *areas) {
      // whole output pixels around the area: nothing outside it is touched
      SDL_Rect clip{static_cast<int>(std::floor(area.x0 * m_sx)),
                    static_cast<int>(std::floor(area.y0 * m_sy)), 0, 0};
      clip.w = static_cast<int>(std::ceil(area.x1 * m_sx)) - clip.x;
      clip.h = static_cast<int>(std::ceil(area.y1 * m_sy)) - clip.y;
      SDL_RenderSetClipRect(m_renderer, &clip);
      clearTo(list, &clip);
      for (size_t i = 0; i < list.items.size(); ++i)
        if (itemBounds[i].intersects(area)) drawItem(list.items[i]);
      painted += area.area();
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_paintedShare = painted / std::max(1.0f, list.screenSize.x * list.screenSize.y);
  }
  // a picture borrowed from a nearby size is replaced by a whole paint once it settles
  m_wholeNext = m_sprites.approximated();
}

void FrameRenderer::drawSolid(const draw::Quad& q) {
  std::array<SDL_FPoint, 4> c;
  for (size_t i = 0; i < 4; ++i) c[i] = out(q.corners[i]);
  // only the filled part shows: the right corners move toward the left ones
  c[1] = plus(c[0], times(minus(c[1], c[0]), q.fill));
  c[2] = plus(c[3], times(minus(c[2], c[3]), q.fill));
  SDL_Color color = sdlColor(q.color);
  SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
  Placement p = place(c);
  if (p.turns >= 0) {
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRectF(m_renderer, &r);
    return;
  }
  SDL_Vertex v[4];
  for (size_t i = 0; i < 4; ++i) v[i] = {c[i], color, {0, 0}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(m_renderer, nullptr, v, 4, idx, 6);
}

SpriteCache::Picture FrameRenderer::picture(const draw::Quad& q, float w, float h, int degrees) {
  return m_sprites.get(q.sprite, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)), degrees,
                       m_now);
}

SDL_Rect FrameRenderer::opaqueCover(const draw::Quad& q, bool scaledToo) {
  if (q.sprite.empty() || q.color.a < 1) return {0, 0, 0, 0};
  std::array<SDL_FPoint, 4> c;
  for (size_t i = 0; i < 4; ++i) c[i] = out(q.corners[i]);
  Placement p = place(c);
  if (p.turns < 0 || p.w < 0.5f || p.h < 0.5f) return {0, 0, 0, 0};
  SpriteCache::Picture pic = picture(q, p.w, p.h, std::max(p.turns, 0) * 90);
  auto s = pic.texture ? straightCopy(q, p, pic) : std::nullopt;
  if (!s) return {0, 0, 0, 0};
  return scaledToo ? s->hides : s->solidDst;
}

void FrameRenderer::drawQuad(const draw::Quad& q) {
  if (q.sprite.empty()) return drawSolid(q);
  std::array<SDL_FPoint, 4> c;
  for (size_t i = 0; i < 4; ++i) c[i] = out(q.corners[i]);
  Placement p = place(c);
  if (p.w < 0.5f || p.h < 0.5f) return;
  SpriteCache::Picture pic = picture(q, p.w, p.h, std::max(p.turns, 0) * 90);
  if (!pic.texture) return;
  SDL_Texture* tex = pic.texture;
  bool blend = !pic.opaque || q.color.a < 1;
  SDL_SetTextureBlendMode(tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);

  if (!p.rectangular) {
    // sheared by a parent's uneven scale under a turn: mapped as two triangles
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_Color color = sdlColor(q.color);
    SDL_FPoint right = times(p.e1, q.fill);
    SDL_Vertex v[4] = {{c[0], color, {0, 0}},
                       {plus(c[0], right), color, {q.fill, 0}},
                       {plus(c[3], right), color, {q.fill, 1}},
                       {c[3], color, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, tex, v, 4, idx, 6);
    return;
  }

  SDL_Color color = sdlColor(q.color);
  SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(tex, color.a);
  if (auto s = straightCopy(q, p, pic)) {
    if (!blend || s->solidDst.w <= 0 || q.color.a < 1) {
      SDL_RenderCopyF(m_renderer, tex, &s->src, &s->dst);
      return;
    }
    // the solid middle is copied as it is, only the edges around it are blended
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(m_renderer, tex, &s->solidSrc, &s->solidDst);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_Rect src = s->src, in = s->solidSrc;
    int dx = static_cast<int>(s->dst.x) - src.x, dy = static_cast<int>(s->dst.y) - src.y;
    const SDL_Rect edges[4] = {{src.x, src.y, src.w, in.y - src.y},                       // above
                               {src.x, in.y + in.h, src.w, src.y + src.h - in.y - in.h},  // below
                               {src.x, in.y, in.x - src.x, in.h},                         // left
                               {in.x + in.w, in.y, src.x + src.w - in.x - in.w, in.h}};   // right
    for (const SDL_Rect& e : edges)
      if (e.w > 0 && e.h > 0) {
        SDL_Rect dst{e.x + dx, e.y + dy, e.w, e.h};
        SDL_RenderCopy(m_renderer, tex, &e, &dst);
      }
    return;
  }
  // any other turn: a small sprite is turned once per whole degree and kept
  // (a spinning dice, a particle); others are turned as they are drawn
  float fill = std::clamp(q.fill, 0.0f, 1.0f);
  bool fitted = q.preserveAspect || (std::abs(pic.width - p.w) <= 1 && std::abs(pic.height - p.h) <= 1);
  if (!p.mirrored && fill >= 1 && fitted && std::max(p.w, p.h) <= kKeptTurnSide) {
    int degrees = static_cast<int>(std::lround(p.angle));
    SpriteCache::Picture turned = picture(q, p.w, p.h, ((degrees % 360) + 360) % 360);
    if (turned.texture) {
      SDL_SetTextureBlendMode(turned.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(turned.texture, color.r, color.g, color.b);
      SDL_SetTextureAlphaMod(turned.texture, color.a);
      SDL_FPoint middle = times(plus(c[0], c[2]), 0.5f);
      SDL_FRect dst{std::round(middle.x - turned.width * 0.5f), std::round(middle.y - turned.height * 0.5f),
                    static_cast<float>(turned.width), static_cast<float>(turned.height)};
      SDL_RenderCopyF(m_renderer, turned.texture, nullptr, &dst);
      return;
    }
  }
  float dw = p.w, dh = p.h;
  if (q.preserveAspect && pic.width > 0 && pic.height > 0) {
    float sc = std::min(p.w / pic.width, p.h / pic.height);
    dw = pic.width * sc;
    dh = pic.height * sc;
  }
  SDL_FPoint center = times(plus(c[0], c[2]), 0.5f);
  SDL_FPoint along = p.w > 0 ? times(p.e1, 1.0f / p.w) : SDL_FPoint{1, 0};
  center = plus(center, times(along, dw * (fill - 1) * 0.5f));
  SDL_Rect src{0, 0, static_cast<int>(std::lround(pic.width * fill)), pic.height};
  if (src.w <= 0) return;
  // turned at its own size, the software renderer skips a scaling pass
  float ow = snap(dw * fill, src.w), oh = snap(dh, src.h);
  SDL_FRect dst{center.x - ow * 0.5f, center.y - oh * 0.5f, ow, oh};
  SDL_RenderCopyExF(m_renderer, tex, &src, &dst, p.angle, nullptr,
                    p.mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void FrameRenderer::drawLine(const draw::Line& line) {
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  float half = std::max(line.width * m_sy, 1.0f) * 0.5f;
  for (size_t i = 0; i + 1 < line.points.size(); ++i) {
    SDL_FPoint a = out(line.points[i]), b = out(line.points[i + 1]);
    SDL_FPoint d = minus(b, a);
    float len = length(d);
    if (len < 1e-3f) continue;
    SDL_FPoint n{-d.y / len * half, d.x / len * half};
    SDL_Color ca = sdlColor(line.color, line.alphas[i]), cb = sdlColor(line.color, line.alphas[i + 1]);
    int base = static_cast<int>(v.size());
    v.push_back({plus(a, n), ca, {0, 0}});
    v.push_back({minus(a, n), ca, {0, 0}});
    v.push_back({minus(b, n), cb, {0, 0}});
    v.push_back({plus(b, n), cb, {0, 0}});
    for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
  }
  if (!v.empty())
    SDL_RenderGeometry(m_renderer, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

}  // namespace engine::sdl
