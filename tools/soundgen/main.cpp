// ludo-soundgen: turns sound recipes into sound files at build time, Ogg
// Vorbis or WAV by the output's extension.
//
//   ludo-soundgen RECIPE.json OUT.ogg|OUT.wav
//   ludo-soundgen --all RECIPE_DIR OUT_DIR      (Ogg Vorbis)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/soundgen/Ogg.h"
#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"
#include "tools/soundgen/Wav.h"

namespace fs = std::filesystem;
using namespace ludo::soundgen;

namespace {

// Takes one recipe through load, render and write. A bad recipe or a failed write is printed and
// returned as false, so a batch can carry on with the next.
bool makeOne(const fs::path& recipe, const fs::path& out) {
  try {
    const Recipe r = loadRecipe(recipe);
    const std::vector<std::int16_t> samples = render(r);
    // Anything but exactly ".wav", even no extension, gets Ogg Vorbis.
    auto err =
        out.extension() == ".wav" ? writeWav(out, samples, kSampleRate) : writeOgg(out, samples, kSampleRate);
    if (err) {
      std::fprintf(stderr, "ludo-soundgen: %s\n", err->c_str());
      return false;
    }
    return true;
  } catch (const RecipeError& e) {
    std::fprintf(stderr, "ludo-soundgen: %s\n", e.what());
    return false;
  }
}

int usage() {
  std::fprintf(stderr,
               "usage: ludo-soundgen RECIPE.json OUT.ogg|OUT.wav\n"
               "       ludo-soundgen --all RECIPE_DIR OUT_DIR\n");
  // Differs from the 1 of a failed conversion, so a caller can tell a wrong command line apart.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return usage();
  if (argc == 3) return makeOne(argv[1], argv[2]) ? 0 : 1;
  if (std::string(argv[1]) != "--all") return usage();
  std::error_code ec;
  std::vector<fs::path> recipes;
  for (const auto& e : fs::directory_iterator(argv[2], ec))
    if (e.path().extension() == ".json") recipes.push_back(e.path());
  // An unreadable directory sets ec and one without recipes leaves the list empty; both count as
  // failure, so a mistyped path does not pass as a finished run.
  if (ec || recipes.empty()) {
    std::fprintf(stderr, "ludo-soundgen: no recipes (*.json) in %s\n", argv[2]);
    return 1;
  }
  bool ok = true;
  // makeOne stands left of && so that it still runs after an earlier failure; the other way round,
  // the first failure would skip the rest.
  for (const fs::path& r : recipes) ok = makeOne(r, fs::path(argv[3]) / (r.stem().string() + ".ogg")) && ok;
  return ok ? 0 : 1;
}
