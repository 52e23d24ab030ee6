#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ludo::soundgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// splitmix64: tiny, and the same on every platform and standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : m_state(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [-1, 1).
  double bipolar() { return static_cast<double>(next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }

 private:
  std::uint64_t m_state;
};

// Band-limited step correction for square and saw (fewer harsh aliases).
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// RBJ cookbook biquad.
class Biquad {
 public:
  void set(FilterType type, double freq, double q) {
    if (type == FilterType::None) {
      *this = Biquad{};
      return;
    }
    double w = kTwoPi * std::clamp(freq, 10.0, kSampleRate * 0.45) / kSampleRate;
    double alpha = std::sin(w) / (2.0 * q);
    double c = std::cos(w);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type) {
      case FilterType::Lowpass:
        b0 = (1 - c) / 2;
        b1 = 1 - c;
        b2 = (1 - c) / 2;
        break;
      case FilterType::Highpass:
        b0 = (1 + c) / 2;
        b1 = -(1 + c);
        b2 = (1 + c) / 2;
        break;
      case FilterType::Bandpass:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
      case FilterType::None: break;
    }
    double a0 = 1 + alpha;
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = -2 * c / a0;
    m_a2 = (1 - alpha) / a0;
  }
  double process(double x) {
    double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
  }

 private:
  double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
  double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

double sweepValue(double from, double to, double t, double length, Sweep sweep) {
  if (to <= 0) return from;
  double x = std::clamp(t / length, 0.0, 1.0);
  if (sweep == Sweep::Linear) return from + (to - from) * x;
  return from * std::pow(to / from, x);
}

// Level of the envelope `t` seconds into a voice that sounds for `length`.
double envelopeLevel(const Envelope& e, double t, double length) {
  auto held = [&](double u) {
    if (u < e.attack) return u / e.attack;
    double d = (u - e.attack) / e.decay;
    return e.sustain + (1.0 - e.sustain) * std::exp(-4.6 * d);  // ~1% left after `decay`
  };
  if (t < length) return held(t);
  if (e.release <= 0) return 0.0;
  double r = (t - length) / e.release;
  if (r >= 1) return 0.0;
  // exponential fade that lands on exactly zero at the end of the release
  return held(length) * (std::exp(-5.0 * r) - std::exp(-5.0)) / (1.0 - std::exp(-5.0));
}

struct Instance {
  const Voice* voice;
  double start;
  double freqScale;
  double gain;
  std::uint64_t seed;
};

void renderInstance(const Instance& in, std::vector<double>& out) {
  const Voice& v = *in.voice;
  const double release = std::max(v.envelope.release, 0.002);  // never end on a click
  Envelope env = v.envelope;
  env.release = release;
  const double total = v.length + release;
  const auto first = static_cast<size_t>(std::llround(in.start * kSampleRate));
  const auto count = static_cast<size_t>(std::ceil(total * kSampleRate));
  if (out.size() < first + count) out.resize(first + count, 0.0);

  Rng noise(in.seed);
  Biquad filter;
  double phase = 0;
  double partialNorm = 0;
  for (const Partial& p : v.partials) partialNorm += std::abs(p.gain);
  for (size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double freq = sweepValue(v.freq, v.freqEnd, t, v.length, v.sweep) * in.freqScale;
    if (v.vibrato.depth > 0) freq *= 1.0 + v.vibrato.depth * std::sin(kTwoPi * v.vibrato.rate * t);
    double dt = std::min(freq / kSampleRate, 0.49);

    double s = 0;
    if (!v.partials.empty()) {
      for (const Partial& p : v.partials)
        if (freq * p.ratio < kSampleRate * 0.45) s += p.gain * std::sin(kTwoPi * phase * p.ratio);
      s /= partialNorm;
    } else {
      switch (v.wave) {
        case Wave::Sine: s = std::sin(kTwoPi * phase); break;
        case Wave::Triangle: s = 1.0 - 4.0 * std::abs(phase - 0.5); break;
        case Wave::Saw: s = 2.0 * phase - 1.0 - polyBlep(phase, dt); break;
        case Wave::Square: {
          s = phase < v.duty ? 1.0 : -1.0;
          s += polyBlep(phase, dt);
          s -= polyBlep(std::fmod(phase + 1.0 - v.duty, 1.0), dt);
          break;
        }
        case Wave::Noise: s = noise.bipolar(); break;
      }
    }
    phase += dt;
    if (phase >= 1.0) phase -= std::floor(phase);

    if (v.filter.type != FilterType::None) {
      if (i % 32 == 0) {  // a sweeping cutoff is updated every 32 samples
        double cutoff =
            sweepValue(v.filter.freq, v.filter.freqEnd, t, v.length, Sweep::Exponential) * in.freqScale;
        filter.set(v.filter.type, cutoff, v.filter.q);
      }
      s = filter.process(s);
    }
    out[first + i] += s * envelopeLevel(env, t, v.length) * in.gain;
  }
}

void applyEcho(const Echo& echo, std::vector<double>& mix) {
  if (echo.time <= 0 || echo.mix <= 0) return;
  const auto delay = static_cast<size_t>(std::llround(echo.time * kSampleRate));
  // let the repeats ring out until they are below -60 dB
  double repeats = echo.feedback > 0 ? std::ceil(std::log(0.001) / std::log(echo.feedback)) : 1;
  size_t tail = delay * static_cast<size_t>(std::min(repeats, 40.0));
  std::vector<double> wet(mix.size() + tail, 0.0);
  for (size_t i = 0; i < wet.size(); ++i) {
    if (i >= delay) {
      double dry = (i - delay) < mix.size() ? mix[i - delay] : 0.0;
      wet[i] = dry + echo.feedback * wet[i - delay];
    }
  }
  mix.resize(wet.size(), 0.0);
  for (size_t i = 0; i < mix.size(); ++i) mix[i] += echo.mix * wet[i];
}

// A gentle high-pass (about 30 Hz) takes out the offset that uneven square
// waves leave, which would otherwise eat headroom and thump on start/stop.
// A loop is filtered twice round so its state at the seam matches.
void removeDc(std::vector<double>& mix, bool loop) {
  constexpr double kPole = 0.9957;
  double x1 = 0, y1 = 0;
  const int passes = loop ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const bool keep = pass == passes - 1;
    for (double& s : mix) {
      double y = s - x1 + kPole * y1;
      x1 = s;
      y1 = y;
      if (keep) s = y;
    }
  }
}

}  // namespace

std::vector<std::int16_t> render(const Recipe& recipe) {
  const auto length = static_cast<size_t>(std::llround(recipe.duration * kSampleRate));
  std::vector<double> mix(length, 0.0);

  // Every repeat of every voice gets its own random stream, so changing one
  // voice never changes the noise of another.
  Rng jitter(recipe.seed);
  for (size_t vi = 0; vi < recipe.voices.size(); ++vi) {
    const Voice& v = recipe.voices[vi];
    double pitch = 1.0, gain = v.gain;
    for (int k = 0; k < v.repeat.count; ++k) {
      Instance in{&v, v.start + k * v.repeat.every, pitch, gain,
                  recipe.seed * 0x100000001B3ull ^ (vi << 20) ^ static_cast<std::uint64_t>(k)};
      in.start = std::max(0.0, in.start + v.repeat.jitter * jitter.bipolar());
      in.freqScale *= 1.0 + v.repeat.pitchJitter * jitter.bipolar();
      in.gain *= 1.0 + v.repeat.gainJitter * jitter.bipolar();
      renderInstance(in, mix);
      pitch *= v.repeat.pitchStep;
      gain *= v.repeat.gainStep;
    }
  }
  applyEcho(recipe.echo, mix);

  if (recipe.loop) {
    // what rings past the end comes back in at the start: a seamless loop
    for (size_t i = length; i < mix.size(); ++i) mix[i % length] += mix[i];
  }
  mix.resize(length);
  removeDc(mix, recipe.loop);
  if (!recipe.loop) {
    // short fades so the clip never starts or stops with a click
    const size_t fadeIn = std::min(length / 4, size_t{132});   // 3 ms
    const size_t fadeOut = std::min(length / 4, size_t{661});  // 15 ms
    for (size_t i = 0; i < fadeIn; ++i) mix[i] *= static_cast<double>(i) / fadeIn;
    for (size_t i = 0; i < fadeOut; ++i) mix[length - 1 - i] *= static_cast<double>(i) / fadeOut;
  }

  double loudest = 0;
  for (double s : mix) loudest = std::max(loudest, std::abs(s));
  if (loudest < 1e-9)
    throw RecipeError(recipe.name + ": renders silence (no voice sounds within the duration)");

  const double scale = recipe.peak / loudest;
  std::vector<std::int16_t> out(length);
  for (size_t i = 0; i < length; ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i] * scale, -1.0, 1.0) * 32767.0));
  return out;
}

}  // namespace ludo::soundgen
