#pragma once
// Text labels through SDL_ttf with HarfBuzz: DejaVu Sans for Latin (and
// most other) letters, Noto Sans Devanagari with the script "Deva" for
// Hindi. Lines wrap at the box width; each run of one script is shaped with
// its own font and the runs share a baseline. Laid-out labels are cached.
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/backends/headless/DrawList.h"
#include "engine/backends/sdl/ScriptRuns.h"
#include "engine/backends/sdl/SdlHandles.h"

namespace engine::sdl {

struct FontFiles {
  std::filesystem::path latin, latinBold, devanagari, devanagariBold;
};
// Looks in <assets>/fonts first, then where Debian's font packages put them;
// a face that is not found stays empty.
FontFiles findFonts(const std::filesystem::path& assetsDir);

class TextRenderer {
 public:
  TextRenderer(SDL_Renderer* renderer, FontFiles fonts);

  // Draws the box, scaled from list pixels to output pixels by (sx, sy).
  void draw(const draw::TextBox& box, float sx, float sy);
  // The output pixels draw() touches: the laid-out lines (which may run
  // over the box) and the background; empty when nothing shows.
  SDL_FRect bounds(const draw::TextBox& box, float sx, float sy);

  // The laid-out size in output pixels of text at that pixel size, wrapped
  // at maxWidth (0: no wrapping); for tests and the toast.
  SDL_Point measure(const std::string& text, int pixelSize, bool bold, int maxWidth);
  /// The pixel size a label is drawn at: its own, or smaller until the wrapped lines fit the
  /// box (width, and height when it has one), never below 40 % of its own.
  int fittedPixelSize(const std::string& text, int pixelSize, bool bold, int boxWidth, int boxHeight);

 private:
  struct Run {
    TexturePtr texture;
    int x, y, w, h;  // inside the laid-out block
    size_t line;
  };
  struct Layout {
    std::vector<Run> runs;
    std::vector<int> lineWidths;
    int width = 0, height = 0;
  };
  using LayoutKey = std::tuple<std::string, int, bool, int>;
  // A layout placed in its box, in output pixels.
  struct Placed {
    Layout* layout = nullptr;
    int pixelSize = 0;
    float cx = 0, cy = 0, top = 0, boxWidth = 0;
    float lineLeft(size_t line, Text::Align align) const;
    SDL_FRect background(Text::Align align) const;  // the lines' rectangle with padding, unturned
  };
  Placed place(const draw::TextBox& box, float sx, float sy);

  TTF_Font* font(Script script, bool bold, int pixelSize);
  int textWidth(const std::vector<ScriptRun>& runs, bool bold, int pixelSize);
  Layout& layout(const std::string& text, int pixelSize, bool bold, int maxWidth);
  Layout build(const std::string& text, int pixelSize, bool bold, int maxWidth);
  void layoutLine(Layout& out, const std::string& line, int top, int& height, bool bold, int pixelSize);
  std::vector<std::string> wrap(const std::string& paragraph, bool bold, int pixelSize, int maxWidth);

  SDL_Renderer* m_renderer;
  FontFiles m_files;
  bool m_warned = false;
  std::map<std::tuple<Script, bool, int>, FontPtr> m_fonts;
  std::map<LayoutKey, std::pair<Layout, std::list<LayoutKey>::iterator>> m_layouts;
  std::list<LayoutKey> m_lru;  // most recently used first
};

// A filled rectangle with rounded corners, blended.
void fillRoundedRect(SDL_Renderer* renderer, SDL_FRect rect, float radius, SDL_Color color);

}  // namespace engine::sdl
