#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/BezierSpline.h"
#include "engine/ui/UiEvent.h"

#include <glm/glm.hpp>

#include <string>

namespace Engine {
class GameObject;
}

class VorelTransformEffect;

/// Where a step's start and end values come from.
enum class VecType { Vec = 0, Tran = 1 };
/// Which component a colour step recolours.
enum class ObjType { Graphic = 0, Shadow = 1, MeshMat = 2, TextMesh = 3, SpriteRenderer = 4 };
/// How progress maps to values: a curve per component, the X curve for all, or a path (moves).
enum class AnimCuveType { AnimCurve = 0, SyncAnimCurve = 1, BezierCurve = 2 };

/// One timed step of a VorelTransformEffect. It runs as a frame routine of the player: each frame
/// it advances `dur` (through the speed curve when `isUseSpeed`), turns it into progress (reversed
/// when played backwards) and applies start + (end - start) * curve(progress) to its target.
class Effect {
 public:
  explicit Effect(std::string defaultName) : m_Name(std::move(defaultName)) {}
  virtual ~Effect() = default;
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  int m_ID = 0;
  std::string m_Name;
  int ID() const { return m_ID; }
  const std::string& Name() const { return m_Name; }

  /// The step's own target; unset means the player's default target.
  Engine::Ref<Engine::GameObject> m_effectObj;
  VecType vecType = VecType::Vec;
  glm::vec3 StartVec{0.0f};
  glm::vec3 EndVec{0.0f};
  Engine::Ref<Engine::GameObject> ins_StartTran;
  Engine::Ref<Engine::GameObject> ins_EndTran;
  glm::vec4 StartColor{1.0f};
  glm::vec4 EndColor{1.0f};
  ObjType m_effectObjType = ObjType::Graphic;

  /// Duration in seconds of progress time; 0 ends the step at once.
  float m_Time = 1.0f;
  /// Progress time run so far.
  float dur = 0.0f;
  bool isUseSpeed = false;
  /// Speed factor over progress 0..1 (used with isUseSpeed).
  Engine::AnimationCurve m_SpeedAnimCurve = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);

  AnimCuveType animCuveType = AnimCuveType::AnimCurve;
  bool ctrlX = true, ctrlY = true, ctrlZ = true, ctrlW = true;
  Engine::AnimationCurve AnimCurveForX = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  Engine::AnimationCurve AnimCurveForY = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  Engine::AnimationCurve AnimCurveForZ = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  Engine::AnimationCurve AnimCurveForW = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  /// The path of a move with BezierCurve, in world coordinates.
  Engine::BezierSpline bezierSpline;

  /// Starts together with the step before it.
  bool PlayAtSameTimeAsBeforeAnim = false;

  /// When true, backwards playback fires the before and after events in their forwards roles.
  bool InvertedABEvent = false;
  bool ins_beforePlayingTheEffectEvent = false;
  bool ins_afterPlayingTheEffectEvent = false;
  Engine::UiEvent<> beforePlayingTheEffectEvent;
  Engine::UiEvent<> afterPlayingTheEffectEvent;
  /// Fired when the step ends (the player continues the sequence from it).
  Engine::UiEvent<> nextEffectEvent;

  /// Starts the step as a routine of `content`, forwards (false) or backwards (true).
  virtual void PlayEffect(VorelTransformEffect& content, bool inverted);
  /// The real seconds the step takes in frames of `deltaTime`; -1 when its speed curve stalls it.
  virtual float GetTime(float deltaTime) const;
  virtual void CallStartEvent();
  virtual void CallEndEvent();
  /// Puts the target at the pose the step ends at in the direction it last ran.
  virtual void ToEnd();

  bool IsRunning() const { return running_; }
  /// Ties the step to a playback before it starts (so ToEnd knows its target and direction).
  void Bind(VorelTransformEffect& content, bool inverted) {
    player_ = &content;
    inverted_ = inverted;
  }
  /// Forgets a run that was cut off (its routine stopped by the player).
  void MarkStopped() { running_ = false; }
  /// The target: the step's own object, or the player's default.
  Engine::GameObject* Target() const;

 protected:
  /// Applies the value at progress p (0..1, already reversed for backwards playback).
  virtual void Apply(float p) = 0;
  /// Called once when a run starts, after the start event.
  virtual void Begin() {}
  /// False when the step has nothing to act on; it then ends at once.
  virtual bool CanRun() const { return true; }

  /// start + (end - start) * curve(p) on the first N components, the others (and those whose
  /// control flag is off) keeping `current`.
  template <int N>
  glm::vec<N, float> Blend(glm::vec<N, float> start, glm::vec<N, float> end, glm::vec<N, float> current,
                           float p) const;

  VorelTransformEffect* player_ = nullptr;
  bool inverted_ = false;

 private:
  Engine::Routine Run();
  const Engine::AnimationCurve& CurveFor(int component) const;
  bool ControlFor(int component) const;

  bool running_ = false;
};

template <int N>
glm::vec<N, float> Effect::Blend(glm::vec<N, float> start, glm::vec<N, float> end, glm::vec<N, float> current,
                                 float p) const {
  const glm::vec<N, float> delta = end - start;
  glm::vec<N, float> value = current;
  for (int k = 0; k < N; ++k) {
    if (animCuveType == AnimCuveType::SyncAnimCurve) {
      value[k] = start[k] + delta[k] * AnimCurveForX.Evaluate(p);
    } else if (ControlFor(k)) {
      value[k] = start[k] + delta[k] * CurveFor(k).Evaluate(p);
    }
  }
  return value;
}
