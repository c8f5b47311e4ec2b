#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/views/AbsContent.h"
#include "framework/views/FadeInOutUIView.h"

#include <functional>
#include <string>

/// What the yes/no question box shows: a title, a message and the actions of its two buttons.
class PopUpsOKNOContent : public AbsContent {
 public:
  PopUpsOKNOContent() = default;
  PopUpsOKNOContent(std::string pop_Ups_Prompt_Text, std::string prompt_Text, std::function<void()> onClick_OK,
                    std::function<void()> onClick_NO)
      : pop_Ups_Prompt_Text(std::move(pop_Ups_Prompt_Text)),
        prompt_Text(std::move(prompt_Text)),
        onClick_OK(std::move(onClick_OK)),
        onClick_NO(std::move(onClick_NO)) {}

  std::string pop_Ups_Prompt_Text;
  std::string prompt_Text;
  std::function<void()> onClick_OK;
  std::function<void()> onClick_NO;

  const std::string& Pop_Ups_Prompt_Text() const { return pop_Ups_Prompt_Text; }
  void Pop_Ups_Prompt_Text(std::string value) { pop_Ups_Prompt_Text = std::move(value); }
  const std::string& Prompt_Text() const { return prompt_Text; }
  void Prompt_Text(std::string value) { prompt_Text = std::move(value); }
  const std::function<void()>& OnClick_OK() const { return onClick_OK; }
  void OnClick_OK(std::function<void()> value) { onClick_OK = std::move(value); }
  const std::function<void()>& OnClick_NO() const { return onClick_NO; }
  void OnClick_NO(std::function<void()> value) { onClick_NO = std::move(value); }
};

/// The two-button question box. Its buttons run the actions of the content it was last shown
/// with; it never hides itself.
class PopUpsOKNO : public FadeInOutUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::PoPUpsOk; }

  const std::string& Pop_Ups_Prompt_Text() const { return pop_Ups_Prompt_Text_; }
  void Pop_Ups_Prompt_Text(std::string value);
  const std::string& Prompt_Text() const { return prompt_Text_; }
  void Prompt_Text(std::string value);
  const std::function<void()>& OnClick_OK() const { return onClick_OK_; }
  void OnClick_OK(std::function<void()> value) { onClick_OK_ = std::move(value); }
  const std::function<void()>& OnClick_NO() const { return onClick_NO_; }
  void OnClick_NO(std::function<void()> value) { onClick_NO_ = std::move(value); }

  /// Run the current OK / NO action, if there is one.
  void Active_OK();
  void Active_NO();

  /// Fades in showing the content (a PopUpsOKNOContent; anything else is refused with an
  /// std::invalid_argument before the view changes).
  void Display(ContentPtr content) override;

  /// Title, message and the two buttons; by default the first two text controls and the first
  /// (OK) and second (NO) buttons of the view.
  Engine::Ref<Engine::Text> _pop_Ups_Prompt_Text;
  Engine::Ref<Engine::Text> _prompt_Text;
  Engine::Ref<Engine::Button> button_OK;
  Engine::Ref<Engine::Button> button_No;

 protected:
  void StartUp() override;

 private:
  std::string pop_Ups_Prompt_Text_;
  std::string prompt_Text_;
  std::function<void()> onClick_OK_;
  std::function<void()> onClick_NO_;
};
