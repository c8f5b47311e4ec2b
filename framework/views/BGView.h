#pragma once

#include "framework/views/AbsContent.h"
#include "framework/views/UIView.h"

/// What the background view is shown with (nothing yet).
class BGContent : public AbsContent {};

/// The plain background behind the menus, on the lowest layer.
class BGView : public UIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::BgUI; }
  uint32_t FrameHooks() const override { return 0; }
};
