// Makes the game's sound clips from first principles (no recordings): resonant modes, shaped
// noise and envelopes, written as 16-bit mono WAV files at 44.1 kHz.
//
//   make_sounds OUT_DIR     writes OUT_DIR/Effects/*.wav and OUT_DIR/Music/*.wav
//
// The build runs it (tools/CMakeLists.txt); the output is not committed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

/// Deterministic white noise in -1..1 (the same clips on every build).
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
  }

 private:
  uint32_t state_;
};

Samples Silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0); }

/// Adds a decaying sine mode: frequency `hz`, level `amp`, e-folding time `decay` s, from `at` s.
void Mode(Samples& s, double at, double hz, double amp, double decay, double phase = 0.0) {
  const size_t start = static_cast<size_t>(at * kRate);
  for (size_t i = start; i < s.size(); ++i) {
    const double t = static_cast<double>(i - start) / kRate;
    const double env = std::exp(-t / decay);
    if (env < 1e-5) break;
    s[i] += amp * env * std::sin(kTau * hz * t + phase);
  }
}

/// Adds a burst of noise through a one-pole low-pass (`cutoff` Hz) or, with `highPass`, the rest
/// above it; the burst decays with time constant `decay`.
void NoiseBurst(Samples& s, double at, double amp, double decay, double cutoff, bool highPass, uint32_t seed) {
  Noise noise(seed);
  const double a = std::exp(-kTau * cutoff / kRate);
  double low = 0.0;
  const size_t start = static_cast<size_t>(at * kRate);
  for (size_t i = start; i < s.size(); ++i) {
    const double t = static_cast<double>(i - start) / kRate;
    const double env = std::exp(-t / decay);
    if (env < 1e-5) break;
    const double n = noise.Next();
    low = (1.0 - a) * n + a * low;
    s[i] += amp * env * (highPass ? n - low : low);
  }
}

/// Removes any DC offset, fades the last `fade` s to zero and scales the peak to `peak` (0..1).
void Finish(Samples& s, double peak, double fade = 0.005) {
  double mean = 0.0;
  for (double v : s) mean += v;
  mean /= static_cast<double>(s.size());
  for (double& v : s) v -= mean;
  const size_t fadeLength = std::min(s.size(), static_cast<size_t>(fade * kRate));
  for (size_t i = 0; i < fadeLength; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / fadeLength;
  double top = 0.0;
  for (double v : s) top = std::max(top, std::abs(v));
  if (top > 0) {
    for (double& v : s) v *= peak / top;
  }
}

bool WriteWav(const std::filesystem::path& file, const Samples& s) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (double v : s) {
    const auto q = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    u16(static_cast<uint16_t>(q));
  }
  return static_cast<bool>(out);
}

// ----- The clips -----

/// Cue strike: the leather tip meets the cue ball. A 3 ms burst of bright noise for the contact,
/// the ball's two lowest bending modes (1.9 and 3.1 kHz, ringing 25-40 ms) and a dull woody knock
/// of the shaft at 420 Hz that dies in 30 ms.
Samples CueStrike() {
  Samples s = Silence(0.25);
  NoiseBurst(s, 0.0, 0.9, 0.003, 2500, true, 11);
  Mode(s, 0.0, 1900, 0.6, 0.040);
  Mode(s, 0.0, 3100, 0.35, 0.025);
  Mode(s, 0.0, 420, 0.8, 0.030);
  Finish(s, 0.89);
  return s;
}

/// Ball-ball click: two hard resin balls. Almost no body, only a 1 ms tick of noise and high,
/// fast-dying modes (3.6, 5.2 and 7.1 kHz, 5-12 ms): the short bright "clack" of a rack.
Samples BallHitBall() {
  Samples s = Silence(0.12);
  NoiseBurst(s, 0.0, 0.7, 0.001, 4000, true, 23);
  Mode(s, 0.0, 3600, 0.8, 0.012);
  Mode(s, 0.0, 5200, 0.5, 0.008);
  Mode(s, 0.0, 7100, 0.3, 0.005);
  Finish(s, 0.89);
  return s;
}

/// Cushion thud: a ball sinking into rubber. A low, soft knock whose pitch falls from 140 to
/// 80 Hz as the rubber gives (60 ms), with a muffled noise puff below 600 Hz and a faint
/// 900 Hz rail resonance.
Samples BallHitWall() {
  Samples s = Silence(0.3);
  double phase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 80.0 + 60.0 * std::exp(-t / 0.03);
    phase += kTau * hz / kRate;
    s[i] += std::exp(-t / 0.06) * std::sin(phase) * std::min(1.0, t / 0.002);
  }
  NoiseBurst(s, 0.0, 0.5, 0.02, 600, false, 37);
  Mode(s, 0.0, 900, 0.08, 0.04);
  Finish(s, 0.89);
  return s;
}

/// Pocket drop: the ball falls into the pocket. A hollow thump (95 Hz, pitch settling) as it
/// meets the net or drop, then three rattles against the pocket liner (clicks at 2.2-2.6 kHz
/// getting softer at 90, 170 and 240 ms) over a low rolling rumble that fades out by 0.5 s.
Samples BallInPocket() {
  Samples s = Silence(0.6);
  Mode(s, 0.0, 95, 0.9, 0.09);
  Mode(s, 0.0, 190, 0.3, 0.05);
  NoiseBurst(s, 0.0, 0.4, 0.015, 800, false, 41);
  const double rattles[][2] = {{0.09, 0.5}, {0.17, 0.35}, {0.24, 0.22}};
  for (const auto& r : rattles) {
    NoiseBurst(s, r[0], r[1], 0.002, 3000, true, 43);
    Mode(s, r[0], 2200 + 200 * r[1], r[1] * 0.8, 0.01);
  }
  NoiseBurst(s, 0.05, 0.25, 0.15, 200, false, 47);
  Finish(s, 0.89, 0.05);
  return s;
}

/// Foul buzzer: two short, low, rough pulses (a 150 Hz square-like tone with odd harmonics,
/// beating against 157 Hz), each 150 ms with soft edges, 80 ms apart: unmistakably "wrong".
Samples Foul() {
  Samples s = Silence(0.5);
  for (double start : {0.0, 0.23}) {
    for (size_t i = static_cast<size_t>(start * kRate); i < s.size(); ++i) {
      const double t = static_cast<double>(i) / kRate - start;
      if (t > 0.15) break;
      const double edge = std::min({1.0, t / 0.01, (0.15 - t) / 0.02});
      double v = 0.0;
      for (int k = 1; k <= 7; k += 2) v += (std::sin(kTau * 150 * k * t) + std::sin(kTau * 157 * k * t)) / k;
      s[i] += 0.5 * edge * v;
    }
  }
  Finish(s, 0.7);
  return s;
}

/// Button click: a soft, short UI tick (1.5 kHz mode ringing 8 ms over a 1 ms noise tick).
Samples ButtonClick() {
  Samples s = Silence(0.06);
  NoiseBurst(s, 0.0, 0.3, 0.001, 3000, true, 53);
  Mode(s, 0.0, 1500, 0.8, 0.008);
  Finish(s, 0.6);
  return s;
}

/// Coins: three small coins landing on each other. Each strike is a metal plate's inharmonic
/// partials (ratios 1 : 1.47 : 2.0 : 2.76 over 2.8 kHz, ringing 80-250 ms), the three struck
/// 90 ms apart and a little detuned from one another.
Samples Coins() {
  Samples s = Silence(0.7);
  const double partials[][3] = {{1.0, 0.6, 0.25}, {1.47, 0.4, 0.18}, {2.0, 0.3, 0.12}, {2.76, 0.2, 0.08}};
  const double strikes[][2] = {{0.0, 2800}, {0.09, 3050}, {0.18, 2650}};
  for (const auto& strike : strikes) {
    NoiseBurst(s, strike[0], 0.2, 0.002, 5000, true, 59);
    for (const auto& p : partials) Mode(s, strike[0], strike[1] * p[0], p[1], p[2]);
  }
  Finish(s, 0.7, 0.02);
  return s;
}

/// Background loop: a calm pad of soft chords (Cmaj7 - Am7 - Fmaj7 - G6, four seconds each) with
/// a quiet bass note under each. Every component is periodic over the 16 s loop: frequencies are
/// rounded to whole cycles per loop and each chord's raised-cosine swell wraps around the loop, so
/// the last sample runs on into the first without a step.
Samples HallTheme() {
  constexpr double kLoop = 16.0;
  const size_t n = static_cast<size_t>(kLoop * kRate);
  Samples s(n, 0.0);
  auto wholeCycles = [&](double hz) { return std::round(hz * kLoop) / kLoop; };
  auto midi = [](int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); };
  const std::vector<std::vector<int>> chords = {{48, 60, 64, 67, 71}, {45, 57, 60, 64, 67}, {41, 57, 60, 64, 65}, {43, 55, 59, 62, 64}};
  for (size_t c = 0; c < chords.size(); ++c) {
    const double centre = 2.0 + 4.0 * static_cast<double>(c);
    for (size_t k = 0; k < chords[c].size(); ++k) {
      const bool bass = k == 0;
      const double hz = wholeCycles(midi(chords[c][k]));
      const double level = bass ? 0.35 : 0.18;
      for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Distance to the chord's centre around the loop; the swell spans 6 s, so chords overlap.
        double d = std::fmod(std::abs(t - centre), kLoop);
        d = std::min(d, kLoop - d);
        if (d >= 3.0) continue;
        const double swell = 0.5 + 0.5 * std::cos(std::numbers::pi * d / 3.0);
        // A soft tone: the fundamental and a faint octave, with a slow shimmer (whole cycles too).
        const double shimmer = 1.0 + 0.15 * std::sin(kTau * (k + 1) * t / kLoop);
        const double v = std::sin(kTau * hz * t) + 0.2 * std::sin(kTau * 2.0 * hz * t);
        s[i] += level * swell * shimmer * v;
      }
    }
  }
  double top = 0.0, mean = 0.0;
  for (double v : s) mean += v / static_cast<double>(n);
  for (double& v : s) top = std::max(top, std::abs(v -= mean));
  for (double& v : s) v *= 0.35 / top;  // music sits well under the effects
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sounds OUT_DIR\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::vector<std::pair<std::string, std::function<Samples()>>> clips = {
      {"Effects/CueStrike", CueStrike}, {"Effects/BallHitBall", BallHitBall}, {"Effects/BallHitWall", BallHitWall},
      {"Effects/BallInPocket", BallInPocket}, {"Effects/Foul", Foul}, {"Effects/ButtonClick", ButtonClick},
      {"Effects/Coins", Coins}, {"Music/HallTheme", HallTheme}};
  for (const auto& [name, make] : clips) {
    if (!WriteWav(out / (name + ".wav"), make())) {
      std::cerr << "make_sounds: cannot write " << (out / (name + ".wav")).string() << "\n";
      return 1;
    }
  }
  return 0;
}
