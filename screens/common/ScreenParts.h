#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/events/AppEventType.h"
#include "framework/events/Callback.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class GamePropModel;

/// Small pieces the menu screens share: controls found by path, texts from the string table, and
/// counts that roll to their new value.
namespace ScreenParts {

/// The component C of the object at `path` under `root`, or null (no such object or component).
template <class C>
C* At(const Engine::Transform* root, std::string_view path) {
  Engine::Transform* found = root ? root->Find(path) : nullptr;
  return found ? found->GetGameObject().GetComponent<C>() : nullptr;
}

/// The object at `path` under `root`, or null.
inline Engine::GameObject* ObjectAt(const Engine::Transform& root, std::string_view path) {
  Engine::Transform* found = root.Find(path);
  return found ? &found->GetGameObject() : nullptr;
}

/// The button at `path` with `onClick` as its one listener; null (and a log line naming `owner`)
/// when the layout has no such button.
Engine::Button* Wire(const Engine::Transform& root, std::string_view path, std::function<void()> onClick,
                     std::string_view owner);

/// Removes a handler a screen added when it was enabled; when the bus has dropped that kind's list
/// meanwhile (RemoveAll) there is nothing left to remove.
void Unlisten(Reg::AppEventType type, const Reg::Callback& callback);

/// Writes `text` into the label at `path`, if there is one.
void SetText(const Engine::Transform& root, std::string_view path, const std::string& text);
/// Shows the string table's text of `key` in the label at `path`, if there is one, and again
/// after a change of language.
void SetKey(const Engine::Transform& root, std::string_view path, std::string_view key);

/// The text of a row of a table (a prop's name, a mission's title): the string table's entry for
/// `key` when it has one, else the table's own text.
std::string TableText(std::string_view key, const std::string& fallback);
/// A prop's name as a player reads it.
std::string PropName(const GamePropModel& prop);

/// A count shown in a label that rolls from the value it showed to the new one, so a change is
/// seen rather than jumped over. The first value is shown at once.
class RollingCount {
 public:
  using Format = std::function<std::string(int64_t)>;

  RollingCount() = default;
  RollingCount(const RollingCount&) = delete;
  RollingCount& operator=(const RollingCount&) = delete;
  ~RollingCount() { tween_.Kill(); }

  /// Shows `value` in `text` through `format` (plain digits without one), rolling over `seconds`.
  void Show(Engine::Text* text, int64_t value, Format format = {}, float seconds = 0.4f);
  /// The value the label is heading for (none before the first Show).
  std::optional<int64_t> Target() const { return target_; }

 private:
  Engine::Tween tween_;
  std::optional<int64_t> target_;
  double shown_ = 0.0;
};

}  // namespace ScreenParts
