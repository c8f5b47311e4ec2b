#pragma once

#include "framework/views/PopUpsOK.h"
#include "framework/views/PopUpsView.h"

#include <functional>
#include <string>

/// What the yes/no question box shows: a title, a message and the actions of its two buttons.
class PopUpsOKNOContent : public PopUpsOKContent {
 public:
  PopUpsOKNOContent() = default;
  PopUpsOKNOContent(std::string pop_Ups_Prompt_Text, std::string prompt_Text, std::function<void()> onClick_OK,
                    std::function<void()> onClick_NO)
      : PopUpsOKContent(std::move(pop_Ups_Prompt_Text), std::move(prompt_Text), std::move(onClick_OK)),
        onClick_NO(std::move(onClick_NO)) {}

  std::function<void()> onClick_NO;

  const std::function<void()>& OnClick_NO() const { return onClick_NO; }
  void OnClick_NO(std::function<void()> value) { onClick_NO = std::move(value); }
};

/// The two-button question box. Its buttons run the actions of the content it was last shown
/// with.
class PopUpsOKNO : public PopUpsView {
 public:
  const std::function<void()>& OnClick_NO() const { return onClick_NO_; }
  void OnClick_NO(std::function<void()> value) { onClick_NO_ = std::move(value); }

  /// Runs the current NO action, if there is one.
  void Active_NO() { Run(onClick_NO_); }

  /// Fades in showing the content (a PopUpsOKNOContent; anything else is refused with an
  /// std::invalid_argument before the view changes).
  void Display(ContentPtr content) override;

  /// The NO button; by default the second button of the view.
  Engine::Ref<Engine::Button> button_No;

 protected:
  void StartUp() override;

 private:
  std::function<void()> onClick_NO_;
};
