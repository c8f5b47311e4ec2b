#include "framework/views/PopUpsOKNO.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/views/ViewControls.h"

#include <memory>
#include <stdexcept>
#include <utility>

void PopUpsOKNO::StartUp() {
  FadeInOutUIView::StartUp();
  if (!_pop_Ups_Prompt_Text) _pop_Ups_Prompt_Text = ViewControls::Nth<Engine::Text>(*GetGameObject(), 0);
  if (!_prompt_Text) _prompt_Text = ViewControls::Nth<Engine::Text>(*GetGameObject(), 1);
  if (!button_OK) button_OK = ViewControls::Nth<Engine::Button>(*GetGameObject(), 0);
  if (!button_No) button_No = ViewControls::Nth<Engine::Button>(*GetGameObject(), 1);
  // The handlers read the current actions, so they are added once for the view's life.
  Engine::Ref<PopUpsOKNO> self(this);
  if (auto* ok = button_OK.Get()) ok->onClick.AddListener([self] {
      if (auto* view = self.Get()) view->Active_OK();
    });
  if (auto* no = button_No.Get()) no->onClick.AddListener([self] {
      if (auto* view = self.Get()) view->Active_NO();
    });
}

void PopUpsOKNO::Pop_Ups_Prompt_Text(std::string value) {
  pop_Ups_Prompt_Text_ = std::move(value);
  if (auto* text = _pop_Ups_Prompt_Text.Get()) text->text = pop_Ups_Prompt_Text_;
}

void PopUpsOKNO::Prompt_Text(std::string value) {
  prompt_Text_ = std::move(value);
  if (auto* text = _prompt_Text.Get()) text->text = prompt_Text_;
}

void PopUpsOKNO::Active_OK() {
  // A copy: the action may show the pop-up again, replacing the action while it runs.
  const auto action = onClick_OK_;
  if (action) action();
}

void PopUpsOKNO::Active_NO() {
  // A copy: the action may show the pop-up again, replacing the action while it runs.
  const auto action = onClick_NO_;
  if (action) action();
}

void PopUpsOKNO::Display(ContentPtr content) {
  auto question = std::dynamic_pointer_cast<PopUpsOKNOContent>(content);
  if (!question) throw std::invalid_argument("PopUpsOKNO 需要 PopUpsOKNOContent 才能显示");
  FadeInOutUIView::Display(content);
  Pop_Ups_Prompt_Text(question->pop_Ups_Prompt_Text);
  Prompt_Text(question->prompt_Text);
  OnClick_OK(question->onClick_OK);
  OnClick_NO(question->onClick_NO);
}
