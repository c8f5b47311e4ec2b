#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/views/FadeInOutUIView.h"

#include <functional>
#include <string>

/// What the two standard pop-ups share: a fading view on the pop-up layer with a title, a
/// message and an OK button. It never hides itself: the callers' actions do.
class PopUpsView : public FadeInOutUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::PoPUpsOk; }
  uint32_t FrameHooks() const override { return 0; }

  /// The title; setting it also writes the title's text control.
  const std::string& Pop_Ups_Prompt_Text() const { return pop_Ups_Prompt_Text_; }
  void Pop_Ups_Prompt_Text(std::string value);
  /// The message; setting it also writes the message's text control.
  const std::string& Prompt_Text() const { return prompt_Text_; }
  void Prompt_Text(std::string value);
  const std::function<void()>& OnClick_OK() const { return onClick_OK_; }
  void OnClick_OK(std::function<void()> value) { onClick_OK_ = std::move(value); }

  /// Runs the OK action, if there is one.
  void Active_OK() { Run(onClick_OK_); }

  /// The title, the message and the OK button; a template may name them, otherwise they are the
  /// first and second text controls and the first button of the view.
  Engine::Ref<Engine::Text> _pop_Ups_Prompt_Text;
  Engine::Ref<Engine::Text> _prompt_Text;
  Engine::Ref<Engine::Button> button_OK;

 protected:
  void StartUp() override;
  /// Runs a copy of `action`: the action may show the pop-up again, replacing it while it runs.
  static void Run(const std::function<void()>& action);

 private:
  std::string pop_Ups_Prompt_Text_;
  std::string prompt_Text_;
  std::function<void()> onClick_OK_;
};
