/*
 * Looks up the pop-ups' shared controls at start-up, copies title and message into them, and runs
 * the button actions.
 */
#include "framework/views/PopUpsView.h"

#include "framework/views/ViewControls.h"

#include <utility>

void PopUpsView::StartUp() {
  FadeInOutUIView::StartUp();
  if (!_pop_Ups_Prompt_Text) _pop_Ups_Prompt_Text = ViewControls::Nth<Engine::Text>(*GetGameObject(), 0);
  if (!_prompt_Text) _prompt_Text = ViewControls::Nth<Engine::Text>(*GetGameObject(), 1);
  if (!button_OK) button_OK = ViewControls::Nth<Engine::Button>(*GetGameObject(), 0);
}

void PopUpsView::Pop_Ups_Prompt_Text(std::string value) {
  pop_Ups_Prompt_Text_ = std::move(value);
  // Without a control the text is only stored; a control found later is not filled from it.
  if (auto* text = _pop_Ups_Prompt_Text.Get()) text->text = pop_Ups_Prompt_Text_;
}

void PopUpsView::Prompt_Text(std::string value) {
  prompt_Text_ = std::move(value);
  if (auto* text = _prompt_Text.Get()) text->text = prompt_Text_;
}

void PopUpsView::Run(const std::function<void()>& action) {
  // The copy keeps the action's captured state alive until the call returns.
  const auto copy = action;
  if (copy) copy();
}
