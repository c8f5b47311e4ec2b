#pragma once

#include "engine/core/Routine.h"
#include "engine/ui/Animation.h"
#include "framework/views/UIView.h"

#include <string>

/// A view that plays its "Display" clip when shown and its "Disable" clip when hidden, and calls
/// the hooks when the clip's length has passed.
class AnimUIView : public UIView {
 public:
  std::string displayAnimName = "Display";
  std::string disableAnimName = "Disable";

  /// Activates the view and plays the show clip; EnterAnimEnd follows after the clip's length.
  void Display(ContentPtr content) override;
  /// Nothing when the view is not active; otherwise plays the hide clip, then calls
  /// ExitAnimEnd and deactivates the view.
  void Disable(ContentPtr content) override;

  Engine::Animation* GetAnimation() const { return _animation.Get(); }

 protected:
  void StartUp() override;

  Engine::Ref<Engine::Animation> _animation;
  /// The pending end-of-clip routine, if any.
  Engine::RoutineHandle _waitForSeconds;

 private:
  /// Plays `clip` and returns its length (0 when the view has no such clip).
  float PlayClip(const std::string& clip);
};
