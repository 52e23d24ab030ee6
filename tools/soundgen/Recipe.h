// A sound recipe: how one effect is synthesised from oscillators, noise,
// envelopes, sweeps, filters and note sequences. Recipes live in
// assets/sounds/<name>.json; the format is described in assets/sounds/README.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ludo::soundgen {

// A recipe that cannot be read; the message names the file and the field.
class RecipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class Sweep { Exponential, Linear };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Envelope {
  double attack = 0.005;  // seconds from silence to full level
  double decay = 0.1;     // seconds from full level down to the sustain level
  double sustain = 1.0;   // level held until the voice's length is over
  double release = 0.05;  // seconds to fade out after the length
};

struct Filter {
  FilterType type = FilterType::None;
  double freq = 1000;  // cutoff or centre frequency, Hz
  double freqEnd = 0;  // when > 0 the cutoff sweeps to this over the voice's length
  double q = 0.707;
};

// Plays the same voice several times, each a little different: a dice
// rattle, a ratchet, coins pouring.
struct Repeat {
  int count = 1;
  double every = 0;        // seconds between starts
  double jitter = 0;       // random shift of each start, +- seconds
  double pitchJitter = 0;  // random pitch change, +- fraction
  double gainJitter = 0;   // random level change, +- fraction
  double gainStep = 1;     // level multiplier from one repeat to the next
  double pitchStep = 1;    // pitch multiplier from one repeat to the next
};

struct Vibrato {
  double rate = 0;   // Hz
  double depth = 0;  // fraction of the frequency
};

struct Partial {
  double ratio = 1;  // multiple of the voice frequency
  double gain = 1;
};

struct Voice {
  Wave wave = Wave::Sine;
  double start = 0;     // seconds from the beginning of the sound
  double length = 0.1;  // seconds before the release begins
  double freq = 440;    // Hz at the start
  double freqEnd = 0;   // Hz at the end of the length; 0 keeps freq
  Sweep sweep = Sweep::Exponential;
  double gain = 1;
  double duty = 0.5;  // square wave's high fraction
  Envelope envelope;
  Filter filter;
  Repeat repeat;
  Vibrato vibrato;
  std::vector<Partial> partials;  // sine partials summed instead of one wave
};

// A feedback delay over the whole mix (rooms, the music's space).
struct Echo {
  double time = 0;  // seconds; 0 means no echo
  double feedback = 0.3;
  double mix = 0.3;
};

struct Recipe {
  std::string name;
  std::string description;
  double duration = 1;     // seconds of output
  double peak = 0.8;       // the loudest sample, as a fraction of full scale
  std::uint64_t seed = 1;  // noise and jitter are drawn from this, so output is repeatable
  bool loop = false;       // sound that rings past the end wraps to the start
  Echo echo;
  std::vector<Voice> voices;  // note sequences are already expanded here
};

constexpr int kSampleRate = 44100;

// Frequency of a note name such as "A4", "C#5", "Eb3" (A4 = 440 Hz).
// Returns a negative value for a name that is not a note.
double noteFrequency(const std::string& name);

// Reads a recipe; `name` is used in messages and as the recipe's name.
Recipe parseRecipe(const nlohmann::json& doc, const std::string& name);
Recipe loadRecipe(const std::filesystem::path& file);

}  // namespace ludo::soundgen
