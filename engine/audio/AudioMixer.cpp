/*
 * Builds mixers from JSON and works out how loud a group is. Load creates the groups in file
 * order, links each to its parent, then resolves exposed names and the optional output into
 * another mixer. SetFloat changes a group's decibels, and Gain walks the links anew on each call,
 * so a change takes effect at the next reading. Groups point to their mixer and parent without
 * owning them; the cache in Load keeps loaded mixers alive.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/core/Resources.h"

#include <cmath>
#include <map>

namespace Engine {

AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, std::string path, AudioMixerGroup* parent)
    : mixer_(&mixer), path_(std::move(path)), parent_(parent) {
  // "Master/2D" gives "2D"; a path without a slash is its own name.
  const size_t slash = path_.rfind('/');
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

float AudioMixerGroup::Gain() const {
  float db = 0.0f;
  // Climbs through the parents, then from a top group into the output group of its mixer. Decibels
  // add up where gains would multiply: -6 and -14 make -20, a gain of 0.1. One silent group mutes
  // the chain at once, even if another group's boost would lift the sum above the limit.
  for (const AudioMixerGroup* g = this; g;) {
    if (g->volumeDb_ <= AudioMixer::kSilentDb) return 0.0f;
    db += g->volumeDb_;
    g = g->parent_ ? g->parent_ : g->mixer_->OutputGroup();
  }
  return AudioMixer::DbToGain(db);
}

float AudioMixer::DbToGain(float db) { return db <= kSilentDb ? 0.0f : std::pow(10.0f, db / 20.0f); }

std::shared_ptr<AudioMixer> AudioMixer::Load(std::string_view path) {
  static std::map<std::string, std::shared_ptr<AudioMixer>, std::less<>> loaded;
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;

  const nlohmann::json& json = Resources::LoadJson(path);
  // Always throws, so the code after a failed check never runs.
  auto fail = [&](const std::string& what) {
    throw ResourceError("audio mixer " + std::string(path) + ": " + what);
  };
  auto mixer = std::make_shared<AudioMixer>();
  mixer->path_ = std::string(path);
  if (!json.is_object() || !json.contains("groups") || !json["groups"].is_array()) fail("needs a \"groups\" list");
  for (const auto& entry : json["groups"]) {
    if (!entry.is_string()) fail("group paths are texts");
    const std::string groupPath = entry.get<std::string>();
    AudioMixerGroup* parent = nullptr;
    if (const size_t slash = groupPath.rfind('/'); slash != std::string::npos) {
      const std::string parentPath = groupPath.substr(0, slash);
      // Searches only the groups read so far, which is why "Master" must be listed before
      // "Master/2D".
      for (const auto& g : mixer->groups_) {
        if (g->Path() == parentPath) parent = g.get();
      }
      if (!parent) fail("group " + groupPath + " comes before its parent");
    }
    mixer->groups_.push_back(std::make_shared<AudioMixerGroup>(*mixer, groupPath, parent));
  }
  if (json.contains("exposed")) {
    for (const auto& [name, groupPath] : json["exposed"].items()) {
      AudioMixerGroup* group = nullptr;
      for (const auto& g : mixer->groups_) {
        if (groupPath.is_string() && g->Path() == groupPath.get<std::string>()) group = g.get();
      }
      if (!group) fail("exposed " + name + " names no group");
      mixer->exposed_[name] = group;
    }
  }
  if (json.contains("output")) {
    const auto& out = json["output"];
    // Uses the same cache, so mixers that feed one target share its groups and hear its volume
    // changes.
    const auto target = Load(out.value("mixer", ""));
    for (const auto& g : target->groups_) {
      if (g->Path() == out.value("group", "")) mixer->output_ = g;
    }
    if (!mixer->output_) fail("output names no group of " + target->path_);
  }
  // Stored only once complete, so a failure above leaves no half-built mixer in the cache.
  loaded.emplace(std::string(path), mixer);
  return mixer;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<std::shared_ptr<AudioMixerGroup>> found;
  for (const auto& g : groups_) {
    const std::string& p = g->Path();
    if (p.size() < subPath.size() || p.compare(p.size() - subPath.size(), subPath.size(), subPath) != 0) continue;
    // The match must start the path or follow a slash: "2D" finds "Master/2D" but not
    // "Master/X2D".
    if (p.size() == subPath.size() || p[p.size() - subPath.size() - 1] == '/') found.push_back(g);
  }
  return found;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  auto it = exposed_.find(std::string(name));
  if (it == exposed_.end()) return false;
  it->second->SetVolumeDb(value);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  auto it = exposed_.find(std::string(name));
  if (it == exposed_.end()) return false;
  value = it->second->VolumeDb();
  return true;
}

}  // namespace Engine
