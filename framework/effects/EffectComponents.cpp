/*
 * Teaches the component registry to build the two effect components from template JSON. Plain
 * members are bound directly, while loop, effectElement and the step lists go through the reader
 * functions. For a list, Steps makes one step object per entry, ReadStep fills it key by key, and
 * DeferRef postpones object paths until the tree can be searched. Unknown names and keys are
 * reported by throwing, and Steps adds the index and name of the failing step to the message.
 */
#include "framework/effects/EffectComponents.h"

#include "engine/core/Template.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "framework/effects/TypingEffect.h"
#include "framework/effects/VorelTransformEffect.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using nlohmann::json;

/// An enum given by number or by one of its names (in value order).
template <class E, size_t N>
E ReadEnum(const json& value, const std::array<const char*, N>& names, const std::string& what) {
  // The index in names is cast straight to E, so the names must follow enumerators that count up
  // from 0. With the three loop names, 1 and "Loop" give the same value, while 3, -1 or 1.0 throw.
  if (value.is_number_integer()) {
    const int v = value.get<int>();
    if (v >= 0 && static_cast<size_t>(v) < N) return static_cast<E>(v);
  } else if (value.is_string()) {
    for (size_t i = 0; i < N; ++i) {
      if (value.get<std::string>() == names[i]) return static_cast<E>(i);
    }
  }
  throw std::invalid_argument(what + ": unknown value " + value.dump());
}

int ReadElements(const json& value) {
  // A number is taken as the finished bit mask, with no check of which bits are set.
  if (value.is_number_integer()) return value.get<int>();
  if (!value.is_array()) throw std::invalid_argument("effectElement: a number or a list of step kinds");
  static const std::array<std::pair<const char*, EffectElement>, 7> kinds{{
      {"Everything", EffectElement::Everything}, {"None", EffectElement::None}, {"Move", EffectElement::Move},
      {"Rotation", EffectElement::Rotation}, {"Scale", EffectElement::Scale}, {"Wait", EffectElement::Wait},
      {"Color", EffectElement::Color}}};
  // Kinds combine with OR, so the order of names and repeats make no difference, and an empty list
  // gives 0.
  int bits = 0;
  for (const auto& item : value) {
    const auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return item == k.first; });
    if (it == kinds.end()) throw std::invalid_argument("effectElement: unknown step kind " + item.dump());
    bits |= static_cast<int>(it->second);
  }
  return bits;
}

/// Resolves an object path of the template into `slot` of a step once the tree exists.
void DeferRef(const std::shared_ptr<Effect>& step, Engine::Ref<Engine::GameObject> Effect::*slot, const json& value,
              Engine::TemplateContext& context, const std::string& where) {
  // A null leaves the reference unset, which for EffectObj means the player's default target.
  if (value.is_null()) return;
  // The callback runs later and must not keep the step alive: if its list has been read again by
  // then, the old step is gone and the path is dropped.
  std::weak_ptr<Effect> weak = step;
  context.Defer(value.get<std::string>(), where, [weak, slot](Engine::GameObject* found) {
    if (auto s = weak.lock()) (*s).*slot = Engine::Ref<Engine::GameObject>(found);
  });
}

// Keys missing from the object keep the defaults of the step's member initialisers. A value of the
// wrong JSON type throws from get, and Steps turns that into an error naming the step.
void ReadStep(const std::shared_ptr<Effect>& step, const json& j, Engine::TemplateContext& context,
              const std::string& where) {
  // items() also walks arrays, with the indices as keys, so without this test a filled list would
  // fail as an unknown step value '0'.
  if (!j.is_object()) throw std::invalid_argument("a step is an object of values");
  Effect& e = *step;
  for (const auto& [key, value] : j.items()) {
    // One chain covers the different step kinds, so a key such as bezierSpline is accepted on a
    // scale step too, though ScaleEffect does not read it. optimalRotation is the exception: on
    // other kinds the dynamic_cast fails and the key ends in the unknown-value error, as a
    // misspelt key does.
    if (key == "ID") e.m_ID = value.get<int>();
    else if (key == "Name") e.m_Name = value.get<std::string>();
    else if (key == "EffectObj") DeferRef(step, &Effect::m_effectObj, value, context, where);
    else if (key == "vecType") e.vecType = ReadEnum<VecType>(value, std::array{"Vec", "Tran"}, key);
    else if (key == "StartVec") e.StartVec = value.get<glm::vec3>();
    else if (key == "EndVec") e.EndVec = value.get<glm::vec3>();
    else if (key == "ins_StartTran") DeferRef(step, &Effect::ins_StartTran, value, context, where);
    else if (key == "ins_EndTran") DeferRef(step, &Effect::ins_EndTran, value, context, where);
    else if (key == "StartColor") e.StartColor = Engine::UiJson::ParseColor(value);
    else if (key == "EndColor") e.EndColor = Engine::UiJson::ParseColor(value);
    else if (key == "m_effectObjType")
      e.m_effectObjType = ReadEnum<ObjType>(
          value, std::array{"Graphic", "Shadow", "MeshMat", "TextMesh", "SpriteRenderer"}, key);
    else if (key == "m_Time") e.m_Time = value.get<float>();
    else if (key == "isUseSpeed") e.isUseSpeed = value.get<bool>();
    else if (key == "m_SpeedAnimCurve") e.m_SpeedAnimCurve = value.get<Engine::AnimationCurve>();
    else if (key == "animCuveType")
      e.animCuveType = ReadEnum<AnimCuveType>(value, std::array{"AnimCurve", "SyncAnimCurve", "BezierCurve"}, key);
    else if (key == "ctrlX") e.ctrlX = value.get<bool>();
    else if (key == "ctrlY") e.ctrlY = value.get<bool>();
    else if (key == "ctrlZ") e.ctrlZ = value.get<bool>();
    else if (key == "ctrlW") e.ctrlW = value.get<bool>();
    else if (key == "AnimCurveForX") e.AnimCurveForX = value.get<Engine::AnimationCurve>();
    else if (key == "AnimCurveForY") e.AnimCurveForY = value.get<Engine::AnimationCurve>();
    else if (key == "AnimCurveForZ") e.AnimCurveForZ = value.get<Engine::AnimationCurve>();
    else if (key == "AnimCurveForW") e.AnimCurveForW = value.get<Engine::AnimationCurve>();
    else if (key == "bezierSpline") e.bezierSpline = value.get<Engine::BezierSpline>();
    else if (key == "PlayAtSameTimeAsBeforeAnim") e.PlayAtSameTimeAsBeforeAnim = value.get<bool>();
    else if (key == "InvertedABEvent") e.InvertedABEvent = value.get<bool>();
    else if (key == "ins_beforePlayingTheEffectEvent") e.ins_beforePlayingTheEffectEvent = value.get<bool>();
    else if (key == "ins_afterPlayingTheEffectEvent") e.ins_afterPlayingTheEffectEvent = value.get<bool>();
    else if (key == "optimalRotation" && dynamic_cast<RotationEffect*>(&e))
      static_cast<RotationEffect&>(e).optimalRotation = value.get<bool>();
    else throw std::invalid_argument("unknown step value '" + key + "'");
  }
}

/// A list of steps of one kind, each read into a fresh step.
template <class Step>
auto Steps(std::vector<std::shared_ptr<Step>> VorelTransformEffect::*list) {
  return [list](VorelTransformEffect& player, const json& value, Engine::TemplateContext& context,
                const std::string& where) {
    if (!value.is_array()) throw std::invalid_argument("a list of steps is expected");
    auto& steps = player.*list;
    // Reading replaces earlier steps instead of adding to them.
    steps.clear();
    for (size_t i = 0; i < value.size(); ++i) {
      // The step is shared from the start because DeferRef needs a weak_ptr to it.
      auto step = std::make_shared<Step>();
      try {
        ReadStep(step, value[i], context, where);
      } catch (const std::exception& e) {
        // Gives, for example, "step 2 (Move Effect Item): unknown step value 'm_time'". The index
        // counts from 0, and the name is the kind's default until a Name key has been read.
        throw std::invalid_argument("step " + std::to_string(i) + " (" + step->Name() + "): " + e.what());
      }
      steps.push_back(std::move(step));
    }
  };
}

}  // namespace

void RegisterEffectComponents() {
  auto& registry = Engine::ComponentRegistry::Instance();
  // The step lists use ValueInTemplate because their reader needs the template context to defer
  // object paths; Value passes only the component and the JSON.
  registry.Register<VorelTransformEffect>("VorelTransformEffect")
      .Field("EffectObj", &VorelTransformEffect::m_effectObj)
      .Field("PlayIsOnAwake", &VorelTransformEffect::m_playIsOnAwake)
      .Field("PlayIsOnEnable", &VorelTransformEffect::m_playIsOnEnable)
      .Field("InvertedByAutoPlay", &VorelTransformEffect::InvertedByAutoPlay)
      .Value("loop",
             [](VorelTransformEffect& p, const json& v) {
               p.loop = ReadEnum<LoopType>(v, std::array{"None", "Loop", "Ping_Pang"}, "loop");
             })
      .Value("effectElement", [](VorelTransformEffect& p, const json& v) { p.effectElement = ReadElements(v); })
      .Field("InvertedABEvent", &VorelTransformEffect::InvertedABEvent)
      .Field("ins_beforePlayingTheEffectEvent", &VorelTransformEffect::ins_beforePlayingTheEffectEvent)
      .Field("ins_afterPlayingTheEffectEvent", &VorelTransformEffect::ins_afterPlayingTheEffectEvent)
      .ValueInTemplate("m_scaleEffects", Steps(&VorelTransformEffect::m_scaleEffects))
      .ValueInTemplate("m_moveEffects", Steps(&VorelTransformEffect::m_moveEffects))
      .ValueInTemplate("m_rotationEffects", Steps(&VorelTransformEffect::m_rotationEffects))
      .ValueInTemplate("m_waitEffects", Steps(&VorelTransformEffect::m_waitEffects))
      .ValueInTemplate("m_colorEffects", Steps(&VorelTransformEffect::m_colorEffects));

  registry.Register<TypingEffect>("TypingEffect")
      .Field("text", &TypingEffect::text)
      .Field("dt", &TypingEffect::dt)
      .Field("showingTime", &TypingEffect::showingTime)
      .Field("target", &TypingEffect::target);
}
