#pragma once

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class AudioClip;
class AudioListener;
class AudioSource;

/// Whether the process opens an audio device, and whether headless frames wait for it.
struct AudioOutputOptions {
  bool openDevice = false;  ///< off: everything runs silent, with the same timing
  bool paceFrames = false;  ///< frames never run ahead of the samples played (headless runs with sound)
};

/// How loud one playing voice is this frame, after mixer groups, distance and pan.
struct VoiceMix {
  float gain = 0.0f;   ///< 0..1 before panning
  float left = 1.0f;   ///< channel balance, 0..1
  float right = 1.0f;
};

namespace Audio {
/// Linear fall-off between the two distances: 1 up to `minDistance`, 0 from `maxDistance` on.
float DistanceGain(float distance, float minDistance, float maxDistance);
/// The mix of a sound of `gain` at `position` for a listener at `listener` whose right is
/// `listenerRight`; `spatialBlend` 0 is flat, 1 fully positional.
VoiceMix Spatialize(float gain, float spatialBlend, float minDistance, float maxDistance, const glm::vec3& position,
                    const glm::vec3& listener, const glm::vec3& listenerRight);
}  // namespace Audio

/// The runtime's sounds on SDL_mixer: one voice per playing sound, each on its own mixer
/// channel. Voice volumes and pans follow their sources every frame after the late hooks.
///
/// SDL_mixer reports a channel's natural end on its audio thread; the report is queued and read
/// on the main thread at the start of the next frame (and before any channel is reused).
/// Without a device voices still start, play for their clip's length and end, in game time.
class AudioSystem : public System {
 public:
  /// The current runtime's audio system, added on first use.
  static AudioSystem& Get();
  static AudioSystem* Find() { return Runtime::FindSystem<AudioSystem>(); }

  /// Chooses the output before the first sound; CUEHALL_AUDIO=1 (or 0) in the environment forces
  /// the device on (or off) whatever is asked here. Takes effect when the device is first needed.
  static void Configure(AudioOutputOptions options);
  /// True once a device has been opened for the process (opening it if asked and not tried yet).
  static bool DeviceOpen();
  /// Seconds of samples the device has mixed since it opened (0 without one).
  static double MixedSeconds();

  AudioSystem();
  ~AudioSystem() override;

  void FrameBegin() override;
  /// After the late hooks: voices take their sources' positions, volumes and pans.
  void Render() override;

  // ----- Voices (used by AudioSource) -----
  uint64_t StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, bool loop);
  void StopVoice(uint64_t id);
  void PauseVoice(uint64_t id, bool paused);
  bool VoicePlaying(uint64_t id) const;
  /// True while the voice plays on the device; false for a silent one (no device, no free
  /// channel, or one start too many of its clip in one frame).
  bool VoiceHeard(uint64_t id) const;
  /// The voice's mix as last applied; nullopt-like zero gain for an unknown voice.
  VoiceMix VoiceMixOf(uint64_t id) const;
  size_t VoiceCount() const { return voices_.size(); }

  void SetListener(AudioListener* listener);
  AudioListener* Listener() const;

 private:
  struct Voice {
    uint64_t id = 0;
    Ref<AudioSource> source;
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    int channel = -1;       // -1: silent (no device or no free channel)
    double playedFor = 0;   // game seconds heard so far, for silent voices
    bool paused = false;
    VoiceMix applied{-1.0f, -1.0f, -1.0f};
  };
  Voice* FindVoice(uint64_t id);
  const Voice* FindVoice(uint64_t id) const;
  VoiceMix MixFor(const Voice& voice) const;
  void Apply(Voice& voice);
  void ReadFinishedChannels();
  void EndVoice(size_t index);
  void Pace();

  std::vector<Voice> voices_;
  uint64_t nextVoiceId_ = 1;
  Ref<AudioListener> listener_;
  std::unordered_map<const AudioClip*, int> startsThisFrame_;
  double gameClockStart_ = -1;
  double audioClockStart_ = 0;
};

}  // namespace Engine
