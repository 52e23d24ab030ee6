/*
 * Turns a JSON sound description into a Recipe, checking types and ranges as it reads. loadRecipe
 * parses the file and hands the document to parseRecipe, which reads the top-level settings and
 * passes each entry of the voices list to readVoice; that appends one Voice, or one per sounding
 * note, to the recipe. Objects are read through Fields, which records the keys asked for, so
 * finish() has to come after the last read. Errors carry the path of the object at fault, such as
 * boom.voices[0].filter.
 */
#include "tools/soundgen/Recipe.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace ludo::soundgen {
namespace {

using nlohmann::json;

// One JSON object being read: remembers which keys were used so a misspelt
// key is reported instead of silently ignored.
class Fields {
 public:
  Fields(const json& obj, std::string where) : m_obj(obj), m_where(std::move(where)) {
    if (!m_obj.is_object()) fail("must be an object");
  }

  [[noreturn]] void fail(const std::string& what) const { throw RecipeError(m_where + ": " + what); }

  // Does not mark the key as used: a key that is only tested here is still reported by finish().
  bool has(const char* key) const { return m_obj.contains(key); }
  const std::string& where() const { return m_where; }

  // Marks the key as used. at() throws a JSON exception, not a RecipeError, when the key is
  // absent, so callers test has() first.
  const json& raw(const char* key) {
    m_used.insert(key);
    return m_obj.at(key);
  }

  double number(const char* key, double fallback, double lo, double hi) {
    if (!has(key)) return fallback;
    const json& v = raw(key);
    if (!v.is_number()) fail(std::string("'") + key + "' must be a number");
    double d = v.get<double>();
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // rejected as well.
    if (!(d >= lo && d <= hi)) {
      std::ostringstream msg;
      msg << "'" << key << "' is " << d << ", must be within " << lo << ".." << hi;
      fail(msg.str());
    }
    return d;
  }

  std::string text(const char* key, const std::string& fallback) {
    if (!has(key)) return fallback;
    const json& v = raw(key);
    if (!v.is_string()) fail(std::string("'") + key + "' must be a string");
    return v.get<std::string>();
  }

  bool flag(const char* key, bool fallback) {
    if (!has(key)) return fallback;
    const json& v = raw(key);
    if (!v.is_boolean()) fail(std::string("'") + key + "' must be true or false");
    return v.get<bool>();
  }

  // Reading the child marks its key as used in the parent, but the keys inside it are checked only
  // by the child's own finish().
  Fields child(const char* key) { return Fields(raw(key), m_where + "." + key); }

  // Every key must have been read by now.
  void finish() const {
    for (auto it = m_obj.begin(); it != m_obj.end(); ++it)
      if (!m_used.count(it.key())) fail("unknown key '" + it.key() + "'");
  }

 private:
  // A reference, not a copy: the parsed document has to outlive this object and its children.
  const json& m_obj;
  std::string m_where;
  std::set<std::string> m_used;
};

constexpr double kNyquist = kSampleRate / 2.0;

// Maps a string to an enum value. The list of allowed names grows during the search, so it is
// complete exactly when nothing matched and the error needs it; fail() does not return, hence no
// value at the end.
template <typename E>
E choose(Fields& f, const char* key, E fallback, std::initializer_list<std::pair<const char*, E>> names) {
  if (!f.has(key)) return fallback;
  std::string value = f.text(key, "");
  std::string allowed;
  for (auto& [n, e] : names) {
    if (value == n) return e;
    allowed += (allowed.empty() ? "" : ", ") + std::string(n);
  }
  f.fail(std::string("'") + key + "' is '" + value + "', must be one of: " + allowed);
}

Envelope readEnvelope(Fields f) {
  Envelope e;
  e.attack = f.number("attack", e.attack, 0, 10);
  // Must stay above zero, because the synth divides by it; an attack of 0 is fine, since the
  // attack branch is then never taken.
  e.decay = f.number("decay", e.decay, 0.0001, 30);
  e.sustain = f.number("sustain", e.sustain, 0, 1);
  e.release = f.number("release", e.release, 0, 10);
  f.finish();
  return e;
}

Filter readFilter(Fields f) {
  Filter flt;
  // A filter object without a type is a lowpass, while a voice with no filter object keeps
  // FilterType::None and is not filtered.
  flt.type = choose(f, "type", FilterType::Lowpass,
                    {{"lowpass", FilterType::Lowpass},
                     {"highpass", FilterType::Highpass},
                     {"bandpass", FilterType::Bandpass}});
  flt.freq = f.number("freq", flt.freq, 10, kNyquist * 0.95);
  flt.freqEnd = f.number("freqEnd", 0, 0, kNyquist * 0.95);
  flt.q = f.number("q", flt.q, 0.1, 30);
  f.finish();
  return flt;
}

Repeat readRepeat(Fields f) {
  Repeat r;
  // A fractional count is cut down, so 2.9 plays twice.
  r.count = static_cast<int>(f.number("count", 1, 1, 2000));
  r.every = f.number("every", 0, 0, 60);
  r.jitter = f.number("jitter", 0, 0, 10);
  // Kept below 1 so that the synth's factor, 1 + jitter * random in -1..1, stays at about 0.1 or
  // more and the pitch remains positive.
  r.pitchJitter = f.number("pitchJitter", 0, 0, 0.9);
  r.gainJitter = f.number("gainJitter", 0, 0, 0.9);
  r.gainStep = f.number("gainStep", 1, 0, 4);
  r.pitchStep = f.number("pitchStep", 1, 0.1, 4);
  f.finish();
  return r;
}

// A note entry: ["C4", beats] or ["C4+E4+G4", beats] or ["r", beats].
struct NoteEntry {
  std::vector<double> freqs;  // empty for a rest
  double beats = 1;
};

std::vector<NoteEntry> readNotes(const json& list, const std::string& where) {
  if (!list.is_array() || list.empty()) throw RecipeError(where + ": 'notes' must be a non-empty list");
  std::vector<NoteEntry> out;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string at = where + ".notes[" + std::to_string(i) + "]";
    const json& e = list[i];
    if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_number())
      throw RecipeError(at + ": must be [\"note\", beats], e.g. [\"C4\", 1]");
    NoteEntry n;
    n.beats = e[1].get<double>();
    if (!(n.beats > 0 && n.beats <= 64)) throw RecipeError(at + ": beats must be within 0..64");
    std::string names = e[0].get<std::string>();
    if (names != "r") {
      std::stringstream ss(names);
      std::string one;
      // "C4+E4+G4" yields three frequencies for one chord; an empty piece, as in "C4++E4", is
      // refused by noteFrequency.
      while (std::getline(ss, one, '+')) {
        double f = noteFrequency(one);
        if (f <= 0 || f >= kNyquist)
          throw RecipeError(at + ": '" + one + "' is not a note (like A4, C#5, Eb3) or r");
        n.freqs.push_back(f);
      }
    }
    out.push_back(n);
  }
  return out;
}

// Fills one Voice from the shared settings first. Without notes it is appended as it stands; with
// notes it serves as the template that is copied for each note.
void readVoice(Fields f, std::vector<Voice>& out) {
  Voice v;
  v.wave = choose(f, "wave", Wave::Sine,
                  {{"sine", Wave::Sine},
                   {"triangle", Wave::Triangle},
                   {"square", Wave::Square},
                   {"saw", Wave::Saw},
                   {"noise", Wave::Noise}});
  v.start = f.number("start", 0, 0, 120);
  v.length = f.number("length", v.length, 0.001, 120);
  v.freq = f.number("freq", v.freq, 1, kNyquist * 0.95);
  v.freqEnd = f.number("freqEnd", 0, 0, kNyquist * 0.95);
  v.sweep = choose(f, "sweep", Sweep::Exponential, {{"exp", Sweep::Exponential}, {"linear", Sweep::Linear}});
  v.gain = f.number("gain", 1, 0, 8);
  v.duty = f.number("duty", 0.5, 0.05, 0.95);
  if (f.has("envelope")) v.envelope = readEnvelope(f.child("envelope"));
  if (f.has("filter")) v.filter = readFilter(f.child("filter"));
  if (f.has("repeat")) v.repeat = readRepeat(f.child("repeat"));
  if (f.has("vibrato")) {
    Fields vf = f.child("vibrato");
    v.vibrato.rate = vf.number("rate", 5, 0, 40);
    v.vibrato.depth = vf.number("depth", 0.01, 0, 0.5);
    vf.finish();
  }
  if (f.has("partials")) {
    const json& list = f.raw("partials");
    if (!list.is_array() || list.empty()) f.fail("'partials' must be a non-empty list of [ratio, gain]");
    for (const json& p : list) {
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
        f.fail("'partials' entries must be [ratio, gain]");
      v.partials.push_back({p[0].get<double>(), p[1].get<double>()});
    }
  }

  if (!f.has("notes")) {
    // These are not read on this path, so finish() would call them unknown; testing them here
    // gives a clearer message.
    for (const char* k : {"tempo", "legato", "bend"})
      if (f.has(k)) f.fail(std::string("'") + k + "' needs 'notes'");
    f.finish();
    out.push_back(v);
    return;
  }
  // A note sequence becomes one voice per sounding note.
  double tempo = f.number("tempo", 120, 20, 1200);
  double legato = f.number("legato", 0.9, 0.05, 1.5);
  double bend = f.number("bend", 0, -24, 24);
  std::vector<NoteEntry> notes = readNotes(f.raw("notes"), f.where());
  // These were already read above and count as used, so finish() would let them pass, yet each
  // note overwrites their values.
  for (const char* k : {"freq", "freqEnd", "length"})
    if (f.has(k)) f.fail(std::string("'") + k + "' comes from 'notes' here");
  f.finish();
  double beatSeconds = 60.0 / tempo;
  double at = v.start;
  for (const NoteEntry& n : notes) {
    // Notes of a chord share one start time. A rest has no frequencies, so it only moves the time
    // forward.
    for (double freq : n.freqs) {
      Voice nv = v;
      nv.start = at;
      // Legato changes how long a note sounds, not when the next begins: at tempo 120 with legato
      // 0.9, one beat sounds for 0.45 s and the next note starts after 0.5 s. Above 1,
      // neighbouring notes overlap.
      nv.length = n.beats * beatSeconds * legato;
      nv.freq = freq;
      // Bend is in semitones: 12 takes 440 Hz up to 880 Hz. An end frequency of 0 tells the synth
      // to hold the pitch.
      nv.freqEnd = bend != 0 ? freq * std::pow(2.0, bend / 12.0) : 0;
      out.push_back(nv);
    }
    at += n.beats * beatSeconds;
  }
}

}  // namespace

double noteFrequency(const std::string& name) {
  // Semitones above C in the same octave, since octave numbers change at C and not at A.
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2) return -1;
  char letter = name[0];
  if (letter < 'A' || letter > 'G') return -1;
  int semi = kSemitone[letter - 'A'];
  size_t i = 1;
  // An accidental may step out of the octave: Cb4 gives semi -1 and so the same pitch as B3.
  if (name[i] == '#') {
    ++semi;
    ++i;
  } else if (name[i] == 'b') {
    --semi;
    ++i;
  }
  if (i >= name.size()) return -1;
  size_t used = 0;
  int octave = 0;
  try {
    octave = std::stoi(name.substr(i), &used);
  } catch (const std::exception&) {
    return -1;
  }
  // Comparing the characters consumed with those left rejects trailing text, as in "C4x".
  if (used != name.size() - i || octave < -1 || octave > 9) return -1;
  // A4 gives (4 + 1) * 12 + 9 = 69 and so 440 Hz; C4 gives 60, about 261.6 Hz.
  int midi = (octave + 1) * 12 + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Recipe parseRecipe(const json& doc, const std::string& name) {
  Fields f(doc, name);
  Recipe r;
  r.name = name;
  r.description = f.text("description", "");
  r.duration = f.number("duration", 1, 0.01, 120);
  r.peak = f.number("peak", 0.8, 0.01, 0.98);
  // Read as a double, which holds whole numbers up to this limit exactly, so no integer seed is
  // altered.
  r.seed = static_cast<std::uint64_t>(f.number("seed", 1, 0, 4294967295.0));
  r.loop = f.flag("loop", false);
  // Without an echo object the time stays 0, which turns the echo off; an empty object turns it on
  // with the fallbacks below.
  if (f.has("echo")) {
    Fields e = f.child("echo");
    r.echo.time = e.number("time", 0.2, 0.001, 4);
    r.echo.feedback = e.number("feedback", 0.3, 0, 0.95);
    r.echo.mix = e.number("mix", 0.3, 0, 1);
    e.finish();
  }
  if (!f.has("voices")) f.fail("needs 'voices', a list of at least one voice");
  const json& list = f.raw("voices");
  if (!list.is_array() || list.empty()) f.fail("'voices' must be a non-empty list");
  for (size_t i = 0; i < list.size(); ++i)
    readVoice(Fields(list[i], name + ".voices[" + std::to_string(i) + "]"), r.voices);
  f.finish();
  return r;
}

// The recipe is named after the file without its extension, so dice.json becomes "dice", and field
// errors start with that name instead of the full path.
Recipe loadRecipe(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw RecipeError(file.string() + ": cannot open");
  json doc;
  try {
    in >> doc;
  } catch (const json::exception& e) {
    throw RecipeError(file.string() + ": not valid JSON (" + e.what() + ")");
  }
  return parseRecipe(doc, file.stem().string());
}

}  // namespace ludo::soundgen
