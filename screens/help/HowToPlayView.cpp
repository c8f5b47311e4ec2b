/*
 * Shows a help card whose texts are filled from a path-to-key map, and gives other screens a
 * button that opens it. OpenHowToPlay's press goes through the view manager to Display, which
 * fills the texts before the base class shows the card; the card's own two buttons close it
 * through the manager again.
 */
#include "screens/help/HowToPlayView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/util/Strings.h"
#include "framework/views/UIManager.h"

#include <memory>

void HowToPlayView::StartUp() {
  FadeInOutUIView::StartUp();
  for (const char* path : {"Root/Card/Close", "Root/Card/OK"}) {
    Engine::Transform* part = GetTransform().Find(path);
    // Both buttons are optional: a path that is not in the card, or has no button on it, is
    // skipped without a message.
    auto* button = part ? part->GetGameObject().GetComponent<Engine::Button>() : nullptr;
    if (button) button->onClick.AddListener([] { Close(); });
  }
}

void HowToPlayView::Display(ContentPtr content) {
  // Run ahead of the base Display, so the one-time set-up is done before the card's objects are
  // looked up.
  EnsureStartedUp();
  // Looked up at every showing: the language may have changed since the last.
  for (const auto& [path, key] : texts) {
    Engine::Transform* part = GetTransform().Find(path);
    Engine::Text* text = part ? part->GetGameObject().GetComponent<Engine::Text>() : nullptr;
    // A bad path costs only its own text; the remaining entries are still filled.
    if (!text) {
      Engine::Log().warn("HowToPlayView: no text at '{}'", path);
      continue;
    }
    text->text = Vorel::Strings::Get(key);
  }
  FadeInOutUIView::Display(std::move(content));
}

void HowToPlayView::Open() { UIManager::GetInstance()->Display<HowToPlayView>(std::make_shared<HowToPlayContent>()); }

void HowToPlayView::Close() { UIManager::GetInstance()->Disable<HowToPlayView>(); }

void OpenHowToPlay::Start() {
  // Looked up once at Start, unlike the card's texts, so this label keeps its wording until
  // something else sets it.
  if (Engine::Text* text = label.Get()) text->text = Vorel::Strings::Get("help.button");
  if (auto* button = GetComponent<Engine::Button>()) button->onClick.AddListener([] { HowToPlayView::Open(); });
}

void RegisterHowToPlayComponents() {
  auto& registry = Engine::ComponentRegistry::Instance();
  registry.Register<HowToPlayView>("HowToPlayView")
      .Field("texts", &HowToPlayView::texts)
      .Field("InTime", &FadeInOutUIView::InTime)
      .Field("OutTime", &FadeInOutUIView::OutTime);
  registry.Register<OpenHowToPlay>("OpenHowToPlay").Field("label", &OpenHowToPlay::label);
}
