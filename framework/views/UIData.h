#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/singleton/ClassSingleton.h"

#include <fmt/format.h>

#include <functional>
#include <string>
#include <type_traits>

/// Small helpers the views use to wire and fill their controls.
namespace Tool::UIData {

/// A button handler.
using ButOnClick = std::function<void()>;

/// Wiring of a view's controls into its fields.
class InitializationUIData : public ClassSingleton<InitializationUIData> {
 public:
  /// Stores `text` into the field `text_Nil` (a Text* or a Ref<Text>) and writes `val` into it.
  template <class Field, class Value>
  void UIText(Field& text_Nil, Engine::Text* text, const Value& val) {
    text_Nil = text;
    if (text) text->text = fmt::format("{}", val);
  }
  /// Stores `but` into the field `but_Nil` and adds `onclick` to its click listeners.
  template <class Field>
  void UIButton(Field& but_Nil, Engine::Button* but, ButOnClick onclick) {
    but_Nil = but;
    if (but && onclick) but->onClick.AddListener(std::move(onclick));
  }
};

/// Filling controls with values and pictures. Each operation reports a failure as false.
class UIInteractionData : public ClassSingleton<UIInteractionData> {
 public:
  /// Writes `val` as text into `text`; false when there is no control.
  template <class Value>
  bool ValueTypeToText(const Value& val, Engine::Text* text) {
    if (!text) return false;
    try {
      text->text = fmt::format("{}", val);
    } catch (const std::exception&) {
      return false;
    }
    return true;
  }
  /// Shows the picture resource at `path` on `image`, or no picture when `path` is not one
  /// (false then, and when there is no image).
  bool ChangeImageLocal(const std::string& path, Engine::Image* image);
  /// Starts downloading `url` onto `image`; a failed download changes nothing. True once started.
  bool ChangeImageInternet(const std::string& url, Engine::Image* image);
  /// Sets `slider` to now_Num / max_num and `text` to "now_Num/max_num". False, changing
  /// nothing, when a control is missing or max_num is 0.
  template <class Number>
  bool ChangeSliderAndText(Engine::Slider* slider, Engine::Text* text, Number now_Num, Number max_num) {
    static_assert(std::is_arithmetic_v<Number>, "a slider shows numbers");
    if (!slider || !text || max_num == Number{}) return false;
    slider->SetValue(static_cast<float>(now_Num) / static_cast<float>(max_num));
    text->text = fmt::format("{}/{}", now_Num, max_num);
    return true;
  }
  /// Kept for the views that call it; it does nothing.
  void ChangeImage(const std::string& str, Engine::Image* image);
};

}  // namespace Tool::UIData
