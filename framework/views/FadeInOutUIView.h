#pragma once

#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/views/UIView.h"

/// A view that fades its canvas group in when shown and out when hidden.
class FadeInOutUIView : public UIView {
 public:
  /// Seconds of the fade in and of the fade out.
  float InTime = 0.3f;
  float OutTime = 0.3f;

  /// Activates the view and fades it from transparent to opaque, then calls EnterAnimEnd.
  void Display(ContentPtr content) override;
  /// Fades the view out, then calls ExitAnimEnd and deactivates it.
  void Disable(ContentPtr content) override;

  Engine::CanvasGroup* GetCanvasGroup() const { return _canvasGroup.Get(); }

 protected:
  void StartUp() override;

  Engine::Ref<Engine::CanvasGroup> _canvasGroup;

 private:
  /// Starts a fade to `alpha`; a fade still running is stopped first, so a hide that is
  /// overtaken by a new show does not deactivate the view afterwards.
  Engine::Tween& Fade(float from, float to, float seconds);

  Engine::Tween fade_;
};
