#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

class AudioMixer;

/// One group of a mixer ("Master/2D"): a volume in decibels that applies to everything routed
/// through it, then through its parents and the group its mixer outputs to.
class AudioMixerGroup {
 public:
  AudioMixerGroup(AudioMixer& mixer, std::string path, AudioMixerGroup* parent);

  const std::string& Name() const { return name_; }
  /// Slash-separated path inside its mixer ("Master/2D").
  const std::string& Path() const { return path_; }
  AudioMixer& Mixer() const { return *mixer_; }
  AudioMixerGroup* Parent() const { return parent_; }
  float VolumeDb() const { return volumeDb_; }
  void SetVolumeDb(float db) { volumeDb_ = db; }
  /// Linear gain of the whole chain (this group, its parents, the mixer's output chain).
  float Gain() const;

 private:
  AudioMixer* mixer_;
  std::string path_;
  std::string name_;
  AudioMixerGroup* parent_;
  float volumeDb_ = 0.0f;
};

/// A mixer read from a JSON resource:
///   {"groups": ["Master", "Master/2D"], "exposed": {"Name": "Master/2D"},
///    "output": {"mixer": "Audio/Mixer/MainMixer", "group": "Master/Music"}}
/// An exposed parameter is the volume (dB) of the group it names. Mixers are loaded once per
/// path and shared for the whole process, so routing into another mixer reaches the same object.
class AudioMixer {
 public:
  /// The mixer at `path`; throws ResourceError naming the file when it is missing or malformed.
  static std::shared_ptr<AudioMixer> Load(std::string_view path);

  const std::string& ResourcePath() const { return path_; }
  /// Groups whose path ends with `subPath` at a path-element boundary, in declaration order.
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
  /// Sets an exposed parameter (dB); false when the mixer exposes no such name.
  bool SetFloat(std::string_view name, float value);
  bool GetFloat(std::string_view name, float& value) const;
  /// The group of another mixer this one's "Master" feeds, or none.
  AudioMixerGroup* OutputGroup() const { return output_.get(); }

  /// Decibels at or below this are silence.
  static constexpr float kSilentDb = -80.0f;
  static float DbToGain(float db);

 private:
  std::string path_;
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
  std::unordered_map<std::string, AudioMixerGroup*> exposed_;
  std::shared_ptr<AudioMixerGroup> output_;
};

}  // namespace Engine
