#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

#include <vector>

namespace Engine {

class ToggleGroup;

/// An on/off switch flipped by a click. Its `graphic` (a check mark) shows while it is on. In a
/// group, turning one on turns the others off.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;
  /// The group this toggle belongs to (joined while the toggle is enabled; use SetGroup to move
  /// an enabled toggle).
  Ref<ToggleGroup> group;
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  /// Sets the state and notifies the listeners if it changed. A group that may not be left
  /// with nothing on keeps its last toggle on.
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  void SetGroup(ToggleGroup* newGroup);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UpdateGraphic();
  /// Joins `group` if it changed since the toggle last joined one.
  void SyncGroup();

  bool isOn_ = false;
  Ref<ToggleGroup> joined_;
};

/// Toggles of which at most one is on (exactly one unless `allowSwitchOff`).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  /// Turns every other toggle of the group off (notifying them).
  void NotifyToggleOn(Toggle* toggle, bool notify = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);

  /// Leaves exactly one toggle on unless switching off is allowed.
  void EnsureValidState();
  void Start() override { EnsureValidState(); }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace Engine
