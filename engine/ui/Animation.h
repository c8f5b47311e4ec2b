#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

/// What a track of a clip animates on its object.
enum class AnimatedProperty {
  LocalPosition,     ///< Transform local position (on UI objects an offset from the layout)
  LocalScale,        ///< Transform local scale
  LocalRotation,     ///< Transform local rotation in Euler degrees, each angle interpolated (0 to 360 is a full turn)
  AnchoredPosition,  ///< RectTransform anchored position
  Alpha,             ///< CanvasGroup alpha (a group is added if the object has none)
  Color,             ///< colour of the object's graphics
};

struct AnimationKey {
  float time = 0.0f;
  glm::vec4 value{0.0f};
  /// Easing of the stretch that arrives at this key (from the key before it).
  Ease ease = Ease::Linear;
};

/// The keys of one property of one object (`path` below the animation's object; "" is itself).
struct AnimationTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  std::vector<AnimationKey> keys;  ///< in time order

  /// The value at `time`: the first key's before it, the last key's after it.
  glm::vec4 Evaluate(float time) const;
};

enum class AnimationWrapMode { Once, Loop, PingPong, ClampForever };

/// A named, keyframed animation of an object tree.
struct AnimationClip {
  std::string name;
  /// Seconds; 0 means the time of the last key.
  float length = 0.0f;
  AnimationWrapMode wrapMode = AnimationWrapMode::Once;
  std::vector<AnimationTrack> tracks;

  float Length() const;
  /// {"name", "length", "wrapMode", "tracks": [{"path", "property", "keys": [{"time", "value", "ease"}]}]};
  /// throws std::invalid_argument naming what is wrong.
  static AnimationClip FromJson(const nlohmann::json& json);
};

/// Plays named clips on game time: Play(name) starts a clip from its beginning (the first pose at
/// once), each frame then advances it by the frame's game time, and a clip that plays once holds
/// its last pose and stops when its length has passed. One clip plays at a time.
class Animation : public Component {
 public:
  /// The clip Play() starts, and the one played on enable with `playAutomatically`.
  std::string clip;
  bool playAutomatically = false;

  void AddClip(AnimationClip clip);
  const AnimationClip* GetClip(const std::string& name) const;
  /// The clip's length in seconds, or 0 when there is no such clip.
  float ClipLength(const std::string& name) const;
  std::vector<std::string> ClipNames() const;

  /// False (and a log line) when there is no such clip.
  bool Play(const std::string& name);
  bool Play() { return Play(clip); }
  void Stop();
  bool IsPlaying() const { return !playing_.empty(); }
  bool IsPlaying(const std::string& name) const { return !playing_.empty() && playing_ == name; }
  /// Seconds the current clip has played.
  double PlayTime() const { return elapsed_; }
  /// Applies the clip's pose at `time` without playing it.
  void Sample(const std::string& name, float time);

  void OnEnable() override;
  void Update() override;

 private:
  void Apply(const AnimationClip& clip, float time);

  std::map<std::string, AnimationClip> clips_;
  std::string playing_;
  double elapsed_ = 0.0;
  int64_t startFrame_ = -1;
};

namespace UiJson {
/// An easing by its name ("Linear", "OutQuad", "InOutBack", ...).
Ease ParseEase(const std::string& name);
}  // namespace UiJson

}  // namespace Engine
