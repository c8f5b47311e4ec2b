#pragma once

#include "framework/views/AbsContent.h"
#include "framework/views/PopUpsView.h"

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

/// The one-button message box.
class PopUpsOK : public PopUpsView {
 public:
  /// Fades in showing the content (a PopUpsOKContent; anything else is refused with an
  /// std::invalid_argument before the view changes). The OK button then runs this content's
  /// action only.
  void Display(ContentPtr content) override;
};
