/*
 * Finds a screen's controls by path and fills them in: a missing label is passed over in silence,
 * a missing button is logged. RollingCount keeps the number on display apart from the one it is
 * heading for, so a new value given in mid-roll starts from the number then shown.
 */
#include "screens/common/ScreenParts.h"

#include "data/GamePropModel.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/Strings.h"

#include <cmath>
#include <utility>

namespace ScreenParts {

Engine::Button* Wire(const Engine::Transform& root, std::string_view path, std::function<void()> onClick,
                     std::string_view owner) {
  auto* button = At<Engine::Button>(&root, path);
  if (!button) {
    Engine::Log().error("{}: no button at '{}'", owner, path);
    return nullptr;
  }
  // Clearing first lets a screen wire the same button again without one click running two
  // handlers.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(onClick));
  return button;
}

void Unlisten(Reg::AppEventType type, const Reg::Callback& callback) {
  if (Reg::EventDistribute::instance().MapsCalls().contains(type)) Reg::EventDistribute::RemoveLister(type, callback);
}

void SetText(const Engine::Transform& root, std::string_view path, const std::string& text) {
  if (auto* label = At<Engine::Text>(&root, path)) label->text = text;
}

void SetKey(const Engine::Transform& root, std::string_view path, std::string_view key) {
  Vorel::Strings::Show(At<Engine::Text>(&root, path), key);
}

std::string TableText(std::string_view key, const std::string& fallback) {
  // The string table answers an unknown key with the key itself.
  const std::string& text = Vorel::Strings::Get(key);
  return text == key ? fallback : text;
}

std::string PropName(const GamePropModel& prop) {
  // With no entry for prop 7 the table hands back "prop.name.7" itself, and displayName is used.
  return TableText("prop.name." + std::to_string(prop.id), prop.displayName);
}

void RollingCount::Show(Engine::Text* text, int64_t value, Format format, float seconds) {
  if (!format) format = [](int64_t v) { return std::to_string(v); };
  // Leaving before target_ is set means the first call that does have a label still shows its
  // value at once.
  if (!text) return;
  tween_.Kill();
  const bool first = !target_;
  target_ = value;
  if (first || seconds <= 0.0f) {
    shown_ = static_cast<double>(value);
    text->text = format(value);
    return;
  }
  // The label is looked up again at each step because it may be destroyed during the roll; the
  // bare `this` holds because the destructor kills the tween.
  Engine::Ref<Engine::Text> label(text);
  tween_ = Engine::Tweens::To([this] { return static_cast<float>(shown_); },
                              [this, label, format](float v) {
                                shown_ = v;
                                if (auto* t = label.Get()) t->text = format(std::llround(v));
                              },
                              static_cast<float>(value), seconds);
  // The roll runs in floats, which are exact for whole numbers only up to 16,777,216, so the end
  // writes the integer itself.
  tween_.OnComplete([this, label, format, value] {
    shown_ = static_cast<double>(value);
    if (auto* t = label.Get()) t->text = format(value);
  });
}

}  // namespace ScreenParts
