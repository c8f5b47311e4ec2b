/*
 * Keeps a text label in step with the slider on the same object: Start subscribes to the slider's
 * changes, then writes the label once so it is right before the first change.
 */
#include "match/SliderChangeValue.h"

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

void SliderChangeValue::Start() {
  if (auto* slider = GetComponent<Engine::Slider>()) {
    Engine::Ref<SliderChangeValue> self(this);
    slider->onValueChanged.AddListener([self](float) {
      if (self) self->ChangeValue();
    });
  }
  ChangeValue();
}

void SliderChangeValue::ChangeValue() {
  const auto* slider = GetComponent<Engine::Slider>();
  if (Engine::Text* label = nums.Get(); label && slider) label->text = fmt::format("{:.2f}", slider->Value());
}
