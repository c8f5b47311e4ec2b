/*
 * Combines the enabled groups on an object and its ancestors: alphas multiply, so 0.5 under 0.5
 * gives 0.25, while a single non-interactable group is enough to refuse input.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace Engine {

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  float a = 1.0f;
  for (const GameObject* o = &object; o; o = o->Parent()) {
    for (auto* g : o->GetComponents<CanvasGroup>()) {
      if (g->Enabled()) a *= g->alpha;
    }
  }
  return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->Parent()) {
    for (auto* g : o->GetComponents<CanvasGroup>()) {
      if (g->Enabled() && !g->interactable) return false;
    }
  }
  return true;
}

}  // namespace Engine
