/*
 * Checks sound at three levels: the bare gain and pan arithmetic, voices that sources start inside
 * a running engine, and the bytes of WAV files. The voice tests start a sound on a source, take
 * the voice's id from that source, and ask the audio system about that id, stepping frames where
 * time or a new mix matters. The header tests assemble small WAV files in memory from nested
 * chunks, and the last tests decode the clips on disk and measure their samples. Clips and mixers
 * are loaded by resource name, so those resources must resolve for the tests to pass.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One frame at 60 Hz, in seconds; the voice tests below advance time in these steps.
constexpr double kFrame = 1.0 / 60.0;

// Calls the spatial arithmetic directly, with no runtime. The source moves straight ahead along z,
// at right angles to `right`, so distance changes while the pan must stay centred.
TEST(AudioSpatialTest, VolumeFallsWithDistanceAndPansToTheSide) {
  const glm::vec3 ears{0, 6, 0}, right{1, 0, 0};
  // Starts above any gain expected here, so the first comparison passes. The check is "less or
  // equal" because 0.1 lies inside the minimum distance of 0.3, where the gain may already be
  // level.
  float last = 2.0f;
  for (float d : {0.1f, 0.3f, 2.0f, 6.0f, 12.0f, 19.0f}) {
    const auto mix = Engine::Audio::Spatialize(1.0f, 1.0f, 0.3f, 20.0f, ears + glm::vec3(0, 0, d), ears, right);
    EXPECT_LE(mix.gain, last) << d;
    EXPECT_FLOAT_EQ(mix.left, 1.0f);
    EXPECT_FLOAT_EQ(mix.right, 1.0f) << "ahead is the centre";
    last = mix.gain;
  }
  // The ends of the range: full gain at the minimum distance, exactly zero at the maximum, and
  // still zero beyond it rather than negative.
  EXPECT_FLOAT_EQ(Engine::Audio::DistanceGain(0.3f, 0.3f, 20.0f), 1.0f);
  EXPECT_FLOAT_EQ(Engine::Audio::DistanceGain(20.0f, 0.3f, 20.0f), 0.0f);
  EXPECT_FLOAT_EQ(Engine::Audio::DistanceGain(25.0f, 0.3f, 20.0f), 0.0f);

  // Five units along minus `right` is fully to the left: that side keeps its full level and the
  // other drops to zero.
  const auto left = Engine::Audio::Spatialize(1.0f, 1.0f, 0.3f, 20.0f, ears + glm::vec3(-5, 0, 0), ears, right);
  EXPECT_FLOAT_EQ(left.left, 1.0f);
  EXPECT_FLOAT_EQ(left.right, 0.0f);
  // The second argument, the spatial blend, is 0 here. At 30 units, past the maximum of 20, a
  // positional sound would be silent, yet the gain stays at the volume of 0.5 and the pan stays
  // centred.
  const auto flat = Engine::Audio::Spatialize(0.5f, 0.0f, 0.3f, 20.0f, ears + glm::vec3(-30, 0, 0), ears, right);
  EXPECT_FLOAT_EQ(flat.gain, 0.5f) << "a flat sound ignores where it is";
  EXPECT_FLOAT_EQ(flat.right, 1.0f);
}

// Compares two sources that differ only in distance, then moves one mixer parameter and watches
// the same near voice. The gains are taken as a baseline before the mixer is touched, so the later
// ratio shows the mixer's share alone.
TEST(AudioSystemTest, APositionalSourceIsQuieterFartherFromTheListenerAndScaledByItsGroups) {
  TestSupport::TempDir dir;
  // The directory is declared before the runtime, so it is destroyed after it and outlasts
  // whatever the runtime does on shutdown.
  Engine::Runtime runtime({.dataDir = dir.Path(), .scratchData = true});
  Engine::NewGameObject("Ears")->AddComponent<Engine::AudioListener>();
  auto mixer = Engine::AudioMixer::Load("Audio/Mixer/SoundEffectMixer");
  auto group = mixer->FindMatchingGroups("Master/3D").at(0);
  auto clip = Engine::AudioClip::Load("Audio/Effects/BallInPocket");
  // Puts a fully positional source on the z axis and starts it at once. The listener's object is
  // left where it was created, so `z` serves as the distance.
  auto sourceAt = [&](float z) {
    auto* object = Engine::NewGameObject("Sound");
    object->GetTransform().SetPosition({0, 0, z});
    auto* source = object->AddComponent<Engine::AudioSource>();
    source->SetSpatialBlend(1.0f);
    source->SetMinDistance(0.3f);
    source->SetMaxDistance(20.0f);
    source->SetOutputAudioMixerGroup(group);
    source->SetClip(clip);
    source->Play();
    return source;
  };
  auto* near = sourceAt(1.0f);
  auto* far = sourceAt(15.0f);
  // The mixes are read after a frame has run; the mixer changes below are followed by a frame for
  // the same reason.
  runtime.Frame(kFrame);
  auto& audio = Engine::AudioSystem::Get();
  const float nearGain = audio.VoiceMixOf(near->Voices().at(0)).gain;
  const float farGain = audio.VoiceMixOf(far->Voices().at(0)).gain;
  EXPECT_GT(nearGain, farGain * 3.0f);
  EXPECT_GT(farGain, 0.0f);

  // The main mixer's effect volume at -12 dB scales every effect by a quarter.
  auto main = Engine::AudioMixer::Load("Audio/Mixer/MainMixer");
  // The parameter belongs to the main mixer while the sources play into a group of another one, so
  // this also shows that the two are chained. The expected factor is 10^(-12/20), about 0.251.
  ASSERT_TRUE(main->SetFloat("SoundEffectVolume", -12.0f));
  runtime.Frame(kFrame);
  EXPECT_NEAR(audio.VoiceMixOf(near->Voices().at(0)).gain / nearGain, std::pow(10.0f, -12.0f / 20.0f), 1e-4);
  // By the decibel formula -80 would still leave a factor of 0.0001. The exact comparison with
  // zero below requires the bottom of the scale to be true silence.
  main->SetFloat("SoundEffectVolume", -80.0f);
  runtime.Frame(kFrame);
  EXPECT_EQ(audio.VoiceMixOf(near->Voices().at(0)).gain, 0.0f);
  main->SetFloat("SoundEffectVolume", 0.0f);
  // Setting a parameter the mixer doesn't have reports false instead of throwing.
  EXPECT_FALSE(main->SetFloat("NoSuchVolume", 0.0f));

  // Without a device the voice still lasts as long as its clip.
  for (int i = 0; i < 60 && near->IsPlaying(); ++i) runtime.Frame(kFrame);
  // The loop allows up to 60 frames, one second, which is enough for a clip of 0.6 seconds. The
  // far source started the same clip at the same time, so no voice at all should be left.
  EXPECT_FALSE(near->IsPlaying());
  EXPECT_EQ(audio.VoiceCount(), 0u);
}

// Starts many copies of one clip between two frames and counts how many are audible. The limit has
// to hold per clip and per frame, so a second clip and a second frame are tried as well.
TEST(AudioSystemTest, OnlyTheFirstCopiesOfOneClipStartedInAFrameAreHeard) {
  // Opens the (dummy) device for this process, so that voices take channels.
  Engine::AudioSystem::Configure({.openDevice = true});
  TestSupport::TempDir dir;
  Engine::Runtime runtime({.dataDir = dir.Path(), .scratchData = true});
  if (!Engine::AudioSystem::DeviceOpen()) GTEST_SKIP() << "no audio device in this process (ctest runs each test alone)";
  auto click = Engine::AudioClip::Load("Audio/Effects/BallHitBall");
  auto strike = Engine::AudioClip::Load("Audio/Effects/CueStrike");
  auto* source = Engine::NewGameObject("Sound")->AddComponent<Engine::AudioSource>();
  auto& audio = Engine::AudioSystem::Get();
  runtime.Frame(kFrame);

  // Starts the clip `starts` times without running a frame and returns how many of those voices
  // are audible. It relies on the newest voice being last in the source's list, so the id must be
  // read right after each start.
  auto heard = [&](const std::shared_ptr<Engine::AudioClip>& clip, int starts) {
    int count = 0;
    for (int i = 0; i < starts; ++i) {
      source->PlayOneShot(clip);
      const uint64_t voice = source->Voices().back();
      EXPECT_TRUE(audio.VoicePlaying(voice)) << "a silent copy still plays out its length";
      count += audio.VoiceHeard(voice) ? 1 : 0;
    }
    return count;
  };
  EXPECT_EQ(heard(click, 20), 2) << "a break's clicks in one frame";
  EXPECT_EQ(heard(strike, 1), 1) << "another clip in the same frame";
  runtime.Frame(kFrame);
  // The clicks last 0.12 seconds, far longer than one frame, so earlier copies haven't run out
  // yet. The limit therefore counts starts within a frame, not copies still playing.
  EXPECT_EQ(heard(click, 3), 2) << "the next frame starts afresh";
}

// A wrong name must fail at load with the resource error type, not yield a silent clip. The second
// check shows that a good name in the same folder loads with its real length.
TEST(AudioClipTest, AMissingClipIsAClearError) {
  EXPECT_THROW(Engine::AudioClip::Load("Audio/Effects/NoSuchClip"), Engine::ResourceError);
  EXPECT_NEAR(Engine::AudioClip::Load("Audio/Effects/CueStrike")->Length(), 0.25, 1e-3);
}

/// A WAV file: a RIFF header around `chunks`.
std::string Riff(const std::string& chunks) {
  // Writes the number low byte first, as RIFF requires; each `char` conversion keeps just the
  // lowest eight bits.
  const auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // The RIFF size leaves out the first eight bytes but counts the four of "WAVE", hence the 4
  // added to the chunks.
  return "RIFF" + le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}
// Builds a chunk from its id, length and body. A non-zero `declared` replaces the true length,
// which lets a test claim more data than there is. An odd body gets a zero byte of padding that
// the length doesn't count: "abc" declares 3 but takes up 4.
std::string Chunk(const std::string& id, const std::string& body, uint32_t declared = 0) {
  const uint32_t size = declared ? declared : static_cast<uint32_t>(body.size());
  const std::string len{char(size), char(size >> 8), char(size >> 16), char(size >> 24)};
  return id + len + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
/// A format chunk: `format` 1 is PCM; 16-bit samples.
std::string Format(int channels, int rate, uint16_t format = 1) {
  const auto le16 = [](uint32_t v) { return std::string{char(v), char(v >> 8)}; };
  const auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // Bytes for one sample on every channel, at two bytes each: 4 for stereo, which gives 176400
  // bytes per second at 44.1 kHz.
  const auto block = static_cast<uint32_t>(channels * 2);
  return Chunk("fmt ", le16(format) + le16(static_cast<uint32_t>(channels)) + le32(static_cast<uint32_t>(rate)) +
                           le32(static_cast<uint32_t>(rate) * block) + le16(block) + le16(16));
}

TEST(AudioClipTest, TheLengthComesFromTheWavHeaderAndABrokenHeaderIsNamed) {
  // 8820 bytes, that is 4410 samples of two bytes.
  const std::string tenthOfASecond(4410 * 2, '\1');  // 16-bit mono at 44.1 kHz
  struct Case {
    const char* what;
    std::string bytes;
    double seconds;     // when readable
    const char* error;  // else
  };
  // A null `error` marks a file that must be readable. Stereo halves the time, since the same 8820
  // bytes make 2205 frames of 4 bytes. The odd "LIST" chunk checks that the padding byte is
  // skipped, or the next id would be read one byte off. The cut-off file declares 17640 bytes, 0.2
  // seconds, but holds half of that.
  const Case cases[] = {
      {"mono PCM", Riff(Format(1, 44100) + Chunk("data", tenthOfASecond)), 0.1, nullptr},
      {"stereo", Riff(Format(2, 44100) + Chunk("data", tenthOfASecond)), 0.05, nullptr},
      {"other chunks first, one of odd length", Riff(Chunk("LIST", "abc") + Format(1, 44100) + Chunk("fact", "1234") +
                                                     Chunk("data", tenthOfASecond)), 0.1, nullptr},
      {"cut off: counts what it holds", Riff(Format(1, 44100) + Chunk("data", tenthOfASecond, 4410 * 4)), 0.1, nullptr},
      {"not a WAV", "ID3\x03 some mp3", 0, "no RIFF/WAVE header"},
      {"no format", Riff(Chunk("LIST", "abcd")), 0, "no format chunk"},
      {"no data", Riff(Format(1, 44100)), 0, "no data chunk"},
      {"data first", Riff(Chunk("data", tenthOfASecond) + Format(1, 44100)), 0, "before the format chunk"},
      {"compressed", Riff(Format(1, 44100, 85) + Chunk("data", tenthOfASecond)), 0, "not PCM or float"},
      {"no channels", Riff(Format(0, 44100) + Chunk("data", tenthOfASecond)), 0, "no channels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::WavInfo info;
    std::string error;
    const bool read = Engine::ReadWavInfo(c.bytes, info, error);
    EXPECT_EQ(read, c.error == nullptr) << error;
    // The message is matched by a fragment, so its wording may grow as long as the cause is still
    // named.
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
      EXPECT_NEAR(info.seconds, c.seconds, 1e-9);
    }
  }
}

/// The samples of a 16-bit mono WAV written by the clip generator, in -1..1.
std::vector<double> ReadClip(const std::string& name) {
  const auto file = Engine::Resources::Resolve("Audio/" + name + ".wav");
  EXPECT_TRUE(file) << name;
  // An EXPECT doesn't stop the function, and an ASSERT can't be used in one that returns a value,
  // so a missing file leaves here with an empty list. Callers must check for that.
  if (!file) return {};
  std::ifstream in(*file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_GT(bytes.size(), 44u);
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  // Assumes the samples start right after a plain 44-byte header and run to the end of the file,
  // two bytes each.
  std::vector<double> samples((bytes.size() - 44) / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    int16_t v;
    // Copied rather than cast, because the byte buffer carries no promise of alignment for a
    // 16-bit type.
    std::memcpy(&v, bytes.data() + 44 + 2 * i, 2);
    // Dividing by 32768 maps the lowest value to exactly -1 and keeps the highest just under 1;
    // 16384 becomes 0.5.
    samples[i] = v / 32768.0;
  }
  return samples;
}

TEST(GeneratedClipsTest, EachClipHasItsLengthAPeakBelowFullScaleAndNoOffset) {
  struct Case {
    const char* name;
    double seconds;
  };
  const Case cases[] = {{"Effects/CueStrike", 0.25},   {"Effects/BallHitBall", 0.12}, {"Effects/BallHitWall", 0.3},
                        {"Effects/BallInPocket", 0.6}, {"Effects/Foul", 0.5},         {"Effects/ButtonClick", 0.06},
                        {"Effects/Coins", 0.7},        {"Music/HallTheme", 16.0}};
  for (const auto& c : cases) {
    const auto s = ReadClip(c.name);
    ASSERT_FALSE(s.empty()) << c.name;
    // The tolerance of a millisecond is about 44 samples at 44.1 kHz.
    EXPECT_NEAR(s.size() / 44100.0, c.seconds, 0.001) << c.name;
    double peak = 0, mean = 0;
    for (double v : s) {
      peak = std::max(peak, std::abs(v));
      // Divides as it goes, so the sum is already the average when the loop ends.
      mean += v / static_cast<double>(s.size());
    }
    EXPECT_LT(peak, 0.95) << c.name << ": below 0 dBFS with headroom";
    EXPECT_GT(peak, 0.2) << c.name << ": audible";
    EXPECT_LT(std::abs(mean), 0.002) << c.name << ": no DC offset";
  }
}

// A loop clicks if the last sample and the first don't meet. The seam is judged against the
// music's own movement, first by size and then by direction.
TEST(GeneratedClipsTest, TheMusicLoopJoinsWithoutAStep) {
  const auto s = ReadClip("Music/HallTheme");
  // Stops here on a missing or tiny file, since the code below reads the last two samples.
  ASSERT_GT(s.size(), 1000u);
  double largestStep = 0;
  for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  const double seam = std::abs(s.front() - s.back());
  EXPECT_LE(seam, largestStep * 1.05) << "the seam is no bigger a step than the music takes anywhere";
  // The slope carries on too: the step across the seam continues the last step.
  const double before = s[s.size() - 1] - s[s.size() - 2];
  const double across = s[0] - s[s.size() - 1];
  // The signed steps are compared, which the size check above can't do. With 0.02 before the seam
  // and -0.02 across it, the size would pass but the slopes differ by 0.04, a kink in the wave.
  EXPECT_NEAR(across, before, 0.01);
}

}  // namespace
