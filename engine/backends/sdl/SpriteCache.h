#pragma once
// Pictures by sprite name, rasterised from <assets>/<name>.svg at the pixel
// size they are drawn and kept until the memory budget needs the space
// (least recently used first). A picture that is missing or broken draws
// as a magenta checker and is logged once.
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "engine/backends/sdl/SdlHandles.h"

namespace engine::sdl {

class SpriteCache {
 public:
  struct Picture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // of the texture, after turning
    bool opaque = false;        // no transparent pixel: may be copied without blending
    bool placeholder = false;
    SDL_Rect solid{
        0, 0, 0,
        0};  // a large rectangle of it with no transparent pixel (a board inside its rounded corners)
  };

  // The default budget holds a whole screen's pictures at 1080x1920 with
  // room to spare and bounds the game's memory (the software renderer's
  // textures are the process's own memory).
  SpriteCache(SDL_Renderer* renderer, std::filesystem::path assetsDir, size_t budgetBytes = size_t(48) << 20);

  // The sprite at `width` x `height` pixels (the picture keeps its own
  // proportions inside that size), turned clockwise by `degrees` (whole
  // degrees; the picture grows to the turned bounds), so it is copied
  // straight: a view turned by quarters, a spinning dice. `now` is in
  // seconds: while a sprite keeps changing size (a scale animation) a picture
  // of a nearby size is reused instead of rasterising every frame, and
  // approximated() says so.
  Picture get(const std::string& name, int width, int height, int degrees, double now);

  void beginFrame() { m_approximated = false; }
  bool approximated() const { return m_approximated; }
  size_t bytes() const { return m_bytes; }
  size_t rasterCount() const { return m_rasterCount; }
  const std::filesystem::path& assetsDir() const { return m_assetsDir; }

 private:
  struct Key {
    std::string name;
    int width, height, degrees;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    TexturePtr texture;
    int width, height;
    bool opaque;
    SDL_Rect solid;
    size_t bytes;
    std::list<Key>::iterator lru;
  };

  const std::string* svgSource(const std::string& name);
  Picture rasterise(const Key& key, const std::string& svg, double now);
  Entry* nearbySize(const Key& key);
  Picture placeholder();
  Picture use(Entry& e);
  void evict();

  SDL_Renderer* m_renderer;
  std::filesystem::path m_assetsDir;
  size_t m_budget;
  size_t m_bytes = 0;
  size_t m_rasterCount = 0;
  bool m_approximated = false;
  std::unordered_map<std::string, std::string> m_sources;  // SVG text by name
  std::unordered_set<std::string> m_missing;               // logged once each
  std::unordered_map<Key, Entry, KeyHash> m_entries;
  std::list<Key> m_lru;                                  // most recently used first
  std::unordered_map<std::string, double> m_lastRaster;  // by name: when it was last rasterised
  TexturePtr m_placeholder;
  // unturned rasters of sprites drawn at other angles, so each new angle is
  // a turn, not another rasterisation
  std::map<std::tuple<std::string, int, int>, SurfacePtr> m_upright;
};

// Turns an ARGB8888 surface clockwise by quarter turns (0..3).
SurfacePtr turnSurface(SDL_Surface* src, int quarterTurns);
// Turns an ARGB8888 surface clockwise by any angle, filtered, onto a
// transparent surface just big enough for it.
SurfacePtr rotateSurface(SDL_Surface* src, float degrees);
// A large rectangle of an ARGB8888 surface holding no transparent pixel,
// grown from its middle; empty when the middle is not opaque.
SDL_Rect solidRect(const SDL_Surface* s);

}  // namespace engine::sdl
