/*
 * Labels the button of its own object and makes a press replace the hall with the quick match.
 */
#include "screens/hall/QuickMatchButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/util/Strings.h"
#include "framework/views/UIManager.h"
#include "match/SelectEightGameType.h"
#include "screens/hall/HallUIView.h"

void QuickMatchButton::Awake() {
  // The label is optional: without the child or its Text the button still works.
  if (Engine::Transform* label = GetTransform().Find("Text")) {
    if (auto* text = label->GetGameObject().GetComponent<Engine::Text>()) Vorel::Strings::Show(text, "hall.quickMatch");
  }
  auto* button = GetComponent<Engine::Button>();
  if (!button) {
    Engine::Log().warn("{}: QuickMatchButton without a Button does nothing", Name());
    return;
  }
  // The hall lies above the quick match's layers: it steps aside while the cards are shown.
  button->onClick.AddListener([] {
    UIManager& ui = *UIManager::GetInstance();
    // Tested first, so a press also works when the hall is not the view on display.
    if (ui.FindDisplayUIView<HallUIView>()) ui.Disable<HallUIView>();
    ui.Display<ChoiseModel>(std::make_shared<ChoiseModelContent>());
  });
}
