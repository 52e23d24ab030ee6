/*
 * Turns a sprite name, pixel size and angle into a texture while repeating as little work as it
 * can. A request is first looked up among the finished textures; failing that, a recently
 * rasterised sprite may borrow a picture of similar width, and otherwise the SVG is rasterised,
 * turned on the CPU and uploaded. The entry map and the recency list mirror each other, one list
 * node per entry, and the byte count follows both. Failures end in a shared checker picture, and
 * the failed name is remembered so it is not loaded again.
 */
#include "engine/backends/sdl/SpriteCache.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine::sdl {
namespace {

// A sprite rasterised again within this time is animating its size.
constexpr double kResizeWindow = 0.2;
// Nearby pictures are reused while animating only within this size ratio.
constexpr float kReuseLow = 0.75f, kReuseHigh = 1.4f;
constexpr int kMaxSide = 4096;
// Counted in surfaces, not bytes; reaching it drops the whole set of unturned rasters at once.
constexpr size_t kMaxUpright = 256;

// Takes alpha from the top byte, so the surface must be 32-bit ARGB8888. Rows are stepped by pitch
// because a row may be longer than w * 4 bytes.
bool opaqueAt(const SDL_Surface* s, int x, int y) {
  return (reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >> 24) ==
         0xFF;
}

bool allOpaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (!opaqueAt(s, x, y)) return false;
  return true;
}

// The range is half-open: x1 itself is not tested, matching the l/r and t/b pairs in solidRect.
bool rowOpaque(const SDL_Surface* s, int y, int x0, int x1) {
  for (int x = x0; x < x1; ++x)
    if (!opaqueAt(s, x, y)) return false;
  return true;
}

bool columnOpaque(const SDL_Surface* s, int x, int y0, int y1) {
  for (int y = y0; y < y1; ++y)
    if (!opaqueAt(s, x, y)) return false;
  return true;
}

}  // namespace

// Example: a 10x10 picture with transparent 2x2 corners gives wide = {0, 2, 10, 6} and tall = {2,
// 0, 6, 10}; both cover 60 pixels and the tie goes to wide.
SDL_Rect solidRect(const SDL_Surface* s) {
  int cx = s->w / 2, cy = s->h / 2;
  if (s->w == 0 || s->h == 0 || !opaqueAt(s, cx, cy)) return {0, 0, 0, 0};
  // the opaque run through the middle row, grown up and down as far as it
  // stays opaque; and the same from the middle column; the larger wins
  int l = cx, r = cx + 1;
  while (l > 0 && opaqueAt(s, l - 1, cy)) --l;
  while (r < s->w && opaqueAt(s, r, cy)) ++r;
  int t = cy, b = cy + 1;
  while (t > 0 && rowOpaque(s, t - 1, l, r)) --t;
  while (b < s->h && rowOpaque(s, b, l, r)) ++b;
  SDL_Rect wide{l, t, r - l, b - t};
  // Back to the single middle pixel, so the column run does not inherit the limits found for the
  // row.
  t = cy, b = cy + 1;
  while (t > 0 && opaqueAt(s, cx, t - 1)) --t;
  while (b < s->h && opaqueAt(s, cx, b)) ++b;
  l = cx, r = cx + 1;
  while (l > 0 && columnOpaque(s, l - 1, t, b)) --l;
  while (r < s->w && columnOpaque(s, r, t, b)) ++r;
  SDL_Rect tall{l, t, r - l, b - t};
  return wide.w * wide.h >= tall.w * tall.h ? wide : tall;
}

SurfacePtr turnSurface(SDL_Surface* src, int quarterTurns) {
  // The double modulo brings negative turns into 0..3 as well: -1 becomes 3.
  int q = ((quarterTurns % 4) + 4) % 4;
  int w = src->w, h = src->h;
  int ow = q % 2 ? h : w, oh = q % 2 ? w : h;
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out) return out;
  auto pixel = [&](int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch)[x];
  };
  for (int y = 0; y < oh; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < ow; ++x) {
      // Each case asks which source pixel lands at (x, y). For one clockwise turn of a 3x2 picture
      // the output is 2x3, and its top-left pixel comes from (0, 1), the source's bottom-left.
      switch (q) {
        case 0: row[x] = pixel(x, y); break;
        case 1: row[x] = pixel(y, h - 1 - x); break;
        case 2: row[x] = pixel(w - 1 - x, h - 1 - y); break;
        default: row[x] = pixel(w - 1 - y, x); break;
      }
    }
  }
  return out;
}

SurfacePtr rotateSurface(SDL_Surface* src, float degrees) {
  float r = degrees * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
  int w = src->w, h = src->h;
  // The turned bounds plus two pixels, which leaves a transparent margin for the filtered edge. A
  // 100x50 picture at 30 degrees needs 111.6 x 93.3, so it gets 114x96.
  int ow = static_cast<int>(std::ceil(std::abs(w * cs) + std::abs(h * sn))) + 2;
  int oh = static_cast<int>(std::ceil(std::abs(w * sn) + std::abs(h * cs))) + 2;
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out) return out;
  auto pixel = [&](int x, int y) -> Uint32 {
    // Outside the picture counts as transparent, so the four-pixel filter can reach over the
    // border without its own checks.
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch)[x];
  };
  for (int y = 0; y < oh; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < ow; ++x) {
      // back from the output pixel's centre into the picture (y down, clockwise turn)
      float dx = x + 0.5f - ow * 0.5f, dy = y + 0.5f - oh * 0.5f;
      // The inverse turn, with the final 0.5 converting from pixel centres to indices. At 0
      // degrees a 10 wide picture gets a 12 wide output, and x = 1 gives dx = -4.5 and sx = 0, the
      // first source column.
      float sx = cs * dx + sn * dy + w * 0.5f - 0.5f, sy = -sn * dx + cs * dy + h * 0.5f - 0.5f;
      // floor, not a plain cast: -0.3 must become -1, or the weights below would leave 0..1 at the
      // left and top edges.
      int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      float fx = sx - x0, fy = sy - y0;
      // filtered with alpha-weighted colour, so edges do not darken
      float a = 0, cr = 0, cg = 0, cb = 0;
      const float wts[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      const Uint32 px[4] = {pixel(x0, y0), pixel(x0 + 1, y0), pixel(x0, y0 + 1), pixel(x0 + 1, y0 + 1)};
      for (int i = 0; i < 4; ++i) {
        float pa = static_cast<float>(px[i] >> 24) * wts[i];
        a += pa;
        cr += pa * static_cast<float>((px[i] >> 16) & 0xFF);
        cg += pa * static_cast<float>((px[i] >> 8) & 0xFF);
        cb += pa * static_cast<float>(px[i] & 0xFF);
      }
      // Such a pixel would round to zero alpha anyway, and leaving here keeps the division by a
      // below away from zero.
      if (a < 0.5f) {
        row[x] = 0;
        continue;
      }
      // Dividing by the summed alpha restores the plain colour: half opaque red and half
      // transparent gives a = 127.5 but still red 255.
      auto c = [&](float v) { return static_cast<Uint32>(std::clamp(v / a + 0.5f, 0.0f, 255.0f)); };
      row[x] = static_cast<Uint32>(std::lround(std::min(a, 255.0f))) << 24 | c(cr) << 16 | c(cg) << 8 | c(cb);
    }
  }
  return out;
}

size_t SpriteCache::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<std::string>()(k.name);
  h ^= (static_cast<size_t>(k.width) * 73856093u) ^ (static_cast<size_t>(k.height) * 19349663u) ^
       (static_cast<size_t>(k.degrees) * 83492791u);
  return h;
}

// The renderer is borrowed and must outlive the cache, since the cached textures belong to it.
SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path assetsDir, size_t budgetBytes)
    : m_renderer(renderer), m_assetsDir(std::move(assetsDir)), m_budget(budgetBytes) {}

// The pointer refers into m_sources and stays good while other names are added, until this name is
// erased. An empty file counts as missing, and a missing name is not looked for on disk again.
const std::string* SpriteCache::svgSource(const std::string& name) {
  if (auto it = m_sources.find(name); it != m_sources.end()) return &it->second;
  if (m_missing.count(name)) return nullptr;
  std::filesystem::path file = m_assetsDir / (name + ".svg");
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || text.str().empty()) {
    spdlog::warn("missing picture '{}' (no {}); drawing a placeholder", name, file.string());
    m_missing.insert(name);
    return nullptr;
  }
  return &m_sources.emplace(name, text.str()).first->second;
}

SpriteCache::Picture SpriteCache::use(Entry& e) {
  // splice relinks the node without copying it, so the iterator stored in the entry remains valid.
  m_lru.splice(m_lru.begin(), m_lru, e.lru);
  // The texture pointer is borrowed: a later get() may evict the entry and destroy it.
  return {e.texture.get(), e.width, e.height, e.opaque, false, e.solid};
}

SpriteCache::Picture SpriteCache::get(const std::string& name, int width, int height, int degrees,
                                      double now) {
  // Clamping and normalising come before the lookup, so equal requests share one entry: -90 and
  // 270 degrees are the same key, and a width of 0 is treated as 1.
  Key key{name, std::clamp(width, 1, kMaxSide), std::clamp(height, 1, kMaxSide),
          ((degrees % 360) + 360) % 360};
  if (auto it = m_entries.find(key); it != m_entries.end()) return use(it->second);
  const std::string* svg = svgSource(name);
  if (!svg) return placeholder();
  auto last = m_lastRaster.find(name);
  // Reuse does not refresh the time, so a long animation still gets a fresh raster once the window
  // has passed.
  if (last != m_lastRaster.end() && now - last->second < kResizeWindow) {
    if (Entry* near = nearbySize(key)) {
      m_approximated = true;
      return use(*near);
    }
  }
  return rasterise(key, *svg, now);
}

SpriteCache::Entry* SpriteCache::nearbySize(const Key& key) {
  Entry* best = nullptr;
  float bestDistance = 0;
  for (auto& [k, e] : m_entries) {
    if (k.name != key.name || k.degrees != key.degrees) continue;
    // Only widths are compared. For a request 100 wide, pictures 75 to 140 wide qualify; the
    // logarithm weighs growing and shrinking alike, so 80 and 125 are equally far.
    float ratio = static_cast<float>(k.width) / static_cast<float>(key.width);
    if (ratio < kReuseLow || ratio > kReuseHigh) continue;
    float distance = std::abs(std::log(ratio));
    if (!best || distance < bestDistance) {
      best = &e;
      bestDistance = distance;
    }
  }
  return best;
}

SpriteCache::Picture SpriteCache::rasterise(const Key& key, const std::string& svg, double now) {
  SurfacePtr argb;
  bool quarter = key.degrees % 90 == 0;
  auto upright = m_upright.find({key.name, key.width, key.height});
  // Quarter turns skip the unturned store because they are exact pixel moves. A hit here also
  // leaves m_lastRaster alone, so spinning at a fixed size does not look like resizing.
  if (!quarter && upright != m_upright.end()) {
    argb = rotateSurface(upright->second.get(), static_cast<float>(key.degrees));
  } else {
    m_lastRaster[key.name] = now;
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SurfacePtr raw(rw ? IMG_LoadSizedSVG_RW(rw, key.width, key.height) : nullptr);
    // The SVG loader leaves the stream open, so it is closed here whether or not loading worked.
    if (rw) SDL_RWclose(rw);
    argb.reset(raw ? SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
    if (argb && quarter && key.degrees != 0) argb = turnSurface(argb.get(), key.degrees / 90);
    if (argb && !quarter) {
      SurfacePtr turned = rotateSurface(argb.get(), static_cast<float>(key.degrees));
      if (m_upright.size() >= kMaxUpright) m_upright.clear();
      m_upright.emplace(std::make_tuple(key.name, key.width, key.height), std::move(argb));
      argb = std::move(turned);
    }
  }
  TexturePtr texture(argb ? SDL_CreateTextureFromSurface(m_renderer, argb.get()) : nullptr);
  if (!texture) {
    if (m_missing.insert(key.name).second)
      spdlog::warn("cannot draw picture '{}': {}; drawing a placeholder", key.name, SDL_GetError());
    // svgSource looks in m_sources before m_missing, so the text must go for the failure to take
    // effect. svg refers to that text and must not be read after this.
    m_sources.erase(key.name);
    return placeholder();
  }
  ++m_rasterCount;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  // The node has to be in place first, because the entry stores m_lru.begin() as its own position.
  m_lru.push_front(key);
  Entry e{std::move(texture),
          argb->w,
          argb->h,
          allOpaque(argb.get()),
          solidRect(argb.get()),
          static_cast<size_t>(argb->w) * argb->h * 4,
          m_lru.begin()};
  m_bytes += e.bytes;
  auto [it, inserted] = m_entries.emplace(key, std::move(e));
  // The new entry is at the front of the list and evict() takes from the back, stopping at one, so
  // this picture's texture survives the call.
  Picture picture = use(it->second);
  evict();
  return picture;
}

void SpriteCache::evict() {
  // the newest entry always stays, even when it alone is over the budget
  while (m_bytes > m_budget && m_lru.size() > 1) {
    // The list's key is needed to find the entry, so the node is popped last.
    auto it = m_entries.find(m_lru.back());
    m_bytes -= it->second.bytes;
    m_entries.erase(it);
    m_lru.pop_back();
  }
}

SpriteCache::Picture SpriteCache::placeholder() {
  constexpr int kCells = 4;
  // Built on first need and then shared. If creation fails, the picture carries a null texture and
  // the next call tries again.
  if (!m_placeholder) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, kCells, kCells, 32, SDL_PIXELFORMAT_ARGB8888));
    if (s) {
      for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x)
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
              (x + y) % 2 ? 0xFF000000u : 0xFFFF00FFu;
      m_placeholder.reset(SDL_CreateTextureFromSurface(m_renderer, s.get()));
    }
    if (m_placeholder) SDL_SetTextureScaleMode(m_placeholder.get(), SDL_ScaleModeNearest);
  }
  return {m_placeholder.get(), kCells, kCells, true, true, {0, 0, kCells, kCells}};
}

}  // namespace engine::sdl
