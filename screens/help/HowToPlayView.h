#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "framework/views/AbsContent.h"
#include "framework/views/FadeInOutUIView.h"

#include <map>
#include <string>

struct HowToPlayContent : AbsContent {};

/// The how-to-play card, reachable from the hall and the pause menu: rooms and visits, the
/// groups and the black, what ends a visit, the props, and the controls with small pictures.
/// Every text comes from the string table by key (`texts`: object path -> key).
class HowToPlayView : public FadeInOutUIView {
 public:
  /// Over the hall and over the pause menu alike.
  UIViewLayerModel Layer() const override { return UIViewLayerModel::HomePageUI; }
  uint32_t FrameHooks() const override { return 0; }

  std::map<std::string, std::string> texts;

  void Display(ContentPtr content) override;
  /// Opens the card over whatever is showing.
  static void Open();
  static void Close();

 protected:
  void StartUp() override;
};

/// Registers the card and its opener; the hall's and the pause menu's registrations both call it.
void RegisterHowToPlayComponents();

/// On a button: a press opens the how-to-play card; with `label`, the button's text says so.
class OpenHowToPlay : public Engine::Component {
 public:
  Engine::Ref<Engine::Text> label;
  void Start() override;
  uint32_t FrameHooks() const override { return 0; }
};
