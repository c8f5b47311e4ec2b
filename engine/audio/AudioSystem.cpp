/*
 * Plays sounds on SDL_mixer channels and keeps a list of voices, some heard on a channel and
 * others silent and merely timed. A start takes a channel, sets its volume and pan, then plays;
 * Render later recomputes each mix from its source and sends on what changed. The audio thread
 * only queues the numbers of channels that ran out, and the main thread reads that queue to end
 * their voices. The device belongs to the process and stays open when an AudioSystem is destroyed,
 * so the output must be chosen before the first attempt to open it, which the constructor makes.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SdlLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace Engine {

namespace {

constexpr int kSampleRate = 44100;
constexpr int kBufferFrames = 512;  // about 12 ms: the delay from a call to Play to the speaker
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;
// Copies of one clip started in the same frame start on the same sample and only add up: the
// break sets off some forty clicks at once, which would clip. Past this many the rest are silent.
constexpr int kMostStartsOfOneClipPerFrame = 2;

/// The process's one SDL_mixer device. The audio thread touches only `finished` (under the
/// lock) and `mixedFrames`.
struct Device {
  // Read once to decide on opening, but `paceFrames` is read again every frame.
  AudioOutputOptions options;
  bool tried = false;
  bool open = false;
  int channelCount = 0;
  // One flag per mixer channel, set from TakeChannel until ReleaseChannel. A channel whose sound
  // has run out stays busy until its report is read.
  std::vector<bool> busy;
  int bytesPerFrame = 4;
  int frequency = kSampleRate;
  SDL_threadID mainThread = 0;
  std::mutex lock;
  std::vector<int> finished;
  std::atomic<uint64_t> mixedFrames{0};
};

Device& TheDevice() {
  static Device device;
  return device;
}

void OnChannelFinished(int channel) {
  Device& d = TheDevice();
  // A halt asked for on the main thread reports itself there; the voice is ended already.
  if (Sdl()->SDL_ThreadID() == d.mainThread) return;
  // SDL_mixer calls this from the audio thread, so it only queues the number; the voice list is
  // left to the main thread and needs no lock.
  std::lock_guard<std::mutex> guard(d.lock);
  d.finished.push_back(channel);
}

void OnMixed(void*, Uint8*, int bytes) {
  Device& d = TheDevice();
  d.mixedFrames.fetch_add(static_cast<uint64_t>(bytes / d.bytesPerFrame), std::memory_order_relaxed);
}

// Runs at exit. Channels are halted before the clips' device copies go, so nothing is still
// reading them, and the copies go while the mixer is still open.
void CloseDevice() {
  Device& d = TheDevice();
  if (!d.open) return;
  Mixer()->Mix_HaltChannel(-1);
  Mixer()->Mix_ChannelFinished(nullptr);
  Mixer()->Mix_SetPostMix(nullptr, nullptr);
  AudioClip::ReleaseDeviceCopies();
  Mixer()->Mix_CloseAudio();
  Sdl()->SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.open = false;
}

// A non-empty variable outranks the options: "0" and "off" refuse the device, and other values ask
// for it.
bool WantDevice(const AudioOutputOptions& options) {
  if (const char* env = std::getenv("CUEHALL_AUDIO"); env && *env) {
    return std::strcmp(env, "0") != 0 && std::strcmp(env, "off") != 0;
  }
  return options.openDevice;
}

void TryOpen() {
  Device& d = TheDevice();
  if (d.tried) return;
  // Set before the attempt, so a refusal or failure is final for the process and later calls
  // return at once.
  d.tried = true;
  if (!WantDevice(d.options)) return;
  if (!Sdl() || !Mixer()) {
    Log().info("audio: no sound library; the game runs silent");
    return;
  }
  // Whichever thread gets here first counts as the main thread in OnChannelFinished, so it must be
  // the one that later halts channels.
  d.mainThread = Sdl()->SDL_ThreadID();
  if (Sdl()->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log().info("audio: no sound ({}); the game runs silent", Sdl()->SDL_GetError());
    return;
  }
  if (Mixer()->Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
    Log().info("audio: no sound device ({}); the game runs silent", Sdl()->SDL_GetError());
    // Undoes the subsystem start above, since CloseDevice is registered only after success.
    Sdl()->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mixer()->Mix_QuerySpec(&frequency, &format, &channels);
  d.frequency = frequency > 0 ? frequency : kSampleRate;
  // For 16-bit stereo this is 16 / 8 * 2 = 4 bytes. The floor of 1 keeps OnMixed from dividing by
  // zero if the query fails.
  d.bytesPerFrame = std::max(1, SDL_AUDIO_BITSIZE(format) / 8 * channels);
  d.channelCount = Mixer()->Mix_AllocateChannels(kFirstChannels);
  d.busy.assign(static_cast<size_t>(d.channelCount), false);
  Mixer()->Mix_ChannelFinished(OnChannelFinished);
  Mixer()->Mix_SetPostMix(OnMixed, nullptr);
  d.open = true;
  // The Device static was built before this registration, so it is destroyed after CloseDevice has
  // run.
  std::atexit(CloseDevice);
  Log().info("audio: {} at {} Hz", Sdl()->SDL_GetCurrentAudioDriver(), d.frequency);
}

/// A free channel, growing the channel count when all are taken; -1 when none can be had.
int TakeChannel() {
  Device& d = TheDevice();
  for (int c = 0; c < d.channelCount; ++c) {
    if (!d.busy[static_cast<size_t>(c)]) {
      d.busy[static_cast<size_t>(c)] = true;
      return c;
    }
  }
  if (d.channelCount >= kMostChannels) return -1;
  const int first = d.channelCount;
  // Grows 32, 64, 128, 256, and the first new channel goes to the caller: growing from 32 returns
  // channel 32. At 256 the caller gets -1 and its voice is silent.
  d.channelCount = Mixer()->Mix_AllocateChannels(std::min(kMostChannels, d.channelCount * 2));
  d.busy.resize(static_cast<size_t>(d.channelCount), false);
  if (first >= d.channelCount) return -1;
  d.busy[static_cast<size_t>(first)] = true;
  return first;
}

void ReleaseChannel(int channel) {
  Device& d = TheDevice();
  if (channel >= 0 && channel < static_cast<int>(d.busy.size())) d.busy[static_cast<size_t>(channel)] = false;
}

}  // namespace

namespace Audio {

// With distances 1 and 500, a sound 250.5 away gets 249.5 / 499 = 0.5. If the maximum is not above
// the minimum, everything past the minimum is silent and the division is never reached.
float DistanceGain(float distance, float minDistance, float maxDistance) {
  if (distance <= minDistance) return 1.0f;
  if (distance >= maxDistance || maxDistance <= minDistance) return 0.0f;
  return (maxDistance - distance) / (maxDistance - minDistance);
}

VoiceMix Spatialize(float gain, float spatialBlend, float minDistance, float maxDistance, const glm::vec3& position,
                    const glm::vec3& listener, const glm::vec3& listenerRight) {
  VoiceMix mix;
  mix.gain = gain;
  if (spatialBlend <= 0.0f) return mix;
  const glm::vec3 offset = position - listener;
  const float distance = glm::length(offset);
  const float far = DistanceGain(distance, minDistance, maxDistance);
  // Only the blended share fades: gain 0.8, blend 0.5 and fall-off 0.5 give 0.8 * (0.5 + 0.25) =
  // 0.6.
  mix.gain = gain * ((1.0f - spatialBlend) + spatialBlend * far);
  // Side in -1..1 from the direction to the sound; a balance law keeps the centre at unity.
  const float side = distance > 1e-4f ? glm::dot(offset / distance, listenerRight) : 0.0f;
  // A sound directly to the right at blend 0.5 has pan 0.5, so left drops to 0.5 while right stays
  // at 1. The clamp absorbs rounding in the normalised direction.
  const float pan = std::clamp(side * spatialBlend, -1.0f, 1.0f);
  mix.left = std::min(1.0f, 1.0f - pan);
  mix.right = std::min(1.0f, 1.0f + pan);
  return mix;
}

}  // namespace Audio

AudioSystem& AudioSystem::Get() { return Runtime::Current().GetOrAddSystem<AudioSystem>(); }

void AudioSystem::Configure(AudioOutputOptions options) { TheDevice().options = options; }

bool AudioSystem::DeviceOpen() {
  TryOpen();
  return TheDevice().open;
}

double AudioSystem::MixedSeconds() {
  const Device& d = TheDevice();
  return d.open ? static_cast<double>(d.mixedFrames.load(std::memory_order_relaxed)) / d.frequency : 0.0;
}

AudioSystem::AudioSystem() { TryOpen(); }

AudioSystem::~AudioSystem() {
  while (!voices_.empty()) EndVoice(voices_.size() - 1);
}

void AudioSystem::FrameBegin() {
  // Comes first so that voices the device has finished are gone before the loop looks at the rest.
  ReadFinishedChannels();
  startsThisFrame_.clear();
  const double dt = Time::DeltaTime();
  // Runs backwards because EndVoice erases from the vector; `v` dangles after that call, hence the
  // `continue`.
  for (size_t i = voices_.size(); i-- > 0;) {
    Voice& v = voices_[i];
    if (!v.source) {  // its source is gone: nothing may keep playing for it
      EndVoice(i);
      continue;
    }
    // Voices on a channel end by the device's report, and paused silent ones keep their count
    // where it stands.
    if (v.channel >= 0 || v.paused) continue;
    v.playedFor += dt;
    if (!v.loop && v.playedFor >= v.clip->Length()) EndVoice(i);
  }
  if (TheDevice().open && TheDevice().options.paceFrames) Pace();
}

void AudioSystem::Pace() {
  // Headless frames run as fast as they can; with a device they wait for its clock, so a sound
  // started at game time t is heard t seconds into the output.
  const double game = Time::GameTime();
  // The first paced frame only records where both clocks stand. If game time was 2.0 and the
  // device at 0.5 s, a frame at game time 3.0 waits until 1.5 s have been mixed.
  if (gameClockStart_ < 0) {
    gameClockStart_ = game;
    audioClockStart_ = MixedSeconds();
    return;
  }
  const double due = audioClockStart_ + (game - gameClockStart_);
  // A stalled device costs a frame about half a second at most instead of hanging the run.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (MixedSeconds() < due && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void AudioSystem::Render() {
  for (auto& v : voices_) Apply(v);
}

// Returns 0 when there is no clip; real ids start at 1. Otherwise a voice is made even when it
// cannot be heard, so callers see the same life span with or without a device.
uint64_t AudioSystem::StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, bool loop) {
  if (!clip) return 0;
  // Frees channels that have run out before TakeChannel looks for one.
  ReadFinishedChannels();
  Voice voice;
  voice.id = nextVoiceId_++;
  voice.source = &source;
  voice.clip = std::move(clip);
  voice.loop = loop;
  // The third start of a clip since FrameBegin is counted but gets no channel, and its voice ends
  // by game time.
  const bool heard = ++startsThisFrame_[voice.clip.get()] <= kMostStartsOfOneClipPerFrame;
  if (Mix_Chunk* chunk = heard && DeviceOpen() ? voice.clip->Chunk() : nullptr) {
    voice.channel = TakeChannel();
    if (voice.channel >= 0) {
      Apply(voice);  // volume and pan before the first sample is mixed
      if (Mixer()->Mix_PlayChannel(voice.channel, chunk, loop ? -1 : 0) < 0) {
        Log().warn("audio: cannot play {}: {}", voice.clip->Name(), Sdl()->SDL_GetError());
        ReleaseChannel(voice.channel);
        // Turns the voice into a silent one, which FrameBegin then times to its end.
        voice.channel = -1;
      }
    }
  }
  Log().debug("audio: {} starts at {:.3f} s", voice.clip->Name(), MixedSeconds());
  voices_.push_back(std::move(voice));
  return voices_.back().id;
}

void AudioSystem::StopVoice(uint64_t id) {
  // May already end the wanted voice if its sound ran out; the loop then finds nothing and the
  // call does nothing.
  ReadFinishedChannels();
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].id == id) {
      EndVoice(i);
      return;
    }
  }
}

void AudioSystem::PauseVoice(uint64_t id, bool paused) {
  if (Voice* v = FindVoice(id)) {
    // The flag alone pauses a silent voice, as FrameBegin stops adding to `playedFor`.
    v->paused = paused;
    if (v->channel >= 0) paused ? Mixer()->Mix_Pause(v->channel) : Mixer()->Mix_Resume(v->channel);
  }
}

void AudioSystem::SetListener(AudioListener* listener) { listener_ = listener; }
AudioListener* AudioSystem::Listener() const { return listener_.Get(); }

bool AudioSystem::VoicePlaying(uint64_t id) const { return FindVoice(id) != nullptr; }

bool AudioSystem::VoiceHeard(uint64_t id) const {
  const Voice* v = FindVoice(id);
  return v && v->channel >= 0;
}

VoiceMix AudioSystem::VoiceMixOf(uint64_t id) const {
  const Voice* v = FindVoice(id);
  // Worked out from the source's present settings, so a volume changed since the last Render
  // already shows here.
  return v ? MixFor(*v) : VoiceMix{0.0f, 0.0f, 0.0f};
}

AudioSystem::Voice* AudioSystem::FindVoice(uint64_t id) {
  for (auto& v : voices_) {
    if (v.id == id) return &v;
  }
  return nullptr;
}

const AudioSystem::Voice* AudioSystem::FindVoice(uint64_t id) const {
  for (const auto& v : voices_) {
    if (v.id == id) return &v;
  }
  return nullptr;
}

VoiceMix AudioSystem::MixFor(const Voice& voice) const {
  const AudioSource* source = voice.source.Get();
  if (!source || source->Mute()) return {0.0f, 1.0f, 1.0f};
  float gain = source->Volume();
  if (const auto& group = source->OutputAudioMixerGroup()) gain *= group->Gain();
  const AudioListener* listener = listener_.Get();
  // With no listener a positional sound plays flat at its full gain instead of falling silent.
  if (!listener || source->SpatialBlend() <= 0.0f) return {gain, 1.0f, 1.0f};
  const Transform& ears = listener->GetTransform();
  return Audio::Spatialize(gain, source->SpatialBlend(), source->MinDistance(), source->MaxDistance(),
                           source->GetTransform().Position(), ears.Position(), ears.Right());
}

void AudioSystem::Apply(Voice& voice) {
  const VoiceMix mix = MixFor(voice);
  if (voice.channel < 0) {
    voice.applied = mix;
    return;
  }
  // `applied` starts at -1, which no real mix equals, so a new voice always overwrites what the
  // channel's last user left. A gain of 0.5 becomes 64 of SDL_mixer's 128.
  if (mix.gain != voice.applied.gain) Mixer()->Mix_Volume(voice.channel, static_cast<int>(std::lround(mix.gain * MIX_MAX_VOLUME)));
  if (mix.left != voice.applied.left || mix.right != voice.applied.right) {
    Mixer()->Mix_SetPanning(voice.channel, static_cast<Uint8>(std::lround(mix.left * 255)),
                   static_cast<Uint8>(std::lround(mix.right * 255)));
  }
  voice.applied = mix;
}

void AudioSystem::ReadFinishedChannels() {
  Device& d = TheDevice();
  if (!d.open) return;
  std::vector<int> finished;
  {
    std::lock_guard<std::mutex> guard(d.lock);
    // Swapped out so the lock is free before the mixer is called. The audio thread takes this lock
    // inside the mixer's own, so holding it across a halt could leave both threads waiting.
    finished.swap(d.finished);
  }
  for (int channel : finished) {
    // A report can be older than the channel's reuse; a channel playing again is someone else's.
    if (Mixer()->Mix_Playing(channel)) continue;
    for (size_t i = 0; i < voices_.size(); ++i) {
      if (voices_[i].channel == channel) {
        EndVoice(i);
        break;
      }
    }
  }
}

// Erasing shifts later voices down, so indexes and references into `voices_` must not be used
// afterwards.
void AudioSystem::EndVoice(size_t index) {
  Voice& v = voices_[index];
  if (v.channel >= 0) {
    Mixer()->Mix_HaltChannel(v.channel);
    // Full level on both sides makes SDL_mixer drop the panning effect before the channel is
    // handed on.
    Mixer()->Mix_SetPanning(v.channel, 255, 255);
    ReleaseChannel(v.channel);
  }
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace Engine
