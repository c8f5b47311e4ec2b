#include "screens/ScreenComponents.h"

#include "engine/core/Template.h"
#include "screens/login/LoginViewUI.h"

void RegisterScreenComponents() {
  auto& registry = Engine::ComponentRegistry::Instance();
  registry.Register<LoginViewUI>("LoginViewUI")
      .Field("userName", &LoginViewUI::_userName)
      .Field("touristBtn", &LoginViewUI::_touristBtn)
      .Field("InTime", &FadeInOutUIView::InTime)
      .Field("OutTime", &FadeInOutUIView::OutTime);
}
