/*
 * Evaluates a keyed curve and converts it to and from JSON. The constructor sorts the keys, and
 * evaluation relies on that order to find the span around a time by binary search. Easing goes
 * through the same evaluation after progress is scaled to curve time, and reading JSON ends in the
 * same constructor, so stored keys may come in any order.
 */
#include "engine/tween/AnimationCurve.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {

// The stable sort lets two keys at one inner time form a jump: the first ends the span before it,
// the second starts the span after it.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero. Giving both keys the line's own slope makes the cubic
  // between them straight.
  const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // First key strictly after `time`; the one before it starts the span.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  // Past the checks above, a.time <= time < b.time, so `dt` is above zero.
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float dt = b.time - a.time;
  // Has to come before the cubic, where an infinite tangent times a zero weight would give NaN. An
  // infinite tangent on either side of the span makes the step.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so `dt` scales them to the span. From (0, 0) leaving at
  // slope 1 to (2, 1) arriving at slope 0, time 1 gives 0.125 * 2 * 1 + 0.5 * 1 = 0.75.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// The scale starts at time 0, not at the first key: with keys from 0.5 to 2, the value stays flat
// until progress 0.25.
float AnimationCurve::EvaluateProgress(float progress) const {
  const float end = EndTime();
  if (progress >= 1.0f) return Evaluate(end);
  return Evaluate(end > 0.0f ? progress * end : progress);
}

namespace {
float Number(const nlohmann::json& key, const char* name, bool required, size_t index) {
  auto it = key.find(name);
  if (it == key.end()) {
    if (required) {
      throw std::invalid_argument("animation curve: key " + std::to_string(index) + " has no \"" +
                                  name + "\"");
    }
    return 0.0f;
  }
  if (!it->is_number()) {
    throw std::invalid_argument("animation curve: \"" + std::string(name) + "\" of key " +
                                std::to_string(index) + " is not a number");
  }
  return it->get<float>();
}
}  // namespace

void from_json(const nlohmann::json& j, AnimationCurve& curve) {
  const nlohmann::json* keys = &j;
  if (j.is_object()) {
    auto it = j.find("keys");
    if (it == j.end()) throw std::invalid_argument("animation curve: no \"keys\"");
    keys = &*it;
  }
  if (!keys->is_array()) throw std::invalid_argument("animation curve: \"keys\" is not a list");
  std::vector<Keyframe> parsed;
  parsed.reserve(keys->size());
  for (size_t i = 0; i < keys->size(); ++i) {
    const auto& k = (*keys)[i];
    if (!k.is_object()) {
      throw std::invalid_argument("animation curve: key " + std::to_string(i) + " is not an object");
    }
    parsed.push_back({Number(k, "time", true, i), Number(k, "value", true, i),
                      Number(k, "inTangent", false, i), Number(k, "outTangent", false, i)});
  }
  // Assigned only after every key has parsed, so a throw leaves `curve` as it was.
  curve = AnimationCurve(std::move(parsed));
}

void to_json(nlohmann::json& j, const AnimationCurve& curve) {
  auto keys = nlohmann::json::array();
  for (const auto& k : curve.Keys()) {
    keys.push_back({{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent},
                    {"outTangent", k.outTangent}});
  }
  j = {{"keys", std::move(keys)}};
}

}  // namespace Engine
