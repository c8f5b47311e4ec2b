#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <vector>

namespace Engine {

class Object;
class Transform;

/// Making tweens. Every function starts the tween on the current runtime's TweenSystem and
/// returns its handle; the default ease is DefaultEase (OutQuad), punches excepted (Linear: the
/// shake has its own shape). Start values are read when the delay is over.
namespace Tweens {

// ----- Values through a getter and a setter -----
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 end,
         float duration);
Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end,
         float duration);
/// Also colours (r, g, b, a).
Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 end,
         float duration);
/// Opacity of anything that has one (an opacity group, a sprite).
Tween Fade(std::function<float()> getAlpha, std::function<void(float)> setAlpha, float end,
           float duration);
/// The alpha of a colour; red, green and blue are written back as the getter reads them at each
/// step, so a recolouring meanwhile is kept.
Tween Fade(std::function<glm::vec4()> getColor, std::function<void(glm::vec4)> setColor, float endAlpha,
           float duration);

// ----- Transforms (bound to the transform's object) -----
Tween Move(Transform& transform, glm::vec3 end, float duration);
Tween MoveLocal(Transform& transform, glm::vec3 end, float duration);
Tween Scale(Transform& transform, glm::vec3 end, float duration);
Tween Scale(Transform& transform, float end, float duration);
/// World rotation, along the shorter way round.
Tween Rotate(Transform& transform, glm::quat end, float duration);
/// World rotation to Euler angles in degrees, along the shorter way round.
Tween Rotate(Transform& transform, glm::vec3 eulerDegrees, float duration);
Tween RotateLocal(Transform& transform, glm::quat end, float duration);
Tween RotateLocal(Transform& transform, glm::vec3 eulerDegrees, float duration);
/// Turns the forward axis toward `worldPoint` (from where the object is when the tween starts).
Tween LookAt(Transform& transform, glm::vec3 worldPoint, float duration, glm::vec3 up = Math::Up);
/// World position along a Catmull-Rom spline from where the object is through `points`,
/// at an even speed; it ends exactly on the last point.
Tween Path(Transform& transform, std::vector<glm::vec3> points, float duration);
/// Shakes the local position by up to `punch` and back: `vibrato` swings per second (at least
/// two in all), each swing back reaching `elasticity` (0..1) of the one before it against the
/// punch, shrinking to nothing; it ends exactly where it started.
Tween PunchPosition(Transform& transform, glm::vec3 punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
Tween PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f);
/// As PunchPosition, on the local rotation, with `punch` in Euler degrees about the object's axes.
Tween PunchRotation(Transform& transform, glm::vec3 punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);

// ----- Sequences and bulk control -----
Sequence NewSequence();
/// Kills the tweens bound to `target` (see TweenSystem::Kill).
int Kill(Object* target, bool complete = false);
int Kill(Transform& transform, bool complete = false);

}  // namespace Tweens
}  // namespace Engine
