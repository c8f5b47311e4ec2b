#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/SdlLibrary.h"


#include <map>
#include <optional>

namespace Engine {

namespace {

/// Every clip loaded in the process, by the path it was asked for. At exit it may go before the
/// device closes (its clips then free their own copies) or after (the close frees them).
struct LoadedClips {
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
  ~LoadedClips();
};
bool loadedClipsGone = false;
LoadedClips::~LoadedClips() { loadedClipsGone = true; }

std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Loaded() {
  static LoadedClips loaded;
  return loaded.clips;
}

}  // namespace

void AudioClip::ReleaseDeviceCopies() {
  if (loadedClipsGone) return;
  for (auto& [path, clip] : Loaded()) {
    if (clip->chunk_) Mixer()->Mix_FreeChunk(clip->chunk_);
    clip->chunk_ = nullptr;
    clip->chunkTried_ = false;
  }
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
  auto& loaded = Loaded();
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  std::string withExtension(path);
  if (withExtension.size() < 4 || withExtension.compare(withExtension.size() - 4, 4, ".wav") != 0) {
    withExtension += ".wav";
  }
  const auto file = Resources::Resolve(withExtension);
  if (!file) throw ResourceError("audio clip not found: " + withExtension + " under " + Resources::Root().string());
  // Only the length is kept; the device decodes the samples when the clip first plays on it.
  const std::optional<std::string> bytes = Resources::Load(withExtension);
  WavInfo wav;
  std::string error = bytes ? "" : "it cannot be opened";
  if (!bytes || !ReadWavInfo(*bytes, wav, error)) {
    throw ResourceError("audio clip " + file->string() + " is not a readable WAV: " + error);
  }
  const size_t slash = withExtension.rfind('/');
  std::string name = withExtension.substr(slash == std::string::npos ? 0 : slash + 1);
  name.resize(name.size() - 4);
  auto clip = std::make_shared<AudioClip>(std::move(name), *file, wav.seconds);
  loaded.emplace(std::string(path), clip);
  return clip;
}

AudioClip::AudioClip(std::string name, std::filesystem::path file, double length)
    : name_(std::move(name)), file_(std::move(file)), length_(length) {}

AudioClip::~AudioClip() {
  if (chunk_ && AudioSystem::DeviceOpen()) Mixer()->Mix_FreeChunk(chunk_);
}

Mix_Chunk* AudioClip::Chunk() {
  if (!chunkTried_ && AudioSystem::DeviceOpen()) {
    chunkTried_ = true;
    chunk_ = Mixer()->Mix_LoadWAV(file_.string().c_str());
    if (!chunk_) Log().warn("audio: cannot decode {} for the device: {}", file_.string(), Sdl()->SDL_GetError());
  }
  return chunk_;
}

}  // namespace Engine
