#pragma once

#include "engine/core/Component.h"
#include "framework/views/AbsContent.h"
#include "framework/views/UIViewLayerModel.h"

/// Base of every screen and dialog. One object per view type lives under the UI root; it is
/// made from the template "View/<type name>" and shown and hidden through UIManager.
///
/// The start-up step runs once, when the view object is made (even while it is still hidden):
/// it binds the view's own concrete type to the view in the service binder, so injected fields
/// of that type receive the latest view, and points the view's canvas at the UI camera.
class UIView : public Engine::Component {
 public:
  /// The drawing layer; the view's canvas sorting order is this value.
  virtual UIViewLayerModel Layer() const = 0;

  /// Shows the view: activates it, then calls EnterAnimEnd.
  virtual void Display(ContentPtr content);
  /// Called when the view has finished appearing.
  virtual void EnterAnimEnd(ContentPtr content);
  /// Hides the view: deactivates it, then calls ExitAnimEnd.
  virtual void Disable(ContentPtr content);
  /// Called when the view has finished disappearing.
  virtual void ExitAnimEnd(ContentPtr content);

  /// Runs the start-up step unless it has run already (UIManager calls it when it makes the
  /// view; the engine's creation call comes later, when the view is first activated).
  void EnsureStartedUp();
  bool StartedUp() const { return startedUp_; }

  void Awake() override { EnsureStartedUp(); }
  void OnDestroy() override;

 protected:
  /// The start-up step; overrides call the base first.
  virtual void StartUp();

 private:
  bool startedUp_ = false;
};
