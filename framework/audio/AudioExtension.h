#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace Engine {
class AudioClip;
class AudioMixer;
class AudioMixerGroup;
class AudioSource;
}  // namespace Engine

/// Helpers on the engine's audio types.
class AudioExtension {
 public:
  /// The group of `mixer` at `fullName` ("Master/3D"; backslashes read as slashes), or none.
  static std::shared_ptr<Engine::AudioMixerGroup> FindGroup(Engine::AudioMixer& mixer, std::string_view fullName);
  /// Plays `clip` once on `source` (over whatever it plays) and calls `onFinish` once the clip's
  /// length has passed in game time.
  static void PlayOneShot(Engine::AudioSource* source, std::shared_ptr<Engine::AudioClip> clip,
                          std::function<void()> onFinish);
};
