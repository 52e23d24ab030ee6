/*
 * Turns labels into cached textures and paints them. Text is cut into paragraphs at newlines,
 * wrapped at spaces, split into script runs and rendered one texture per run; the result is kept
 * as a Layout under its text, size, weight and width. Measuring, fitting, bounds and drawing share
 * that cache, so a label that was measured costs little to draw. Bounds and drawing both start
 * from place, which scales the box, shrinks the text to fit and returns a null layout when there
 * is nothing to show.
 */
#include "engine/backends/sdl/TextRenderer.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {

// Each size tried while fitting a label takes an entry of its own, so one label may fill several.
constexpr size_t kMaxLayouts = 256;
constexpr size_t kMaxFonts = 64;

// The first match wins, so a font in the assets goes before a system one. The error code keeps an
// unreadable directory from throwing; an empty path means not found.
std::filesystem::path findFont(const std::filesystem::path& assetsDir, const char* file) {
  const std::filesystem::path dirs[] = {assetsDir / "fonts", "/usr/share/fonts/truetype/dejavu",
                                        "/usr/share/fonts/truetype/noto", "/usr/share/fonts/truetype"};
  for (auto& dir : dirs) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir / file, ec)) return dir / file;
  }
  return {};
}

// Empty parts are kept and there is at least one: "a\n\nb" gives "a", "" and "b", so blank lines
// keep their height.
std::vector<std::string> splitOn(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(sep, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

FontFiles findFonts(const std::filesystem::path& assetsDir) {
  return {findFont(assetsDir, "DejaVuSans.ttf"), findFont(assetsDir, "DejaVuSans-Bold.ttf"),
          findFont(assetsDir, "NotoSansDevanagari-Regular.ttf"),
          findFont(assetsDir, "NotoSansDevanagari-Bold.ttf")};
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontFiles fonts)
    : m_renderer(renderer), m_files(std::move(fonts)) {
  // Without the Latin font even Hindi labels are not drawn: measure and place give up on this path
  // being empty.
  if (m_files.latin.empty())
    spdlog::warn("DejaVu Sans not found (install fonts-dejavu-core); labels are not drawn");
  if (m_files.devanagari.empty())
    spdlog::warn("Noto Sans Devanagari not found (install fonts-noto-core); Hindi shows in DejaVu Sans");
}

// The pointer belongs to m_fonts and lasts only until the cache is cleared, so callers ask again
// for each run. A font that fails to open is not remembered: the next call tries again, but only
// the first failure is logged.
TTF_Font* TextRenderer::font(Script script, bool bold, int pixelSize) {
  auto key = std::make_tuple(script, bold, pixelSize);
  if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second.get();
  bool deva = script == Script::Devanagari && !m_files.devanagari.empty();
  const auto& regular = deva ? m_files.devanagari : m_files.latin;
  const auto& boldFile = deva ? m_files.devanagariBold : m_files.latinBold;
  if (regular.empty()) return nullptr;
  bool useBoldFile = bold && !boldFile.empty();
  const auto& file = useBoldFile ? boldFile : regular;
  FontPtr f(TTF_OpenFont(file.string().c_str(), pixelSize));
  if (!f) {
    if (!m_warned) spdlog::warn("cannot open font {}: {}", file.string(), TTF_GetError());
    m_warned = true;
    return nullptr;
  }
  // Without a bold file, SDL_ttf thickens the regular face.
  if (bold && !useBoldFile) TTF_SetFontStyle(f.get(), TTF_STYLE_BOLD);
  // the Devanagari font has no Latin letters: it shapes only Hindi runs
  if (deva) TTF_SetFontScriptName(f.get(), "Deva");
  // Clearing comes before the insertion, so the font about to be returned survives.
  if (m_fonts.size() >= kMaxFonts) m_fonts.clear();
  return m_fonts.emplace(key, std::move(f)).first->second.get();
}

int TextRenderer::textWidth(const std::vector<ScriptRun>& runs, bool bold, int pixelSize) {
  int total = 0;
  for (auto& run : runs) {
    int w = 0, h = 0;
    if (TTF_Font* f = font(run.script, bold, pixelSize); f && TTF_SizeUTF8(f, run.text.c_str(), &w, &h) == 0)
      total += w;
  }
  return total;
}

// Greedy: a word joins the line while the whole line still fits. The line is measured afresh each
// time, because a new word may extend its last script run. A width of 0 or less means no wrapping.
std::vector<std::string> TextRenderer::wrap(const std::string& paragraph, bool bold, int pixelSize,
                                            int maxWidth) {
  if (maxWidth <= 0) return {paragraph};
  std::vector<std::string> lines;
  std::string line;
  for (auto& word : splitOn(paragraph, ' ')) {
    // Leading spaces yield empty words and are dropped here: " a" becomes "a".
    if (line.empty()) {
      line = word;
      continue;
    }
    std::string candidate = line + " " + word;
    if (textWidth(splitByScript(candidate), bold, pixelSize) <= maxWidth) {
      line = std::move(candidate);
    } else {
      lines.push_back(std::move(line));
      line = word;  // a word wider than the box runs over it
    }
  }
  lines.push_back(std::move(line));
  return lines;
}

// Works in two passes, since the runs share a baseline: the tallest ascent must be known before
// any run is placed. With ascents of 15 and 20, the first run starts 5 pixels lower than the
// second.
void TextRenderer::layoutLine(Layout& out, const std::string& line, int top, int& height, bool bold,
                              int pixelSize) {
  auto runs = splitByScript(line);
  int ascent = 0;
  height = 0;
  if (TTF_Font* latin = font(Script::Latin, bold, pixelSize)) {  // an empty line is one Latin line high
    ascent = TTF_FontAscent(latin);
    height = TTF_FontLineSkip(latin);
  }
  for (auto& run : runs)
    if (TTF_Font* f = font(run.script, bold, pixelSize)) {
      ascent = std::max(ascent, TTF_FontAscent(f));
      height = std::max(height, TTF_FontLineSkip(f));
    }
  int x = 0;
  for (auto& run : runs) {
    TTF_Font* f = font(run.script, bold, pixelSize);
    if (!f || run.text.empty()) continue;
    // Rendered white, so that draw can tint it to any colour and labels differing only in colour
    // share a layout.
    SurfacePtr s(TTF_RenderUTF8_Blended(f, run.text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!s) continue;
    TexturePtr t(SDL_CreateTextureFromSurface(m_renderer, s.get()));
    if (!t) continue;
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    // The line's width is pushed only after its runs, so the size of lineWidths is still this
    // line's index.
    out.runs.push_back(
        {std::move(t), x, top + ascent - TTF_FontAscent(f), s->w, s->h, out.lineWidths.size()});
    x += s->w;
  }
  // Pushed for an empty line too, or later runs would point at the wrong width.
  out.lineWidths.push_back(x);
  out.width = std::max(out.width, x);
}

TextRenderer::Layout TextRenderer::build(const std::string& text, int pixelSize, bool bold, int maxWidth) {
  Layout out;
  int top = 0;
  for (auto& paragraph : splitOn(text, '\n'))
    for (auto& line : wrap(paragraph, bold, pixelSize, maxWidth)) {
      int height = 0;
      layoutLine(out, line, top, height, bold, pixelSize);
      top += height;
    }
  out.height = top;
  return out;
}

// The reference holds until the entry is evicted. Hits move to the front of m_lru, so the back is
// the least recently used.
TextRenderer::Layout& TextRenderer::layout(const std::string& text, int pixelSize, bool bold, int maxWidth) {
  LayoutKey key{text, pixelSize, bold, maxWidth};
  if (auto it = m_layouts.find(key); it != m_layouts.end()) {
    m_lru.splice(m_lru.begin(), m_lru, it->second.second);
    return it->second.first;
  }
  if (m_layouts.size() >= kMaxLayouts) {
    // The map entry goes first, because its key is read from the list node.
    m_layouts.erase(m_lru.back());
    m_lru.pop_back();
  }
  // The key must be in the list before the entry is built, which stores m_lru.begin() as its own
  // position.
  m_lru.push_front(key);
  return m_layouts.emplace(key, std::make_pair(build(text, pixelSize, bold, maxWidth), m_lru.begin()))
      .first->second.first;
}

SDL_Point TextRenderer::measure(const std::string& text, int pixelSize, bool bold, int maxWidth) {
  if (m_files.latin.empty() || pixelSize < 1) return {0, 0};
  Layout& l = layout(text, pixelSize, bold, maxWidth);
  return {l.width, l.height};
}

// Lays the text out again at each smaller size, since wrapping changes with it. From 20 the sizes
// are 18, 16, 14, 12, 10, 9 and 8; the last is the floor and is returned even if the text still
// overflows. A box side of 0 sets no limit.
int TextRenderer::fittedPixelSize(const std::string& text, int pixelSize, bool bold, int boxWidth,
                                  int boxHeight) {
  if (m_files.latin.empty() || pixelSize < 1 || text.empty()) return pixelSize;
  // a longer translation shrinks rather than running out of its pill
  const int floor = std::max(1, pixelSize * 2 / 5);
  int size = pixelSize;
  for (;;) {
    Layout& l = layout(text, size, bold, boxWidth);
    bool fits = (boxWidth <= 0 || l.width <= boxWidth) && (boxHeight <= 0 || l.height <= boxHeight);
    if (fits || size <= floor) return size;
    size = std::max(floor, size * 9 / 10);
  }
}

// Measured from the box centre: in a box 200 wide, a line of 60 starts at -100 (left), 40 (right)
// or -30 (centred).
float TextRenderer::Placed::lineLeft(size_t line, Text::Align align) const {
  float w = static_cast<float>(layout->lineWidths[line]);
  switch (align) {
    case Text::Align::Left: return -boxWidth * 0.5f;
    case Text::Align::Right: return boxWidth * 0.5f - w;
    default: return -w * 0.5f;
  }
}

TextRenderer::Placed TextRenderer::place(const draw::TextBox& box, float sx, float sy) {
  Placed p;
  p.pixelSize = static_cast<int>(std::lround(box.pixelSize * sy));
  if (m_files.latin.empty() || p.pixelSize < 1) return p;
  p.boxWidth = box.size.x * sx;
  const int maxWidth = p.boxWidth > 0 ? static_cast<int>(std::lround(p.boxWidth)) : 0;
  const int maxHeight = box.size.y > 0 ? static_cast<int>(std::lround(box.size.y * sy)) : 0;
  p.pixelSize = fittedPixelSize(box.text, p.pixelSize, box.bold, maxWidth, maxHeight);
  // The fitted size was laid out just before, so this is normally a cache hit.
  p.layout = &layout(box.text, p.pixelSize, box.bold, maxWidth);
  // Text that yields no runs gets no background either.
  if (p.layout->runs.empty()) {
    p.layout = nullptr;
    return p;
  }
  p.cx = box.center.x * sx;
  p.cy = box.center.y * sy;
  p.top = -static_cast<float>(p.layout->height) * 0.5f;
  return p;
}

// Padding follows the fitted size: at 20 pixels it is 16 at each side and 9 above and below. Needs
// a non-null layout.
SDL_FRect TextRenderer::Placed::background(Text::Align align) const {
  // padding around the lines as laid out
  float left = 0, right = 0;
  for (size_t i = 0; i < layout->lineWidths.size(); ++i) {
    float x0 = lineLeft(i, align);
    // The first line sets both edges; starting from 0 would stretch right-aligned text back to the
    // centre.
    left = i == 0 ? x0 : std::min(left, x0);
    right = i == 0 ? x0 + layout->lineWidths[i] : std::max(right, x0 + layout->lineWidths[i]);
  }
  float padX = pixelSize * 0.8f, padY = pixelSize * 0.45f;
  return {cx + left - padX, cy + top - padY, right - left + 2 * padX,
          static_cast<float>(layout->height) + 2 * padY};
}

SDL_FRect TextRenderer::bounds(const draw::TextBox& box, float sx, float sy) {
  Placed p = place(box, sx, sy);
  if (!p.layout) return {0, 0, 0, 0};
  float x0 = 0, x1 = 0;
  for (size_t i = 0; i < p.layout->lineWidths.size(); ++i) {
    float l = p.lineLeft(i, box.align);
    x0 = i == 0 ? l : std::min(x0, l);
    x1 = i == 0 ? l + p.layout->lineWidths[i] : std::max(x1, l + p.layout->lineWidths[i]);
  }
  SDL_FRect r{p.cx + x0, p.cy + p.top, x1 - x0, static_cast<float>(p.layout->height)};
  if (box.background) {
    SDL_FRect b = p.background(box.align);
    float rx1 = std::max(r.x + r.w, b.x + b.w), ry1 = std::max(r.y + r.h, b.y + b.h);
    r.x = std::min(r.x, b.x);
    r.y = std::min(r.y, b.y);
    r.w = rx1 - r.x;
    r.h = ry1 - r.y;
  }
  // The same threshold as in draw. A rectangle reaching 30 across and 40 down from the centre gets
  // radius 50, so a square of 100.
  if (std::abs(box.angle) > 0.01f) {
    // a turned label: the circle around its rectangle holds it at any angle
    float dx = std::max(std::abs(r.x - p.cx), std::abs(r.x + r.w - p.cx)),
          dy = std::max(std::abs(r.y - p.cy), std::abs(r.y + r.h - p.cy));
    float radius = std::sqrt(dx * dx + dy * dy);
    r = {p.cx - radius, p.cy - radius, 2 * radius, 2 * radius};
  }
  return r;
}

void TextRenderer::draw(const draw::TextBox& box, float sx, float sy) {
  Placed p = place(box, sx, sy);
  if (!p.layout) return;
  if (box.background) {
    const Color& c = *box.background;
    fillRoundedRect(m_renderer, p.background(box.align), p.pixelSize * 0.6f,
                    SDL_Color{colourByte(c.r), colourByte(c.g), colourByte(c.b), colourByte(c.a)});
  }
  bool turned = std::abs(box.angle) > 0.01f;
  float rad = box.angle * kPi / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
  for (auto& run : p.layout->runs) {
    // Set before every copy, because the texture is shared with other labels and keeps the last
    // tint.
    SDL_SetTextureColorMod(run.texture.get(), colourByte(box.color.r), colourByte(box.color.g),
                           colourByte(box.color.b));
    SDL_SetTextureAlphaMod(run.texture.get(), colourByte(box.color.a));
    float x = p.lineLeft(run.line, box.align) + run.x, y = p.top + run.y;
    float w = static_cast<float>(run.w), h = static_cast<float>(run.h);
    if (!turned) {
      // Whole pixels keep upright glyphs sharp.
      SDL_FRect dst{std::round(p.cx + x), std::round(p.cy + y), w, h};
      SDL_RenderCopyF(m_renderer, run.texture.get(), nullptr, &dst);
      continue;
    }
    // the run turns about the box centre: place its own centre, then turn it in place
    float mx = x + w * 0.5f, my = y + h * 0.5f;
    // At 90 degrees a run centred 30 right of the box centre lands 30 below it. The null centre
    // below makes SDL turn it about its own middle.
    SDL_FRect dst{p.cx + mx * cs - my * sn - w * 0.5f, p.cy + mx * sn + my * cs - h * 0.5f, w, h};
    SDL_RenderCopyExF(m_renderer, run.texture.get(), nullptr, &dst, box.angle, nullptr, SDL_FLIP_NONE);
  }
}

// Fills a fan of triangles from the middle to the outline, which works because the shape is
// convex.
void fillRoundedRect(SDL_Renderer* renderer, SDL_FRect r, float radius, SDL_Color color) {
  constexpr int kArcSteps = 6;
  // At most half the shorter side: a 100 by 20 box asked for 30 gets 10, which makes its ends
  // semicircles.
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  std::vector<SDL_Vertex> v;
  v.push_back({{r.x + r.w * 0.5f, r.y + r.h * 0.5f}, color, {0, 0}});
  // corner centres clockwise from top-left, each sweeping its quarter of the outline
  const SDL_FPoint centres[4] = {{r.x + radius, r.y + radius},
                                 {r.x + r.w - radius, r.y + radius},
                                 {r.x + r.w - radius, r.y + r.h - radius},
                                 {r.x + radius, r.y + r.h - radius}};
  for (int corner = 0; corner < 4; ++corner)
    for (int i = 0; i <= kArcSteps; ++i) {
      // With y pointing down, 180 degrees is left and 270 is up, so the first corner sweeps from
      // its left edge to its top.
      float a = (180.0f + 90.0f * corner + 90.0f * i / kArcSteps) * kPi / 180.0f;
      v.push_back({{centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)},
                   color,
                   {0, 0}});
    }
  std::vector<int> idx;
  int ring = static_cast<int>(v.size()) - 1;
  for (int i = 0; i < ring; ++i) {
    idx.push_back(0);
    idx.push_back(1 + i);
    // The remainder closes the ring: the last of the 28 outline points joins the first.
    idx.push_back(1 + (i + 1) % ring);
  }
  // With no texture, SDL blends by the renderer's draw blend mode, which openWindow sets;
  // translucent colours depend on it.
  SDL_RenderGeometry(renderer, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

}  // namespace engine::sdl
