// Draws a picture of the game's art as an app icon, PNG:
//   ludo-iconrender ART.svg ICON.png SIZE [INSET #RRGGBB]
// The picture fills the SIZE x SIZE square; with INSET (a share of the side, 0 to 0.45) it is
// drawn that much smaller, centred on a square of the colour, as a phone's "maskable" icon
// wants (the phone may cut it to a circle). The browser build's icons come from it.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

int fail(const std::string& message) {
  std::fprintf(stderr, "ludo-iconrender: %s\n", message.c_str());
  return 1;
}

bool parseColour(const std::string& text, Uint8& r, Uint8& g, Uint8& b) {
  if (text.size() != 7 || text[0] != '#') return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
  if (*end != '\0') return false;
  r = static_cast<Uint8>(v >> 16);
  g = static_cast<Uint8>(v >> 8);
  b = static_cast<Uint8>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: ludo-iconrender ART.svg ICON.png SIZE [INSET #RRGGBB]\n");
    return 2;
  }
  const std::string art = argv[1], icon = argv[2];
  const int size = std::atoi(argv[3]);
  if (size < 16 || size > 4096) return fail("SIZE must be 16 to 4096, not \"" + std::string(argv[3]) + "\"");
  double inset = 0;
  Uint8 r = 0, g = 0, b = 0, a = 0;
  if (argc == 6) {
    char* end = nullptr;
    inset = std::strtod(argv[4], &end);
    if (*end != '\0' || !(inset >= 0 && inset <= 0.45))
      return fail("INSET must be 0 to 0.45, not \"" + std::string(argv[4]) + "\"");
    if (!parseColour(argv[5], r, g, b))
      return fail("the colour must look like #2a1f7a, not \"" + std::string(argv[5]) + "\"");
    a = 255;
  }

  SDL_RWops* file = SDL_RWFromFile(art.c_str(), "rb");
  if (!file) return fail("cannot read " + art + ": " + SDL_GetError());
  const int inner = size - 2 * static_cast<int>(std::lround(size * inset));
  Surface picture(IMG_LoadSizedSVG_RW(file, inner, inner));
  SDL_RWclose(file);
  if (!picture) return fail("cannot draw " + art + ": " + IMG_GetError());

  Surface square(SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32));
  if (!square) return fail(std::string("out of memory: ") + SDL_GetError());
  SDL_FillRect(square.get(), nullptr, SDL_MapRGBA(square->format, r, g, b, a));
  SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
  SDL_Rect at{(size - picture->w) / 2, (size - picture->h) / 2, picture->w, picture->h};
  if (SDL_BlitSurface(picture.get(), nullptr, square.get(), &at) != 0)
    return fail(std::string("cannot draw the icon: ") + SDL_GetError());
  if (IMG_SavePNG(square.get(), icon.c_str()) != 0)
    return fail("cannot write " + icon + ": " + IMG_GetError());
  return 0;
}
