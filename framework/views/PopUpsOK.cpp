#include "framework/views/PopUpsOK.h"

#include <memory>
#include <stdexcept>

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
    button->onClick.AddListener([action = popUp->onClick_OK] { Run(action); });
  }
}
