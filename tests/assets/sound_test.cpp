// The sound recipes and their generator: every effect the game plays comes out
// as a sane, repeatable 16-bit mono 44.1 kHz clip, built into an Ogg Vorbis
// file that decodes to it, and a broken recipe is refused with a message that
// points at the mistake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/audio/OggFile.h"
#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"
#include "tools/soundgen/Wav.h"

namespace fs = std::filesystem;
using namespace ludo::soundgen;

namespace {

// Recipes come from the source tree and finished WAVs from the build tree; the render test
// compares the two.
const fs::path kRecipes = fs::path(LUDO_SOURCE_ASSETS) / "sounds";
const fs::path kBuilt = fs::path(LUDO_BUILD_ASSETS) / "sounds";

std::vector<fs::path> recipeFiles() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(kRecipes))
    if (e.path().extension() == ".json") out.push_back(e.path());
  // Directory iteration has no fixed order, so sorting keeps the sequence of the checks the same
  // on every machine.
  std::sort(out.begin(), out.end());
  return out;
}

struct Levels {
  // In 16-bit sample units, from 0 to 32768, unlike rms.
  int peak = 0;
  double rms = 0;  // fraction of full scale
};

std::vector<std::int16_t> samplesOf(const engine::audio::PcmSound& pcm) {
  std::vector<std::int16_t> out(pcm.data.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::int16_t>(pcm.data[2 * i] | pcm.data[2 * i + 1] << 8);
  return out;
}

// How far a decoded clip is from what was encoded: the error's level against
// the clip's own, in dB (the higher the cleaner).
double signalToError(const std::vector<std::int16_t>& original, const std::vector<std::int16_t>& decoded) {
  double signal = 0, error = 0;
  for (size_t i = 0; i < original.size(); ++i) {
    signal += double(original[i]) * original[i];
    const double d = double(decoded[i]) - original[i];
    error += d * d;
  }
  return 10 * std::log10(signal / std::max(error, 1.0));
}

// Needs at least one sample, since the mean divides by the count. Samples are widened before abs
// and before squaring, so -32768 and long clips do not overflow.
Levels measure(const std::vector<std::int16_t>& s) {
  Levels l;
  double sum = 0;
  for (std::int16_t v : s) {
    l.peak = std::max(l.peak, std::abs(int(v)));
    sum += double(v) * v;
  }
  l.rms = std::sqrt(sum / double(s.size())) / 32768.0;
  return l;
}

}  // namespace

TEST(SoundRecipes, EverySoundTheGamePlaysHasARecipe) {
  std::set<std::string> have;
  for (const fs::path& p : recipeFiles()) have.insert(p.stem().string());
  // The names must match the recipe files' stems letter for letter, "moveble" included.
  for (const char* name : {"dice", "step", "moveble", "home", "cut", "click", "sweep", "coins", "win",
                           "message", "spin", "crowd", "music"})
    EXPECT_TRUE(have.count(name)) << "missing recipe assets/sounds/" << name << ".json";
}

// One pass over every recipe: length, level, repeatability, and that the
// build wrote exactly what the generator makes.
TEST(SoundRecipes, EachRendersASaneRepeatableClipAndTheBuildWroteIt) {
  for (const fs::path& file : recipeFiles()) {
    SCOPED_TRACE(file.filename().string());
    const Recipe r = loadRecipe(file);
    const std::vector<std::int16_t> a = render(r);
    ASSERT_EQ(a.size(), static_cast<size_t>(std::llround(r.duration * kSampleRate)));

    const Levels l = measure(a);
    EXPECT_LT(l.peak, 32767 * 0.985) << "clips";
    EXPECT_NEAR(l.peak, r.peak * 32767, 2) << "not normalised to its peak";
    EXPECT_GT(l.rms, 0.01) << "next to silent";

    EXPECT_EQ(render(r), a) << "not deterministic";

    if (r.loop) {
      // the loop point must not click: the wrap is as smooth as the clip itself
      double jump = std::abs(double(a.back()) - a.front());
      double worstStep = 0;
      for (size_t i = 1; i < a.size(); ++i)
        worstStep = std::max(worstStep, std::abs(double(a[i]) - a[i - 1]));
      EXPECT_LE(jump, worstStep) << "loop seam is a click";
    } else {
      EXPECT_LE(std::abs(int(a.front())), 1);
      EXPECT_LE(std::abs(int(a.back())), 1);
    }

    const fs::path builtFile = kBuilt / (file.stem().string() + ".ogg");
    auto built = engine::audio::readOgg(builtFile);
    ASSERT_TRUE(std::holds_alternative<engine::audio::PcmSound>(built)) << std::get<std::string>(built);
    const auto& pcm = std::get<engine::audio::PcmSound>(built);
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.sampleRate, 44100);
    const std::vector<std::int16_t> decoded = samplesOf(pcm);
    ASSERT_EQ(decoded.size(), a.size()) << "the built file is not the clip's length";
    // lossy, but the clip: 9 dB and more here (noise keeps its sound, not its
    // waveform), where another clip or a changed recipe comes out near 0 dB
    EXPECT_GT(signalToError(a, decoded), 6) << "the built file is not a fresh render of the recipe";
    EXPECT_NEAR(measure(decoded).rms, l.rms, l.rms * 0.1);
  }
}

TEST(SoundRecipes, NoteNames) {
  // A negative hz marks a name that must be refused; any negative result will do. The others
  // follow equal temperament from A4 = 440: C4 is nine semitones lower, 440 * 2^(-9/12) = 261.626.
  struct Case {
    const char* name;
    double hz;
  } cases[] = {{"A4", 440.0},    {"C4", 261.626}, {"C#5", 554.365}, {"Db5", 554.365},
               {"Eb3", 155.563}, {"A0", 27.5},    {"C-1", 8.176},   {"H4", -1},
               {"C", -1},        {"Cx4", -1},     {"C4x", -1},      {"A10", -1}};
  for (const Case& c : cases) {
    double f = noteFrequency(c.name);
    if (c.hz < 0)
      EXPECT_LT(f, 0) << c.name;
    else
      EXPECT_NEAR(f, c.hz, 0.01) << c.name;
  }
}

TEST(SoundRecipes, NotesBecomeOneVoicePerSoundingNoteAtTheTempo) {
  // At tempo 120 a beat lasts 0.5 s, and legato 0.5 lets a note sound for half its time. C4
  // therefore sounds for 0.25 s, and the two-beat chord takes 1 s and sounds for 0.5 s.
  const Recipe r = parseRecipe(nlohmann::json::parse(R"({"duration": 2, "voices": [
      {"tempo": 120, "legato": 0.5, "notes": [["C4", 1], ["r", 1], ["E4+G4", 2]]}]})"),
                               "seq");
  // One voice for C4 and one for each note of the chord; the rest only moves the time on.
  ASSERT_EQ(r.voices.size(), 3u);
  EXPECT_DOUBLE_EQ(r.voices[0].start, 0.0);
  EXPECT_DOUBLE_EQ(r.voices[0].length, 0.25);
  EXPECT_DOUBLE_EQ(r.voices[1].start, 1.0);  // after one beat of rest
  EXPECT_DOUBLE_EQ(r.voices[2].start, 1.0);  // a chord starts together
  EXPECT_DOUBLE_EQ(r.voices[2].length, 0.5);
  EXPECT_NEAR(r.voices[2].freq, 391.995, 0.01);
}

TEST(SoundRecipes, SeedChangesTheNoiseOnly) {
  // This is a printf format: %d takes the seed, and everything else in the two recipes stays the
  // same.
  const char* text = R"({"duration": 0.2, "seed": %d, "voices": [{"wave": "noise", "length": 0.15}]})";
  char a[200], b[200];
  std::snprintf(a, sizeof a, text, 1);
  std::snprintf(b, sizeof b, text, 2);
  auto ra = render(parseRecipe(nlohmann::json::parse(a), "a"));
  auto rb = render(parseRecipe(nlohmann::json::parse(b), "b"));
  EXPECT_EQ(ra.size(), rb.size());
  EXPECT_NE(ra, rb);
}

TEST(SoundRecipes, LoopWrapsTheTailIntoTheStart) {
  // a tone that starts just before the end rings on into the start of a loop
  auto make = [](bool loop) {
    // The second voice lasts from 0.95 to 1.25 s in a clip of 1 s, so 0.25 s of it lies past the
    // end. A loop adds that part at the start; a plain clip cuts it off. The first voice is over
    // after 0.01 s, well before the stretch measured below.
    return render(parseRecipe(
        nlohmann::json::parse(std::string(R"({"duration": 1, "loop": )") + (loop ? "true" : "false") +
                              R"(, "voices": [{"start": 0.0, "length": 0.01, "gain": 0.2},
                                 {"start": 0.95, "length": 0.3, "freq": 300}]})"),
        "tail"));
  };
  auto looped = make(true), plain = make(false);
  auto level = [](const std::vector<std::int16_t>& s, size_t from, size_t to) {
    int peak = 0;
    // The range excludes "to", which must not exceed the clip's size. At 44100 samples a second,
    // 4410 to 8820 is 0.1 to 0.2 s.
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int(s[i])));
    return peak;
  };
  // 0.1 .. 0.2 s: silent in the plain clip, the wrapped tail in the loop
  EXPECT_EQ(level(plain, 4410, 8820), 0);
  EXPECT_GT(level(looped, 4410, 8820), 1000);
}

TEST(SoundRecipes, BrokenRecipesAreRefusedWithTheFieldNamed) {
  // Each recipe holds one mistake, and "mentions" is a part of the message that has to name it,
  // with its place where there is one. The misspelt keys and values are the point of their cases;
  // correcting one would make its recipe valid and the test fail.
  struct Case {
    const char* json;
    const char* mentions;
  } cases[] = {
      {R"({"duration": 1})", "needs 'voices'"},
      {R"({"voices": []})", "non-empty"},
      {R"({"voices": [{"wave": "sine", "lenght": 0.2}]})", "voices[0]: unknown key 'lenght'"},
      {R"({"voices": [{"wave": "sinus"}]})", "'wave' is 'sinus', must be one of"},
      {R"({"voices": [{"freq": -5}]})", "'freq' is -5"},
      {R"({"voices": [{"freq": "high"}]})", "'freq' must be a number"},
      {R"({"voices": [{"filter": {"type": "lowpas"}}]})", "voices[0].filter: 'type' is 'lowpas'"},
      {R"({"voices": [{"envelope": {"atack": 0.1}}]})", "voices[0].envelope: unknown key 'atack'"},
      {R"({"peak": 1.5, "voices": [{}]})", "'peak' is 1.5"},
      {R"({"voices": [{"notes": [["C4", 1], ["Q9", 1]]}]})", "notes[1]: 'Q9' is not a note"},
      {R"({"voices": [{"notes": [["C4"]]}]})", "notes[0]: must be"},
      {R"({"voices": [{"notes": [["C4", 1]], "freq": 300}]})", "'freq' comes from 'notes'"},
      {R"({"voices": [{"tempo": 90}]})", "'tempo' needs 'notes'"},
      {R"({"voices": [{"repeat": {"count": 0}}]})", "voices[0].repeat: 'count' is 0"},
      {R"({"colour": "red", "voices": [{}]})", "unknown key 'colour'"},
      {R"([1, 2])", "must be an object"},
  };
  for (const Case& c : cases) {
    try {
      parseRecipe(nlohmann::json::parse(c.json), "bad");
      // Reached only when parseRecipe did not throw. An exception of another type is not caught
      // below and fails the test as well.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const RecipeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
          << c.json << "\n  said: " << e.what() << "\n  expected to mention: " << c.mentions;
    }
  }
}

TEST(SoundRecipes, SilenceIsAnError) {
  const Recipe r =
      parseRecipe(nlohmann::json::parse(R"({"duration": 0.5, "voices": [{"gain": 0}]})"), "quiet");
  // The recipe parses; only rendering shows that nothing sounds. A clip of zeros has no peak that
  // could be scaled up to the one asked for.
  EXPECT_THROW(render(r), RecipeError);
  // a voice that starts after the end is silence too
  const Recipe late =
      parseRecipe(nlohmann::json::parse(R"({"duration": 0.5, "voices": [{"start": 2}]})"), "late");
  EXPECT_THROW(render(late), RecipeError);
}

// The generator as the build runs it: a bad recipe fails the step with a
// message and leaves no file behind for the build to take as done.
TEST(SoundGenerator, BadRecipeFailsAndWritesNothing) {
  const fs::path dir = fs::temp_directory_path() / ("ludo-soundgen-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "broken.json") << R"({"voices": [{"wave": "kazoo"}]})";
  std::ofstream(dir / "good.json") << R"({"duration": 0.1, "voices": [{"length": 0.05}]})";
  const std::string exe = LUDO_SOUNDGEN_EXE;
  auto run = [&](const std::string& args) {
    return std::system((exe + " " + args + " 2>" + (dir / "err.txt").string()).c_str());
  };
  EXPECT_NE(run((dir / "broken.json").string() + " " + (dir / "broken.wav").string()), 0);
  EXPECT_FALSE(fs::exists(dir / "broken.wav"));
  std::ifstream err(dir / "err.txt");
  std::string message((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(message.find("broken.voices[0]: 'wave' is 'kazoo'"), std::string::npos) << message;

  EXPECT_EQ(run((dir / "good.json").string() + " " + (dir / "out" / "good.wav").string()), 0);
  auto w = readWav(dir / "out" / "good.wav");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->samples.size(), 4410u);
  EXPECT_FALSE(fs::exists(dir / "out" / "good.wav.part"));

  // the build's format: the same recipe gives the same bytes, of the recipe's length
  auto bytesOf = [](const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  ASSERT_EQ(run((dir / "good.json").string() + " " + (dir / "a.ogg").string()), 0);
  ASSERT_EQ(run((dir / "good.json").string() + " " + (dir / "b.ogg").string()), 0);
  EXPECT_EQ(bytesOf(dir / "a.ogg"), bytesOf(dir / "b.ogg"));
  auto ogg = engine::audio::readOgg(dir / "a.ogg");
  ASSERT_TRUE(std::holds_alternative<engine::audio::PcmSound>(ogg)) << std::get<std::string>(ogg);
  EXPECT_NEAR(std::get<engine::audio::PcmSound>(ogg).seconds(), 0.1, 1e-6);
  fs::remove_all(dir);
}
