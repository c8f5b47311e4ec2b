#include "engine/ui/Button.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != 0 || !IsActiveAndEnabled() || !IsInteractable()) return;
  eventData.Use();
  onClick.InvokeAs(Name(), "onClick");
}

}  // namespace Engine
