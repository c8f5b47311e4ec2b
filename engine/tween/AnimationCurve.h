#pragma once

#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace Engine {

/// One key of an AnimationCurve: the value at a time and the slopes (value per unit of time)
/// arriving at it and leaving it.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

/// A curve of time → value through keys, cubic Hermite between neighbouring keys, flat
/// (first or last value) outside them. An infinite tangent makes the span before the next key
/// hold the left key's value (a step). Used for stored curves and as a custom tween ease.
///
/// JSON form: {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...]}
/// (a bare array of keys is read too; tangents default to 0).
class AnimationCurve {
 public:
  AnimationCurve() = default;
  /// Keys are sorted by time (keys at equal times keep their order).
  explicit AnimationCurve(std::vector<Keyframe> keys);
  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  /// Value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;
  /// As an ease: linear progress 0..1 is spread over the curve's keys from time 0 to the last
  /// key's time, so a curve authored over 0..1 reads directly and one authored in seconds plays
  /// over the tween's duration.
  float EvaluateProgress(float progress) const;

  const std::vector<Keyframe>& Keys() const { return keys_; }
  int Length() const { return static_cast<int>(keys_.size()); }
  /// Time of the last key (0 without keys).
  float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;
};

/// Throws std::invalid_argument on a malformed curve (missing time or value, not a number).
void from_json(const nlohmann::json& j, AnimationCurve& curve);
void to_json(nlohmann::json& j, const AnimationCurve& curve);

}  // namespace Engine
