#include "framework/views/ViewComponents.h"

#include "engine/core/Template.h"
#include "framework/bind/Reflection.h"
#include "framework/debugconsole/DebugConsolePanel.h"
#include "framework/effects/EffectComponents.h"
#include "framework/util/Strings.h"
#include "framework/views/BGView.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/PopUpsOKNO.h"
#include "framework/views/WaitingBlockView.h"

namespace {

/// The fade times every fading view takes from its template.
template <class V>
void FadeValues(Engine::ComponentRegistry::Registration<V>& r) {
  r.Field("InTime", &FadeInOutUIView::InTime).Field("OutTime", &FadeInOutUIView::OutTime);
}

}  // namespace

void RegisterViewComponents() {
  // Texts in view templates name keys of the string tables.
  Vorel::Strings::InstallTextLookup();
  auto& registry = Engine::ComponentRegistry::Instance();
  registry.Register<BGView>("BGView");

  auto ok = registry.Register<PopUpsOK>("PopUpsOK");
  ok.Field("pop_Ups_Prompt_Text", &PopUpsOK::_pop_Ups_Prompt_Text)
      .Field("prompt_Text", &PopUpsOK::_prompt_Text)
      .Field("button_OK", &PopUpsOK::button_OK);
  FadeValues(ok);

  auto question = registry.Register<PopUpsOKNO>("PopUpsOKNO");
  question.Field("pop_Ups_Prompt_Text", &PopUpsOKNO::_pop_Ups_Prompt_Text)
      .Field("prompt_Text", &PopUpsOKNO::_prompt_Text)
      .Field("button_OK", &PopUpsOKNO::button_OK)
      .Field("button_No", &PopUpsOKNO::button_No);
  FadeValues(question);

  registry.Register<WaitingBlockView>("WaitingBlockView");
  // The testers' console lies over every view.
  Vorel::DebugConsole::RegisterDebugConsoleComponents();
  // View templates animate their panels with the effect players.
  RegisterEffectComponents();

  // Views are bound to the binder by their own type; registering them lets a request for a
  // base type (UIView, FadeInOutUIView) find them too.
  Vorel::Bind::Reflection::Register<BGView>();
  Vorel::Bind::Reflection::Register<PopUpsOK>();
  Vorel::Bind::Reflection::Register<PopUpsOKNO>();
  Vorel::Bind::Reflection::Register<WaitingBlockView>();
}
