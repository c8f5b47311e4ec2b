#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace Engine {

class AudioClip;
class AudioMixerGroup;

/// Plays clips from its object: flat (spatial blend 0) or from the object's position as heard
/// by the scene's AudioListener (spatial blend 1, loudness falling from `MinDistance` to
/// `MaxDistance`). Output goes through a mixer group whose volume chain scales it.
class AudioSource : public Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool Mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }
  float Volume() const { return volume_; }
  void SetVolume(float volume) { volume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume); }
  float SpatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend) { spatialBlend_ = blend < 0 ? 0 : (blend > 1 ? 1 : blend); }
  float MinDistance() const { return minDistance_; }
  void SetMinDistance(float d) { minDistance_ = d; }
  float MaxDistance() const { return maxDistance_; }
  void SetMaxDistance(float d) { maxDistance_ = d; }
  const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return output_; }
  void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { output_ = std::move(group); }
  bool PlayOnAwake() const { return false; }

  /// Plays `Clip()` (looping if `Loop()`), ending what Play started before.
  void Play();
  /// Ends everything this source plays, one-shots included.
  void Stop();
  void Pause();
  void UnPause();
  /// Plays `clip` once on top of whatever the source plays.
  void PlayOneShot(std::shared_ptr<AudioClip> clip);
  /// True while the clip started by Play is playing (or paused).
  bool IsPlaying() const;
  /// The voices this source plays (its Play voice and one-shots), for inspection.
  std::vector<uint64_t> Voices() const;

  void OnDisable() override { Stop(); }

 private:
  std::shared_ptr<AudioClip> clip_;
  std::shared_ptr<AudioMixerGroup> output_;
  bool loop_ = false;
  bool mute_ = false;
  float volume_ = 1.0f;
  float spatialBlend_ = 0.0f;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  uint64_t mainVoice_ = 0;
  std::vector<uint64_t> oneShots_;
};

}  // namespace Engine
