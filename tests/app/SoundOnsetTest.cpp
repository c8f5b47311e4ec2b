#include "engine/core/Resources.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr size_t kWindow = 256;  // 5.8 ms of samples per energy reading
constexpr double kEarly = 0.006;  // an onset may show in the window that holds the logged moment
constexpr double kLate = 0.015;   // the clip starts with the next buffer mixed (11.6 ms each)

/// Sets an environment variable for the child process and puts the old value back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct ClipStart {
  std::string clip;
  double seconds = 0;  ///< into the mixed output, as the game logged it
};

std::vector<ClipStart> ClipStarts(const std::string& log) {
  static const std::regex line(R"(audio: (\w+) starts at ([0-9.]+) s)");
  std::vector<ClipStart> starts;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
    starts.push_back({(*it)[1], std::stod((*it)[2])});
  }
  return starts;
}

std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The samples of a 16-bit mono WAV file (its "data" chunk).
std::vector<int16_t> ReadMonoWav(const std::string& path) {
  const std::vector<char> bytes = ReadBytes(path);
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (std::string(bytes.data() + at, 4) == "data") {
      std::vector<int16_t> samples(std::min<size_t>(size, bytes.size() - at - 8) / 2);
      std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 2);
      return samples;
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

/// What SDL's disk driver wrote: 16-bit samples in the machine's order, left and right in turn.
struct Stereo {
  std::vector<int16_t> left, right;
  size_t Frames() const { return left.size(); }
};

Stereo ReadDiskOutput(const std::string& path) {
  const std::vector<char> bytes = ReadBytes(path);
  Stereo out;
  const size_t frames = bytes.size() / 4;
  out.left.resize(frames);
  out.right.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    std::memcpy(&out.left[i], bytes.data() + 4 * i, 2);
    std::memcpy(&out.right[i], bytes.data() + 4 * i + 2, 2);
  }
  return out;
}

size_t FrameAt(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate); }

/// The output less the music (the loop started at `musicFrame`): the effects alone.
Stereo WithoutMusic(const Stereo& out, const std::vector<int16_t>& music, size_t musicFrame) {
  Stereo rest = out;
  for (size_t i = musicFrame; i < out.Frames(); ++i) {
    const int m = music[(i - musicFrame) % music.size()];
    rest.left[i] = static_cast<int16_t>(std::clamp(out.left[i] - m, -32768, 32767));
    rest.right[i] = static_cast<int16_t>(std::clamp(out.right[i] - m, -32768, 32767));
  }
  return rest;
}

/// True when frames [from, to) of the output are the music loop started at `from`, give or take
/// rounding.
bool MusicAlone(const Stereo& out, const std::vector<int16_t>& music, size_t from, size_t to) {
  for (size_t i = from; i < std::min(to, out.Frames()); ++i) {
    const int m = music[(i - from) % music.size()];
    if (std::abs(out.left[i] - m) > 1 || std::abs(out.right[i] - m) > 1) return false;
  }
  return to <= out.Frames();
}

/// The largest sample of either channel over [from, to) frames.
int Peak(const Stereo& s, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, s.Frames()); ++i) {
    peak = std::max({peak, std::abs(int{s.left[i]}), std::abs(int{s.right[i]})});
  }
  return peak;
}

/// Mean square (full scale 1) of each window of `kWindow` frames, both channels together.
std::vector<double> WindowEnergy(const Stereo& s) {
  std::vector<double> energy(s.Frames() / kWindow);
  for (size_t w = 0; w < energy.size(); ++w) {
    double sum = 0;
    for (size_t i = w * kWindow; i < (w + 1) * kWindow; ++i) {
      const double l = s.left[i] / 32768.0, r = s.right[i] / 32768.0;
      sum += (l * l + r * r) / 2;
    }
    energy[w] = sum / kWindow;
  }
  return energy;
}

/// Where a sound sets in near `seconds`: the first window there whose energy is well above the
/// 50 ms before it and clearly audible (the music taken out). Empty when none rises.
std::optional<double> OnsetNear(const std::vector<double>& energy, double seconds) {
  constexpr size_t kBefore = 9;
  constexpr double kRise = 4.0;        // 6 dB over what came just before
  constexpr double kAudible = 1e-4;    // -40 dBFS mean square: far above rounding, far below a click
  const size_t first = std::max(FrameAt(seconds - kEarly) / kWindow, kBefore);
  const size_t last = std::min(FrameAt(seconds + kLate) / kWindow, energy.size() - 1);
  for (size_t w = first; w <= last; ++w) {
    double before = 0;
    for (size_t b = w - kBefore; b < w; ++b) before += energy[b] / kBefore;
    if (energy[w] >= kAudible && energy[w] >= kRise * before) return static_cast<double>(w * kWindow) / kRate;
  }
  return std::nullopt;
}

bool IsEffect(const ClipStart& s) { return s.clip != "HallTheme"; }

/// The first start of `clip` after `after` s with no other effect started in the 150 ms before
/// it (nor another clip with it), so that its onset is its own and not lost in another sound's ring.
const ClipStart* FirstClearStart(const std::vector<ClipStart>& starts, const std::string& clip, double after) {
  for (size_t i = 0; i < starts.size(); ++i) {
    if (starts[i].clip != clip || starts[i].seconds <= after) continue;
    bool clear = true;
    for (size_t j = 0; j < starts.size(); ++j) {
      const double lead = starts[i].seconds - starts[j].seconds;
      const bool sameMoment = lead == 0 && starts[j].clip != clip;
      if (j != i && IsEffect(starts[j]) && (sameMoment || (lead > 0 && lead < 0.15))) clear = false;
    }
    if (clear) return &starts[i];
  }
  return nullptr;
}

const ClipStart* FirstStart(const std::vector<ClipStart>& starts, const std::string& clip, double after = -1) {
  for (const auto& s : starts) {
    if (s.clip == clip && s.seconds > after) return &s;
  }
  return nullptr;
}

std::string Op(const std::string& body) { return "{" + body + "}\n"; }

/// One real start, with sound written to a file by SDL's disk driver: the hall's music, the
/// login, room 0 and the computer's break, which pots a ball. The log says when each clip
/// started; the file must hold each sound there, over the music.
TEST(SoundOnsets, ABreakAndAPotAreHeardWhereTheGameStartedThemOverTheMusic) {
  TestSupport::TempDir dir;
  const std::string output = dir / "mixed.raw";
  const std::string script = dir / "break.jsonl";
  std::ofstream(script) << Op("\"op\": \"wait_view\", \"view\": \"LoginViewUI\", \"timeout\": 5") +
                               Op("\"op\": \"wait\", \"seconds\": 1.5") +
                               Op("\"op\": \"click\", \"path\": \"LoginViewUI/Root/Card/NameField\"") +
                               Op("\"op\": \"wait\", \"seconds\": 0.1") + Op("\"op\": \"type\", \"text\": \"Ines Marr\"") +
                               Op("\"op\": \"wait\", \"seconds\": 0.1") +
                               Op("\"op\": \"click\", \"path\": \"LoginViewUI/Root/Card/login\"") +
                               Op("\"op\": \"wait\", \"seconds\": 1.5") +
                               Op("\"op\": \"enter_room\", \"id\": 0, \"expect\": \"enter\"") +
                               Op("\"op\": \"wait_scene\", \"scene\": \"Game\", \"timeout\": 15") +
                               Op("\"op\": \"wait\", \"seconds\": 3") + Op("\"op\": \"wait_idle\", \"timeout\": 60") +
                               Op("\"op\": \"wait\", \"seconds\": 1") + Op("\"op\": \"quit\"");
  TestSupport::ProcessResult run;
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", output);
    ScopedEnv sound("CUEHALL_AUDIO", "1");
    ScopedEnv log("CUEHALL_LOG", "debug");
    run = TestSupport::RunProcess(
        {CUEHALL_BINARY, "--headless", "--data-dir", dir / "data", "--frames", "200000", "--script", script});
  }
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_NE(run.output.find("audio: disk at 44100 Hz"), std::string::npos) << run.output;
  const std::vector<ClipStart> starts = ClipStarts(run.output);
  const Stereo out = ReadDiskOutput(output);
  ASSERT_GT(out.Frames(), FrameAt(5.0)) << "the disk driver wrote the run's sound";

  // The moments the game says its sounds started, in the order of a break and a pot.
  const ClipStart* music = FirstStart(starts, "HallTheme");
  const ClipStart* strike = FirstStart(starts, "CueStrike");
  ASSERT_TRUE(music && strike) << run.output;
  const ClipStart* click = FirstStart(starts, "BallHitBall", strike->seconds);
  ASSERT_TRUE(click) << "the cue ball meets the rack";
  const ClipStart* cushion = FirstClearStart(starts, "BallHitWall", click->seconds);
  ASSERT_TRUE(cushion) << "a ball meets a cushion, clear of other sounds";
  const ClipStart* pocket = FirstClearStart(starts, "BallInPocket", cushion->seconds);
  ASSERT_TRUE(pocket) << "the break pots a ball";

  // The music alone until the first effect: the output is the loop itself, sample for sample,
  // from the buffer mixed after it was started.
  const std::vector<int16_t> loop = ReadMonoWav((Engine::Resources::Root() / "Audio/Music/HallTheme.wav").string());
  ASSERT_FALSE(loop.empty());
  double firstEffect = strike->seconds;
  for (const auto& s : starts) {
    if (IsEffect(s)) firstEffect = std::min(firstEffect, s.seconds);
  }
  ASSERT_GT(firstEffect, music->seconds + 1.0) << "a second of music before any other sound";
  const size_t aloneTo = FrameAt(firstEffect - kEarly);
  std::optional<size_t> musicFrame;
  for (size_t at = FrameAt(music->seconds - kEarly); at <= FrameAt(music->seconds + kLate) && !musicFrame; ++at) {
    if (MusicAlone(out, loop, at, aloneTo)) musicFrame = at;
  }
  ASSERT_TRUE(musicFrame) << "the music, and nothing else, from " << music->seconds << " s to " << firstEffect << " s";
  const Stereo effects = WithoutMusic(out, loop, *musicFrame);
  EXPECT_GT(Peak(out, *musicFrame, aloneTo), 3000) << "the music is heard";

  // Each sound sets in where the game started it.
  const std::vector<double> energy = WindowEnergy(effects);
  struct Expected {
    const char* what;
    const ClipStart* start;
  };
  double previous = strike->seconds - 1.0;
  for (const Expected& e : {Expected{"the cue strike", strike}, Expected{"the break's clicks", click},
                            Expected{"a cushion", cushion}, Expected{"the pocket drop", pocket}}) {
    const std::optional<double> onset = OnsetNear(energy, e.start->seconds);
    ASSERT_TRUE(onset) << e.what << " (" << e.start->clip << ") is not in the output at " << std::fixed
                       << std::setprecision(3) << e.start->seconds << " s";
    EXPECT_GT(*onset, previous) << e.what << " in its turn";
    previous = *onset;
  }

  // The music plays on underneath: once the break's sounds have died away it is alone again.
  double lastEffect = 0;
  for (const auto& s : starts) {
    if (IsEffect(s)) lastEffect = std::max(lastEffect, s.seconds);
  }
  const size_t quietFrom = FrameAt(lastEffect + 0.7), quietTo = FrameAt(lastEffect + 1.0);
  ASSERT_LT(quietTo, out.Frames()) << "the run ends after its sounds";
  EXPECT_LE(Peak(effects, quietFrom, quietTo), 1) << "the music, unchanged, after the break";
  EXPECT_GT(Peak(out, quietFrom, quietTo), 1000);

  // Dozens of clicks start in the frame the cue ball meets the rack; they must not clip.
  EXPECT_LT(Peak(out, 0, out.Frames()), 32767) << "the output reaches full scale";
}

}  // namespace
