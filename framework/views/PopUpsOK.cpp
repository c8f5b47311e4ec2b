#include "framework/views/PopUpsOK.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/views/ViewControls.h"

#include <memory>
#include <stdexcept>
#include <utility>

void PopUpsOK::StartUp() {
  FadeInOutUIView::StartUp();
  if (!_pop_Ups_Prompt_Text) _pop_Ups_Prompt_Text = ViewControls::Nth<Engine::Text>(*GetGameObject(), 0);
  if (!_prompt_Text) _prompt_Text = ViewControls::Nth<Engine::Text>(*GetGameObject(), 1);
  if (!button_OK) button_OK = ViewControls::Nth<Engine::Button>(*GetGameObject(), 0);
}

void PopUpsOK::Pop_Ups_Prompt_Text(std::string value) {
  pop_Ups_Prompt_Text_ = std::move(value);
  if (auto* text = _pop_Ups_Prompt_Text.Get()) text->text = pop_Ups_Prompt_Text_;
}

void PopUpsOK::Prompt_Text(std::string value) {
  prompt_Text_ = std::move(value);
  if (auto* text = _prompt_Text.Get()) text->text = prompt_Text_;
}

void PopUpsOK::Active_OK() {
  // A copy: the action may show the pop-up again, replacing the action while it runs.
  const auto action = onClick_OK_;
  if (action) action();
}

void PopUpsOK::Display(ContentPtr content) {
  auto popUp = std::dynamic_pointer_cast<PopUpsOKContent>(content);
  if (!popUp) throw std::invalid_argument("PopUpsOK 需要 PopUpsOKContent 才能显示");
  FadeInOutUIView::Display(content);
  Pop_Ups_Prompt_Text(popUp->pop_Ups_Prompt_Text);
  Prompt_Text(popUp->prompt_Text);
  OnClick_OK(popUp->onClick_OK);
  if (auto* button = button_OK.Get()) {
    // Only the latest content's action may run: an earlier showing's handler must not linger.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([action = popUp->onClick_OK] {
      if (action) action();
    });
  }
}
