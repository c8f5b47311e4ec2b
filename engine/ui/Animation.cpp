/*
 * Plays keyframe clips on a game object and the objects below it. FromJson turns JSON into a
 * checked clip with its keys sorted by time, and AddClip stores it by name. Play writes the first
 * pose and remembers the clip's name in playing_, where an empty string means that nothing plays.
 * Each later Update adds the frame time to elapsed_, maps it to a clip time by the wrap mode and
 * calls Apply, which evaluates every track and writes the result to its target.
 */
#include "engine/ui/Animation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace Engine {

namespace UiJson {

Ease ParseEase(const std::string& name) {
  // Names are matched exactly, case included. An ease without a row here cannot be used from JSON,
  // since an unknown name throws.
  static const std::pair<const char*, Ease> kNames[] = {
      {"Linear", Ease::Linear},         {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
      {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},         {"OutQuad", Ease::OutQuad},
      {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
      {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},       {"OutQuart", Ease::OutQuart},
      {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},       {"OutQuint", Ease::OutQuint},
      {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},         {"OutExpo", Ease::OutExpo},
      {"InOutExpo", Ease::InOutExpo},   {"InCirc", Ease::InCirc},         {"OutCirc", Ease::OutCirc},
      {"InOutCirc", Ease::InOutCirc},   {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
      {"InOutBack", Ease::InOutBack},   {"InElastic", Ease::InElastic},   {"OutElastic", Ease::OutElastic},
      {"InOutElastic", Ease::InOutElastic}, {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce},
      {"InOutBounce", Ease::InOutBounce},
  };
  for (const auto& [key, ease] : kNames) {
    if (name == key) return ease;
  }
  throw std::invalid_argument("unknown ease '" + name + "'");
}

}  // namespace UiJson

namespace {

AnimatedProperty ParseProperty(const std::string& name) {
  if (name == "localPosition") return AnimatedProperty::LocalPosition;
  if (name == "localScale") return AnimatedProperty::LocalScale;
  if (name == "localRotation") return AnimatedProperty::LocalRotation;
  if (name == "anchoredPosition") return AnimatedProperty::AnchoredPosition;
  if (name == "alpha") return AnimatedProperty::Alpha;
  if (name == "color") return AnimatedProperty::Color;
  throw std::invalid_argument("unknown animated property '" + name +
                              "' (localPosition, localScale, localRotation, anchoredPosition, alpha, color)");
}

AnimationWrapMode ParseWrap(const std::string& name) {
  if (name == "Once") return AnimationWrapMode::Once;
  if (name == "Loop") return AnimationWrapMode::Loop;
  if (name == "PingPong") return AnimationWrapMode::PingPong;
  if (name == "ClampForever") return AnimationWrapMode::ClampForever;
  throw std::invalid_argument("unknown wrap mode '" + name + "' (Once, Loop, PingPong, ClampForever)");
}

/// A key value: a number, or an array of as many numbers as the property has (position,
/// rotation and anchored position may leave out z; colours their alpha).
glm::vec4 ParseValue(const nlohmann::json& j, AnimatedProperty property) {
  // Components missing from an array keep these defaults: a scale of [2, 3] becomes (2, 3, 1, 1),
  // and a colour of [1, 0, 0] stays opaque.
  glm::vec4 v{0.0f};
  if (property == AnimatedProperty::LocalScale) v = glm::vec4(1.0f);
  if (property == AnimatedProperty::Color) v.w = 1.0f;
  if (j.is_number()) {
    if (property != AnimatedProperty::Alpha && property != AnimatedProperty::LocalScale) {
      throw std::invalid_argument("a single number animates only alpha or a uniform scale");
    }
    const float f = j.get<float>();
    // Alpha travels in x, where Apply reads it. A single scale number is spread over all three
    // axes, so 0.5 gives (0.5, 0.5, 0.5, 1).
    return property == AnimatedProperty::LocalScale ? glm::vec4(f, f, f, 1.0f) : glm::vec4(f, 0.0f, 0.0f, 0.0f);
  }
  if (!j.is_array() || j.empty() || j.size() > 4) throw std::invalid_argument("a key value is a number or 2 to 4 numbers");
  for (size_t i = 0; i < j.size(); ++i) v[static_cast<int>(i)] = j[i].get<float>();
  return v;
}

// Returns null when the path leads nowhere. Apply looks the target up again each time, so nothing
// here holds a pointer to an object that may be destroyed between frames.
GameObject* TrackTarget(GameObject& owner, const std::string& path) {
  if (path.empty() || path == ".") return &owner;
  Transform* t = owner.GetTransform().Find(path);
  return t ? &t->GetGameObject() : nullptr;
}

}  // namespace

// Needs keys in ascending time order, which FromJson ensures; a clip built in code has to keep to
// it as well. Times outside the keys hold the first or last value.
glm::vec4 AnimationTrack::Evaluate(float time) const {
  if (keys.empty()) return glm::vec4(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The two returns above leave time strictly between the first and last key, so next is neither
  // begin() nor end() and next - 1 exists. Where two keys share a time, the later one becomes a,
  // which makes the value jump there.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  const float span = b.time - a.time;
  const float u = span > 0.0f ? (time - a.time) / span : 1.0f;
  // The ease of the later key shapes the stretch leading up to it. With 0 at 0 s and 10 at 2 s, a
  // linear ease gives 2.5 at 0.5 s. The Engine:: prefix is needed because this method's own name
  // hides the free function.
  return glm::mix(a.value, b.value, Engine::Evaluate(b.ease, u));
}

// A length above 0 wins over the keys: a shorter one cuts the clip off, a longer one holds the
// last values. Otherwise the latest key decides, and a clip without keys has length 0.
float AnimationClip::Length() const {
  if (length > 0.0f) return length;
  float last = 0.0f;
  for (const auto& track : tracks) {
    if (!track.keys.empty()) last = std::max(last, track.keys.back().time);
  }
  return last;
}

AnimationClip AnimationClip::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("a clip is a JSON object");
  AnimationClip clip;
  for (const auto& [key, value] : json.items()) {
    if (key == "name") {
      clip.name = value.get<std::string>();
    } else if (key == "length") {
      clip.length = value.get<float>();
    } else if (key == "wrapMode") {
      clip.wrapMode = ParseWrap(value.get<std::string>());
    } else if (key == "tracks") {
      for (const auto& t : value) {
        AnimationTrack track;
        track.path = t.value("path", std::string());
        if (!t.contains("property")) throw std::invalid_argument("a track needs a \"property\"");
        // The property has to be known before the keys are read, because ParseValue takes its
        // defaults and checks from it.
        track.property = ParseProperty(t.at("property").get<std::string>());
        for (const auto& [tkey, _] : t.items()) {
          if (tkey != "path" && tkey != "property" && tkey != "keys") {
            throw std::invalid_argument("a track has no value '" + tkey + "'");
          }
        }
        // A track without keys is accepted; Apply skips it, so its target stays untouched.
        for (const auto& k : t.value("keys", nlohmann::json::array())) {
          AnimationKey key;
          // A missing time or value throws the JSON library's own exception, not
          // std::invalid_argument, so callers have to expect both kinds.
          key.time = k.at("time").get<float>();
          key.value = ParseValue(k.at("value"), track.property);
          if (k.contains("ease")) key.ease = UiJson::ParseEase(k.at("ease").get<std::string>());
          track.keys.push_back(key);
        }
        // A stable sort keeps keys of equal time in file order, which decides the value before and
        // after a jump.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
        clip.tracks.push_back(std::move(track));
      }
    } else if (key != "_comment") {
      throw std::invalid_argument("a clip has no value '" + key + "'");
    }
  }
  if (clip.name.empty()) throw std::invalid_argument("a clip needs a \"name\"");
  return clip;
}

void Animation::AddClip(AnimationClip clip) {
  // The name is copied first because the clip is moved away in the next statement. A clip already
  // stored under that name is replaced, and if it is playing, Update goes on with the new one.
  std::string name = clip.name;
  clips_[name] = std::move(clip);
}

const AnimationClip* Animation::GetClip(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

float Animation::ClipLength(const std::string& name) const {
  const AnimationClip* c = GetClip(name);
  return c ? c->Length() : 0.0f;
}

std::vector<std::string> Animation::ClipNames() const {
  std::vector<std::string> names;
  for (const auto& [name, _] : clips_) names.push_back(name);
  return names;
}

// Starts from time 0, even if the same clip is already playing. An unknown name returns false and
// leaves the current clip running; a missing target is only logged, and the other tracks still
// play.
bool Animation::Play(const std::string& name) {
  const AnimationClip* c = GetClip(name);
  if (!c) {
    Log().warn("{}: no animation clip '{}'", Name(), name);
    return false;
  }
  if (GameObject* owner = GetGameObject()) {
    for (const auto& track : c->tracks) {
      if (!TrackTarget(*owner, track.path)) Log().warn("{}: clip '{}' animates a missing object '{}'", Name(), name, track.path);
    }
  }
  elapsed_ = 0.0;
  startFrame_ = Time::FrameCount();
  Apply(*c, 0.0f);
  // A clip of length 0 is done once its pose is written, so it is not kept as playing.
  // ClampForever is the exception: it goes on writing its pose.
  playing_ = c->Length() > 0.0f || c->wrapMode == AnimationWrapMode::ClampForever ? name : std::string();
  return true;
}

// The objects stay in the pose last written; nothing is reset.
void Animation::Stop() { playing_.clear(); }

// Leaves playing_ and elapsed_ alone and ignores the wrap mode, so a time past the last key simply
// gives the last values.
void Animation::Sample(const std::string& name, float time) {
  if (const AnimationClip* c = GetClip(name)) Apply(*c, time);
}

void Animation::OnEnable() {
  if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::Update() {
  if (playing_.empty() || Time::FrameCount() == startFrame_) return;  // the first step comes a frame after Play
  const AnimationClip* c = GetClip(playing_);
  if (!c) {
    playing_.clear();
    return;
  }
  elapsed_ += Time::DeltaTime();
  const double length = c->Length();
  constexpr double kEps = 1e-6;
  switch (c->wrapMode) {
    case AnimationWrapMode::Once:
      // The slack keeps frame times that add up to a hair under the length from costing an extra
      // frame. The final pose is taken at exactly the length, however far the frame overshot.
      if (elapsed_ + kEps >= length) {
        Apply(*c, static_cast<float>(length));
        playing_.clear();
      } else {
        Apply(*c, static_cast<float>(elapsed_));
      }
      break;
    case AnimationWrapMode::Loop:
      // With length 1, an elapsed time of 2.25 gives 0.25. A length of 0 is handled apart because
      // fmod by zero yields NaN.
      Apply(*c, length > 0.0 ? static_cast<float>(std::fmod(elapsed_, length)) : 0.0f);
      break;
    case AnimationWrapMode::PingPong: {
      if (length <= 0.0) {
        Apply(*c, 0.0f);
        break;
      }
      // One period runs there and back: with length 2, an elapsed time of 3 gives phase 3, which
      // is mirrored to 1.
      const double phase = std::fmod(elapsed_, 2.0 * length);
      Apply(*c, static_cast<float>(phase <= length ? phase : 2.0 * length - phase));
      break;
    }
    case AnimationWrapMode::ClampForever:
      // The clip stays in playing_, so the last pose is written again every frame until Stop or
      // another Play.
      Apply(*c, static_cast<float>(std::min(elapsed_, length)));
      break;
  }
}

void Animation::Apply(const AnimationClip& c, float time) {
  GameObject* owner = GetGameObject();
  if (!owner) return;
  // Tracks are written in order, so if two drive the same property of one object, the later one
  // wins.
  for (const auto& track : c.tracks) {
    GameObject* target = TrackTarget(*owner, track.path);
    if (!target || track.keys.empty()) continue;
    const glm::vec4 v = track.Evaluate(time);
    Transform& t = target->GetTransform();
    switch (track.property) {
      case AnimatedProperty::LocalPosition: t.SetLocalPosition(glm::vec3(v)); break;
      case AnimatedProperty::LocalScale: t.SetLocalScale(glm::vec3(v)); break;
      // Rotation keys are Euler angles mixed one by one, so going from 0 to 350 turns through 350
      // degrees and not the short way back.
      case AnimatedProperty::LocalRotation: t.SetLocalEulerAngles(glm::vec3(v)); break;
      case AnimatedProperty::AnchoredPosition:
        if (auto* rt = target->GetComponent<RectTransform>()) rt->SetAnchoredPosition(glm::vec2(v));
        break;
      case AnimatedProperty::Alpha: {
        auto* group = target->GetComponent<CanvasGroup>();
        // The group is added the first time alpha is written and is not removed when the clip
        // ends.
        if (!group) group = target->AddComponent<CanvasGroup>();
        group->alpha = v.x;
        break;
      }
      case AnimatedProperty::Color:
        // Every Graphic on the target gets the whole colour, its alpha included.
        for (auto* g : target->GetComponents<Graphic>()) g->color = v;
        break;
    }
  }
}

}  // namespace Engine
