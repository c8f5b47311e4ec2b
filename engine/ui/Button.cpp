/*
 * Turns an accepted pointer click into Clicked() and then the onClick listeners.
 */
#include "engine/ui/Button.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData& eventData) {
  if (!AcceptsPointer(eventData)) return;
  eventData.Use();
  Clicked().Emit(*this);
  onClick.InvokeAs(Name(), "onClick");
}

}  // namespace Engine
