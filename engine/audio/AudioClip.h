#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace Engine {

/// A sound read from a WAV resource ("Audio/Effects/CueStrike" is resources/Audio/Effects/CueStrike.wav).
/// Its length is known without an audio device; the samples for the device are decoded the
/// first time it plays on one.
class AudioClip {
 public:
  /// The clip at `path` (with or without ".wav"), shared per path for the process.
  /// Throws ResourceError naming the file when it is missing or not a readable WAV.
  static std::shared_ptr<AudioClip> Load(std::string_view path);

  AudioClip(std::string name, std::filesystem::path file, double length);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  /// Seconds.
  double Length() const { return length_; }
  /// The device's copy of the samples, decoded on first use; null without a device or on failure.
  Mix_Chunk* Chunk();
  /// Frees every clip's device copy; the device is about to close (the clips outlive it, so
  /// their own destructors come too late to free them).
  static void ReleaseDeviceCopies();

 private:
  std::string name_;
  std::filesystem::path file_;
  double length_;
  Mix_Chunk* chunk_ = nullptr;
  bool chunkTried_ = false;
};

}  // namespace Engine
