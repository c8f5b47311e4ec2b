#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace Engine {

/// Registers the UI component types (RectTransform, Canvas, CanvasGroup, RectMask2D, Image, Text,
/// EventSystem, Button, Toggle, ToggleGroup, Slider, Scrollbar, ScrollRect, InputField, the
/// layout groups, ContentSizeFitter, Animation) and their template values. Safe to call more
/// than once.
void RegisterUiComponents();

namespace UiJson {
/// A colour: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
glm::vec4 ParseColor(const nlohmann::json& j);
}  // namespace UiJson

}  // namespace Engine
