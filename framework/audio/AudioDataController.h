#pragma once

#include "framework/audio/AudioDataModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {
class AudioClip;
}

namespace Vorel::Audio {

/// What the audio manager needs from the game: the sound table and the settings' two switches.
/// The game installs its own once at start (the framework does not know the game's data).
struct AudioGameData {
  std::function<const std::vector<std::shared_ptr<AudioDataModel>>&()> AudioDataModels;
  std::function<bool()> GetMusicValue;
  std::function<bool()> GetSoundValue;
};

/// Rows of the sound table and their clips.
class AudioDataController {
 public:
  static void Install(AudioGameData data);
  static const AudioGameData& GameData();

  /// The first row with `id`, or none.
  static std::shared_ptr<AudioDataModel> GetAudioData(int id);
  /// The clip of row `id`; throws std::out_of_range when the table has no such row.
  static std::shared_ptr<Engine::AudioClip> GetAudioClipById(int id);
  /// Loads the clip at the row's path; throws Engine::ResourceError when it is missing.
  static std::shared_ptr<Engine::AudioClip> GetAudioClipByModel(const AudioDataModel& model);

 private:
  static const std::vector<std::shared_ptr<AudioDataModel>>& Rows();
};

}  // namespace Vorel::Audio
