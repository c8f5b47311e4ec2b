#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"
#include "framework/effects/EffectSteps.h"

#include <memory>
#include <vector>

/// What a finished sequence does next.
enum class LoopType { None = 0, Loop = 1, Ping_Pang = 2 };

/// Bit set of the step kinds a player runs.
enum class EffectElement : int { Everything = -1, None = 0, Move = 1, Rotation = 2, Scale = 4, Wait = 8, Color = 16 };

/// Plays one object (or several) through timed steps: moves, turns, scales, waits and recolours,
/// one after another or in groups (a step with PlayAtSameTimeAsBeforeAnim starts with the one
/// before it). Backwards playback reverses the order and each step's progress, and starts a
/// group's steps so that they end together, so one configuration shows a panel and hides it.
///
/// A view template sets it up like this (a panel that drops in and fades in; the view calls
/// PlayEffect(false) to show it and PlayEffect(true) to hide it):
///
///   {"name": "Panel", "components": [
///     {"type": "RectTransform", "sizeDelta": [640, 420]},
///     {"type": "Image", "color": "$card"},
///     {"type": "VorelTransformEffect", "effectElement": ["Move", "Scale", "Color"],
///      "m_moveEffects": [{"ID": 1, "m_Time": 0.35, "StartVec": [0, 120, 0], "EndVec": [0, 0, 0],
///                         "AnimCurveForX": {"keys": [{"time": 0, "value": 0, "outTangent": 2},
///                                                    {"time": 1, "value": 1}]},
///                         "animCuveType": "SyncAnimCurve"}],
///      "m_scaleEffects": [{"ID": 2, "PlayAtSameTimeAsBeforeAnim": true, "m_Time": 0.35,
///                          "StartVec": [0.8, 0.8, 1], "EndVec": [1, 1, 1]}],
///      "m_colorEffects": [{"ID": 3, "PlayAtSameTimeAsBeforeAnim": true, "m_Time": 0.25,
///                          "StartColor": [1, 1, 1, 0], "EndColor": [1, 1, 1, 1]}]}]}
///
/// Each step takes the Effect values by name ("EffectObj", "ins_StartTran" and "ins_EndTran" as
/// object paths within the template; enums by name or number; curves as AnimationCurve JSON;
/// "bezierSpline" as BezierSpline JSON). Code listens to beforePlayingEvent / aftorPlayingEvent
/// and to each step's events.
class VorelTransformEffect : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }

  /// The default target of the steps; unset means this object.
  Engine::Ref<Engine::GameObject> m_effectObj;
  Engine::GameObject* EffectObj() const;

  bool m_playIsOnAwake = false;
  bool m_playIsOnEnable = false;
  bool PlayIsOnAwake() const { return m_playIsOnAwake; }
  bool PlayIsOnEnable() const { return m_playIsOnEnable; }
  /// Direction of automatic playback (true = backwards).
  bool InvertedByAutoPlay = false;
  LoopType loop = LoopType::None;
  /// EffectElement bits.
  int effectElement = static_cast<int>(EffectElement::Everything);

  std::vector<std::shared_ptr<ScaleEffect>> m_scaleEffects;
  std::vector<std::shared_ptr<MoveEffect>> m_moveEffects;
  std::vector<std::shared_ptr<RotationEffect>> m_rotationEffects;
  std::vector<std::shared_ptr<WaitEffect>> m_waitEffects;
  std::vector<std::shared_ptr<ColorEffect>> m_colorEffects;

  bool ins_beforePlayingTheEffectEvent = false;
  bool ins_afterPlayingTheEffectEvent = false;
  Engine::UiEvent<> beforePlayingEvent;
  Engine::UiEvent<> aftorPlayingEvent;
  /// When true, backwards playback fires the before and after events in their forwards roles.
  bool InvertedABEvent = false;

  /// Direction of the current (or last) playback; true = backwards.
  bool Inverted = true;
  bool IsPlaying() const { return isplaying; }
  /// While true every running step holds still.
  bool Pause = false;

  /// The steps of the enabled kinds in playing order, as built by the last play.
  const std::vector<Effect*>& MainLine() const { return m_mainLine; }
  /// The steps started by the current group.
  const std::vector<Effect*>& NowIndex() const { return nowIndex; }

  /// Starts the sequence forwards (false) or backwards (true); ignored while playing.
  void PlayEffect(bool inverted);
  /// Stops every running step where it is.
  void Stop();
  /// Stops, and puts the steps of the current group at their final poses.
  void StopAndToEnd();
  /// Rebuilds the main line; true when two neighbouring steps share an ID.
  bool HasRepeatID();
  /// Whether bit `hasEnum` is in `value` (-1 holds everything).
  static bool HasEnum(int value, int hasEnum);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void BuildMainLine(bool inverted);
  void NextGroup();
  void Continue(Effect* after);
  void Finish();
  void Unhook();
  Engine::Routine StartTogether(std::vector<Effect*> group);
  Engine::Routine PlayNextFrame(bool inverted);

  bool isplaying = false;
  std::vector<Effect*> m_mainLine;
  size_t index = 0;
  std::vector<Effect*> nowIndex;
  Effect* hooked_ = nullptr;
  Engine::UiEvent<>::ListenerId hookId_ = 0;
};
