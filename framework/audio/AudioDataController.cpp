/*
 * Looks up sound rows by id and loads their clips from a table supplied by the game. Install must
 * come before any lookup; the first lookup fetches the table and caches it for later ones.
 */
#include "framework/audio/AudioDataController.h"

#include "engine/audio/AudioClip.h"

#include <stdexcept>
#include <string>

namespace Vorel::Audio {

namespace {
AudioGameData& Installed() {
  static AudioGameData data;
  return data;
}
// The optional tells a table not yet fetched from one that is empty, so an empty table is not
// fetched again.
std::optional<std::vector<std::shared_ptr<AudioDataModel>>>& CachedRows() {
  static std::optional<std::vector<std::shared_ptr<AudioDataModel>>> rows;
  return rows;
}
}  // namespace

void AudioDataController::Install(AudioGameData data) {
  Installed() = std::move(data);
  // Drops the old rows so the next lookup reads the new source; references from Rows end here.
  CachedRows().reset();
}

const AudioGameData& AudioDataController::GameData() { return Installed(); }

const std::vector<std::shared_ptr<AudioDataModel>>& AudioDataController::Rows() {
  auto& rows = CachedRows();
  if (!rows) {
    if (!Installed().AudioDataModels) throw std::logic_error("the sound table is not installed (AudioDataController::Install)");
    rows = Installed().AudioDataModels();
  }
  return *rows;
}

std::shared_ptr<AudioDataModel> AudioDataController::GetAudioData(int id) {
  // A linear scan, so with duplicate ids the earliest row wins.
  for (const auto& row : Rows()) {
    if (row->Id == id) return row;
  }
  return nullptr;
}

std::shared_ptr<Engine::AudioClip> AudioDataController::GetAudioClipById(int id) {
  const auto row = GetAudioData(id);
  if (!row) throw std::out_of_range("sound " + std::to_string(id) + " is not in the sound table");
  return GetAudioClipByModel(*row);
}

std::shared_ptr<Engine::AudioClip> AudioDataController::GetAudioClipByModel(const AudioDataModel& model) {
  return Engine::AudioClip::Load(model.ClipPath());
}

}  // namespace Vorel::Audio
