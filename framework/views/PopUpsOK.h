#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/views/AbsContent.h"
#include "framework/views/FadeInOutUIView.h"

#include <functional>
#include <string>

/// What the one-button message box shows: a title, a message and the action of its button.
class PopUpsOKContent : public AbsContent {
 public:
  PopUpsOKContent() = default;
  PopUpsOKContent(std::string pop_Ups_Prompt_Text, std::string Prompt_Text, std::function<void()> OnClick_OK)
      : pop_Ups_Prompt_Text(std::move(pop_Ups_Prompt_Text)),
        prompt_Text(std::move(Prompt_Text)),
        onClick_OK(std::move(OnClick_OK)) {}

  std::string pop_Ups_Prompt_Text;
  std::string prompt_Text;
  std::function<void()> onClick_OK;

  const std::string& Pop_Ups_Prompt_Text() const { return pop_Ups_Prompt_Text; }
  void Pop_Ups_Prompt_Text(std::string value) { pop_Ups_Prompt_Text = std::move(value); }
  const std::string& Prompt_Text() const { return prompt_Text; }
  void Prompt_Text(std::string value) { prompt_Text = std::move(value); }
  const std::function<void()>& OnClick_OK() const { return onClick_OK; }
  void OnClick_OK(std::function<void()> value) { onClick_OK = std::move(value); }
};

/// The one-button message box. It never hides itself: the OK action decides (callers' actions
/// hide it through UIManager).
class PopUpsOK : public FadeInOutUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::PoPUpsOk; }

  /// The title; setting it also writes the title's text control.
  const std::string& Pop_Ups_Prompt_Text() const { return pop_Ups_Prompt_Text_; }
  void Pop_Ups_Prompt_Text(std::string value);
  /// The message; setting it also writes the message's text control.
  const std::string& Prompt_Text() const { return prompt_Text_; }
  void Prompt_Text(std::string value);
  const std::function<void()>& OnClick_OK() const { return onClick_OK_; }
  void OnClick_OK(std::function<void()> value) { onClick_OK_ = std::move(value); }

  /// Runs the OK action, if there is one.
  void Active_OK();

  /// Fades in showing the content (a PopUpsOKContent; anything else is refused with an
  /// std::invalid_argument before the view changes). The OK button then runs this content's
  /// action only.
  void Display(ContentPtr content) override;

  /// The title, the message and the OK button; a template may name them, otherwise they are the
  /// first and second text controls and the first button of the view.
  Engine::Ref<Engine::Text> _pop_Ups_Prompt_Text;
  Engine::Ref<Engine::Text> _prompt_Text;
  Engine::Ref<Engine::Button> button_OK;

 protected:
  void StartUp() override;

 private:
  std::string pop_Ups_Prompt_Text_;
  std::string prompt_Text_;
  std::function<void()> onClick_OK_;
};
