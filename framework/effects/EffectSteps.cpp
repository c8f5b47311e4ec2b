/*
 * Turns a progress value into a change of the target's transform or colour. Each Apply here looks
 * up the target afresh and does nothing when it is null. Except for a move along a path, it then
 * lets Blend mix the start and end values, passing the current value too, so that components Blend
 * does not control stay as they are.
 */
#include "framework/effects/EffectSteps.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BoxRenderer.h"
#include "engine/render/DiscRenderer.h"
#include "engine/render/SphereRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/effects/VorelTransformEffect.h"

#include <cmath>

namespace {

Engine::Transform* TransformOf(Engine::GameObject* object) { return object ? &object->GetTransform() : nullptr; }

/// The start and end of a transform step: its own values, or read from the reference objects.
template <class Read>
std::pair<glm::vec3, glm::vec3> Ends(const Effect& e, Read read) {
  // Each end falls back on its own: if just ins_EndTran is missing, the start is read from the
  // reference object and the end is EndVec.
  if (e.vecType == VecType::Tran) {
    Engine::Transform* a = TransformOf(e.ins_StartTran.Get());
    Engine::Transform* b = TransformOf(e.ins_EndTran.Get());
    return {a ? read(*a) : e.StartVec, b ? read(*b) : e.EndVec};
  }
  return {e.StartVec, e.EndVec};
}

}  // namespace

void MoveEffect::Begin() {
  // Backwards, the run starts from the pose a forwards run ends at.
  if (inverted_) Apply(1.0f);
}

void MoveEffect::Apply(float p) {
  Engine::Transform* t = TransformOf(Target());
  if (!t) return;
  // The path is sampled at p itself, without the component curves or control flags. An empty path
  // falls through to the two cases below.
  if (animCuveType == AnimCuveType::BezierCurve && !bezierSpline.Empty()) {
    t->SetPosition(bezierSpline.Evaluate(p));
  } else if (vecType == VecType::Tran) {
    // Reference objects are places in the world: the target goes exactly there.
    const auto [start, end] = Ends(*this, [](const Engine::Transform& r) { return r.Position(); });
    t->SetPosition(Blend<3>(start, end, t->Position(), p));
  } else {
    t->SetLocalPosition(Blend<3>(StartVec, EndVec, t->LocalPosition(), p));
  }
}

void RotationEffect::Apply(float p) {
  Engine::Transform* t = TransformOf(Target());
  if (!t) return;
  auto [start, end] = Ends(*this, [](const Engine::Transform& r) { return r.LocalEulerAngles(); });
  // fmod keeps the sign and only drops whole turns: from 10 to 380 the difference 370 becomes 10
  // and the end 20. From 350 to 10 it stays -340, so the shorter way round is not chosen.
  if (optimalRotation) end = start + glm::vec3(std::fmod(end.x - start.x, 360.0f), std::fmod(end.y - start.y, 360.0f),
                                               std::fmod(end.z - start.z, 360.0f));
  t->SetLocalEulerAngles(Blend<3>(start, end, t->LocalEulerAngles(), p));
}

void ScaleEffect::Apply(float p) {
  Engine::Transform* t = TransformOf(Target());
  if (!t) return;
  const auto [start, end] = Ends(*this, [](const Engine::Transform& r) { return r.LocalScale(); });
  t->SetLocalScale(Blend<3>(start, end, t->LocalScale(), p));
}

// The pointer leads into a live component, so callers fetch it anew for each use instead of
// storing it. For MeshMat the first one found of box, sphere and disc wins.
glm::vec4* ColorEffect::ColorOf() const {
  Engine::GameObject* target = Target();
  if (!target) return nullptr;
  switch (m_effectObjType) {
    case ObjType::Graphic:
      if (auto* g = target->GetComponent<Engine::Graphic>()) return &g->color;
      return nullptr;
    case ObjType::TextMesh:
      if (auto* text = target->GetComponent<Engine::Text>()) return &text->color;
      return nullptr;
    case ObjType::SpriteRenderer:
      if (auto* sprite = target->GetComponent<Engine::SpriteRenderer>()) return &sprite->color;
      return nullptr;
    case ObjType::MeshMat:
      if (auto* box = target->GetComponent<Engine::BoxRenderer>()) return &box->color;
      if (auto* sphere = target->GetComponent<Engine::SphereRenderer>()) return &sphere->color;
      if (auto* disc = target->GetComponent<Engine::DiscRenderer>()) return &disc->color;
      return nullptr;
    case ObjType::Shadow:
      return nullptr;
  }
  return nullptr;
}

bool ColorEffect::CanRun() const { return ColorOf() != nullptr; }

void ColorEffect::Apply(float p) {
  // Checked again although Run asked CanRun, because the target or its component can disappear
  // between frames.
  if (glm::vec4* color = ColorOf()) *color = Blend<4>(StartColor, EndColor, *color, p);
}
