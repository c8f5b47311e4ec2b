/*
 * Wires a question box's two buttons once at start-up and, at each accepted showing, swaps the
 * texts and actions they use.
 */
#include "framework/views/PopUpsOKNO.h"

#include "framework/views/ViewControls.h"

#include <memory>
#include <stdexcept>

void PopUpsOKNO::StartUp() {
  PopUpsView::StartUp();
  // Nth counts from 0, so 1 is the second button; one the template named is kept.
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

void PopUpsOKNO::Display(ContentPtr content) {
  auto question = std::dynamic_pointer_cast<PopUpsOKNOContent>(content);
  if (!question) throw std::invalid_argument("PopUpsOKNO 需要 PopUpsOKNOContent 才能显示");
  // Runs the start-up if it is still due, so the text controls are looked up before the setters
  // below write to them.
  FadeInOutUIView::Display(content);
  Pop_Ups_Prompt_Text(question->pop_Ups_Prompt_Text);
  Prompt_Text(question->prompt_Text);
  OnClick_OK(question->onClick_OK);
  OnClick_NO(question->onClick_NO);
}
