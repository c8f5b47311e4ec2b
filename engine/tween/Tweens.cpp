/*
 * Builds the tweens for plain values, transforms, paths and punches, and hands each to the current
 * runtime's TweenSystem. Each factory wraps its target in a getter and a setter, puts them in a
 * PropertyTween subclass and passes that to Start, which sets the duration, binds the object and
 * schedules the tween. From then on the base class drives it: Begin captures the start value once
 * the delay is over, and each step turns eased progress into a value through ValueAt and writes it
 * with the setter. Transform tweens are bound to the GameObject, which is how they end with it and
 * how Kill finds them.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine::Tweens {

namespace {

// The end is exact at full progress (a + (b - a) * 1 need not be b in floats); eased
// progress may leave 0..1 (Back, Elastic, curves), so nothing is clamped.
template <class T>
T Mix(const T& a, const T& b, float t) {
  if (t == 1.0f) return b;
  if (t == 0.0f) return a;
  return a + (b - a) * t;
}

// Overload resolution prefers this plain function to the template, so quaternions are never mixed
// component by component, which would not keep them at unit length.
glm::quat Mix(const glm::quat& a, const glm::quat& b, float t) {
  if (t == 1.0f) return b;
  if (t == 0.0f) return a;
  return glm::slerp(a, b, t);  // takes the shorter way round
}

/// A tween of a value read and written through functions.
template <class T>
class PropertyTween : public Detail::EasedTween {
 public:
  PropertyTween(std::function<T()> get, std::function<void(T)> set)
      : get_(std::move(get)), set_(std::move(set)) {}

 protected:
  // Runs once, after the delay, so changes made to the value during the delay are part of the
  // start.
  void Begin() override { start_ = get_(); }
  void Apply(float eased) override { set_(ValueAt(eased)); }
  virtual T ValueAt(float eased) const = 0;

  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{};
};

/// From the value at the start to a given one. `resolveEnd`, when set, gives the end when the
/// tween starts (a look-at depends on where the object is then).
template <class T>
class ToTween final : public PropertyTween<T> {
 public:
  ToTween(std::function<T()> get, std::function<void(T)> set, T end, std::function<T()> resolveEnd = {})
      : PropertyTween<T>(std::move(get), std::move(set)), end_(end), resolveEnd_(std::move(resolveEnd)) {}

 protected:
  // After a From the ends are already fixed by ApplyFrom. Reading the start again here would pick
  // up whatever was written to the value during the delay.
  void Begin() override {
    if (from_) return;
    PropertyTween<T>::Begin();
    if (resolveEnd_) end_ = resolveEnd_();
  }
  // Swaps the direction at once, without waiting for the delay. With the value at 2 and an end of
  // 10, start_ becomes 10, end_ becomes 2, and 10 is written straight away; the tween then runs
  // back to 2.
  void ApplyFrom() override {
    if (resolveEnd_) end_ = resolveEnd_();
    resolveEnd_ = nullptr;
    this->start_ = end_;
    // The order matters: end_ must be saved in start_ before it is overwritten, and the current
    // value must be read before the setter below replaces it.
    end_ = this->get_();
    from_ = true;
    this->set_(this->start_);
  }
  T ValueAt(float eased) const override { return Mix(this->start_, end_, eased); }

 private:
  T end_;
  std::function<T()> resolveEnd_;
  bool from_ = false;
};

// Moves along a curve that is built only when the tween begins. ApplyFrom is not overridden, so
// MakeFrom has no effect on a path.
class PathTween final : public PropertyTween<glm::vec3> {
 public:
  PathTween(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, std::vector<glm::vec3> points)
      : PropertyTween(std::move(get), std::move(set)), points_(std::move(points)) {}

 protected:
  void Begin() override {
    PropertyTween::Begin();
    // The current position becomes the first control point, so the object sets off from where it
    // is instead of jumping to points_[0].
    std::vector<glm::vec3> all{start_};
    all.insert(all.end(), points_.begin(), points_.end());
    path_ = CatmullRomPath(std::move(all));
  }
  glm::vec3 ValueAt(float eased) const override { return path_.Evaluate(eased); }

 private:
  std::vector<glm::vec3> points_;
  CatmullRomPath path_;
};

/// The offset of a punch at linear progress `p`: 0 at both ends.
glm::vec3 PunchOffset(glm::vec3 punch, float duration, int vibrato, float elasticity, float p) {
  // Written as !(p > 0) so that a NaN progress also gives no offset.
  if (!(p > 0.0f) || p >= 1.0f) return glm::vec3(0.0f);
  // The product is truncated: vibrato 10 over 0.5 s gives 5 swings, while over 0.1 s it gives 1,
  // raised to 2. Two is the least that can go out and come back.
  const int swings = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
  const float elastic = std::clamp(elasticity, 0.0f, 1.0f);
  // Swing i lasts in proportion to i + 1: a sharp hit, then slower settling swings.
  const float total = static_cast<float>(swings * (swings + 1)) / 2.0f;
  // The offset at which swing i ends; it starts where swing i - 1 ended. Even swings go along the
  // punch, odd ones against it and scaled by elastic, and the last returns to zero. With 5 swings
  // and an elasticity of 0.5 the turning points are 1, -0.4, 0.6, -0.2 and 0 times the punch.
  auto target = [&](int i) -> glm::vec3 {
    if (i < 0 || i == swings - 1) return glm::vec3(0.0f);
    const float size = static_cast<float>(swings - i) / static_cast<float>(swings);
    return i % 2 == 0 ? punch * size : -punch * (size * elastic);
  };
  // Finds the swing that contains p. With 5 swings total is 15, so they end at 1/15, 3/15, 6/15,
  // 10/15 and 1. A p of 0.3 is halfway through swing 2, which runs from 0.2 to 0.4.
  float begin = 0.0f;
  for (int i = 0; i < swings; ++i) {
    const float end = begin + static_cast<float>(i + 1) / total;
    // The last swing also takes any p left over when rounding makes the summed ends stop just
    // short of 1; the clamp below keeps s in range then.
    if (p < end || i == swings - 1) {
      const float s = std::clamp((p - begin) / (end - begin), 0.0f, 1.0f);
      // A half cosine has zero slope at both ends, so the motion slows into each turning point
      // instead of reversing abruptly.
      const float smooth = 0.5f - 0.5f * std::cos(Math::Pi * s);
      return Mix(target(i - 1), target(i), smooth);
    }
    begin = end;
  }
  return glm::vec3(0.0f);
}

// Adds a shrinking shake to the start value. The offset is always a vec3; compose_ decides how it
// combines with T, by addition for vectors and by a turn for quaternions.
template <class T>
class PunchTween final : public PropertyTween<T> {
 public:
  using Compose = T (*)(const T& start, const glm::vec3& offset);
  PunchTween(std::function<T()> get, std::function<void(T)> set, glm::vec3 punch, int vibrato,
             float elasticity, Compose compose)
      : PropertyTween<T>(std::move(get), std::move(set)),
        punch_(punch), vibrato_(vibrato), elasticity_(elasticity), compose_(compose) {
    // Replaces DefaultEase, which would squeeze the swings unevenly in time. It is only a starting
    // setting, so an ease written to the core later still applies.
    this->ease = Ease::Linear;
  }

 protected:
  T ValueAt(float eased) const override {
    if (eased >= 1.0f || eased <= 0.0f) return this->start_;  // back exactly where it began
    // The start value is combined with a fresh offset at each step, so rounding does not build up
    // over the swings. The duration is needed because the number of swings depends on it.
    return compose_(this->start_, PunchOffset(punch_, this->duration, vibrato_, elasticity_, eased));
  }

 private:
  glm::vec3 punch_;
  int vibrato_;
  float elasticity_;
  Compose compose_;
};

// The common last step of the single-tween factories. A negative duration becomes 0, which makes
// the first step after the delay the final one. The handle is made before Add because the core is
// moved into the system, whose shared pointer keeps the tween alive.
Tween Start(std::shared_ptr<Detail::TweenCore> core, float duration, Object* target = nullptr) {
  core->duration = std::max(0.0f, duration);
  if (target) core->SetTarget(target);
  Tween handle(core);
  TweenSystem::Get().Add(std::move(core));
  return handle;
}

// Value tweens start without a target: they do not stop when some object goes away, and
// TweenSystem::Kill passes over them until one is set.
template <class T>
Tween StartTo(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  return Start(std::make_shared<ToTween<T>>(std::move(get), std::move(set), end), duration);
}

// Accessors of a transform that read as no-ops once its object is gone (the tween also stops
// then; this only keeps a stray call harmless).
template <class T>
std::function<T()> Getter(Transform& t, T (*read)(const Transform&)) {
  // The lambda outlives this call, so it holds a Ref to the object and fetches the transform on
  // each use; a captured Transform reference could dangle.
  return [object = Ref<GameObject>(&t.GetGameObject()), read]() -> T {
    if (GameObject* o = object.Get()) return read(o->GetTransform());
    return T{};
  };
}
template <class T>
std::function<void(T)> Setter(Transform& t, void (*write)(Transform&, const T&)) {
  return [object = Ref<GameObject>(&t.GetGameObject()), write](T v) {
    if (GameObject* o = object.Get()) write(o->GetTransform(), v);
  };
}

// These wrappers give position, scale and rotation the same two signatures, so that StartTransform
// and StartPunch can take any pair as function pointers.
glm::vec3 ReadPosition(const Transform& t) { return t.Position(); }
void WritePosition(Transform& t, const glm::vec3& v) { t.SetPosition(v); }
glm::vec3 ReadLocalPosition(const Transform& t) { return t.LocalPosition(); }
void WriteLocalPosition(Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); }
glm::vec3 ReadLocalScale(const Transform& t) { return t.LocalScale(); }
void WriteLocalScale(Transform& t, const glm::vec3& v) { t.SetLocalScale(v); }
glm::quat ReadRotation(const Transform& t) { return t.Rotation(); }
void WriteRotation(Transform& t, const glm::quat& q) { t.SetRotation(q); }
glm::quat ReadLocalRotation(const Transform& t) { return t.LocalRotation(); }
void WriteLocalRotation(Transform& t, const glm::quat& q) { t.SetLocalRotation(q); }

template <class T>
Tween StartTransform(Transform& t, T (*read)(const Transform&), void (*write)(Transform&, const T&), T end,
                     float duration, std::function<T()> resolveEnd = {}) {
  auto core = std::make_shared<ToTween<T>>(Getter(t, read), Setter(t, write), end, std::move(resolveEnd));
  return Start(std::move(core), duration, &t.GetGameObject());
}

template <class T>
Tween StartPunch(Transform& t, T (*read)(const Transform&), void (*write)(Transform&, const T&),
                 glm::vec3 punch, float duration, int vibrato, float elasticity,
                 typename PunchTween<T>::Compose compose) {
  auto core = std::make_shared<PunchTween<T>>(Getter(t, read), Setter(t, write), punch, vibrato, elasticity,
                                              compose);
  return Start(std::move(core), duration, &t.GetGameObject());
}

glm::vec3 AddOffset(const glm::vec3& start, const glm::vec3& offset) { return start + offset; }
// Multiplying on the right turns about the axes of the start rotation; on the left it would turn
// about the parent's axes.
glm::quat TurnBy(const glm::quat& start, const glm::vec3& degrees) { return start * Math::Euler(degrees); }

}  // namespace

// ----- Values -----

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  return StartTo<float>(std::move(getter), std::move(setter), end, duration);
}
Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 end,
         float duration) {
  return StartTo<glm::vec2>(std::move(getter), std::move(setter), end, duration);
}
Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end,
         float duration) {
  return StartTo<glm::vec3>(std::move(getter), std::move(setter), end, duration);
}
Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 end,
         float duration) {
  return StartTo<glm::vec4>(std::move(getter), std::move(setter), end, duration);
}

Tween Fade(std::function<float()> getAlpha, std::function<void(float)> setAlpha, float end, float duration) {
  return StartTo<float>(std::move(getAlpha), std::move(setAlpha), end, duration);
}

Tween Fade(std::function<glm::vec4()> getColor, std::function<void(glm::vec4)> setColor, float endAlpha,
           float duration) {
  // Only the alpha moves: red, green and blue are written back as the colour has them.
  auto getAlpha = [getColor] { return getColor().w; };
  auto setAlpha = [getColor, setColor](float a) {
    glm::vec4 c = getColor();
    c.w = a;
    setColor(c);
  };
  return StartTo<float>(std::move(getAlpha), std::move(setAlpha), endAlpha, duration);
}

// ----- Transforms -----

Tween Move(Transform& transform, glm::vec3 end, float duration) {
  return StartTransform<glm::vec3>(transform, ReadPosition, WritePosition, end, duration);
}
Tween MoveLocal(Transform& transform, glm::vec3 end, float duration) {
  return StartTransform<glm::vec3>(transform, ReadLocalPosition, WriteLocalPosition, end, duration);
}
Tween Scale(Transform& transform, glm::vec3 end, float duration) {
  return StartTransform<glm::vec3>(transform, ReadLocalScale, WriteLocalScale, end, duration);
}
Tween Scale(Transform& transform, float end, float duration) {
  return Scale(transform, glm::vec3(end), duration);
}
Tween Rotate(Transform& transform, glm::quat end, float duration) {
  // slerp expects unit quaternions, and Mix returns the end itself at full progress, so an end of
  // another length would be written to the transform as it is.
  return StartTransform<glm::quat>(transform, ReadRotation, WriteRotation, glm::normalize(end), duration);
}
Tween Rotate(Transform& transform, glm::vec3 eulerDegrees, float duration) {
  return Rotate(transform, Math::Euler(eulerDegrees), duration);
}
Tween RotateLocal(Transform& transform, glm::quat end, float duration) {
  return StartTransform<glm::quat>(transform, ReadLocalRotation, WriteLocalRotation, glm::normalize(end),
                                   duration);
}
Tween RotateLocal(Transform& transform, glm::vec3 eulerDegrees, float duration) {
  return RotateLocal(transform, Math::Euler(eulerDegrees), duration);
}

Tween LookAt(Transform& transform, glm::vec3 worldPoint, float duration, glm::vec3 up) {
  auto resolve = [object = Ref<GameObject>(&transform.GetGameObject()), worldPoint, up]() -> glm::quat {
    GameObject* o = object.Get();
    if (!o) return glm::quat(1, 0, 0, 0);
    // The vector is not normalised, so the check below compares a squared length: 1e-12
    // corresponds to a distance of 1e-6.
    const glm::vec3 forward = worldPoint - o->GetTransform().Position();
    // Pointing at itself: keep the current heading.
    if (glm::dot(forward, forward) < 1e-12f) return o->GetTransform().Rotation();
    return Math::LookRotation(forward, up);
  };
  // The rotation computed now is only provisional. ToTween calls resolve again in Begin, or in
  // ApplyFrom, because the object may have moved by then.
  return StartTransform<glm::quat>(transform, ReadRotation, WriteRotation, resolve(), duration, resolve);
}

Tween Path(Transform& transform, std::vector<glm::vec3> points, float duration) {
  auto core = std::make_shared<PathTween>(Getter(transform, ReadPosition), Setter(transform, WritePosition),
                                          std::move(points));
  return Start(std::move(core), duration, &transform.GetGameObject());
}

// Punches read the local value once and write that start plus an offset at each step, so anything
// else that sets the same property during the punch is overwritten.
Tween PunchPosition(Transform& transform, glm::vec3 punch, float duration, int vibrato, float elasticity) {
  return StartPunch<glm::vec3>(transform, ReadLocalPosition, WriteLocalPosition, punch, duration, vibrato,
                               elasticity, AddOffset);
}
Tween PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato, float elasticity) {
  return StartPunch<glm::vec3>(transform, ReadLocalScale, WriteLocalScale, punch, duration, vibrato,
                               elasticity, AddOffset);
}
Tween PunchRotation(Transform& transform, glm::vec3 punch, float duration, int vibrato, float elasticity) {
  return StartPunch<glm::quat>(transform, ReadLocalRotation, WriteLocalRotation, punch, duration, vibrato,
                               elasticity, TurnBy);
}

// ----- Sequences and bulk control -----

Sequence NewSequence() {
  // Fill the sequence before its first step after the delay. That step marks it as begun, and from
  // then on Insert, InsertCallback and ExtendTo are refused. Left empty, it has length 0 and
  // completes on that step.
  auto core = std::make_shared<Detail::SequenceCore>();
  Sequence handle(core);
  TweenSystem::Get().Add(std::move(core));
  return handle;
}

int Kill(Object* target, bool complete) { return TweenSystem::Get().Kill(target, complete); }

// Looks up the GameObject, not the transform, because that is the target StartTransform,
// StartPunch and Path bind.
int Kill(Transform& transform, bool complete) {
  return TweenSystem::Get().Kill(&transform.GetGameObject(), complete);
}

}  // namespace Engine::Tweens
