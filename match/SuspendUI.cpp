/*
 * Runs the pause menu's buttons and the scaling of its card, while the fade comes from
 * FadeInOutUIView. StartUp hooks the buttons to their handlers, OnEnable resets the card and the
 * exit button, and Display and Disable then scale the card from the size it has at that moment.
 * Closing and opening the settings go through UIManager, leaving goes through MatchManager, and
 * the first two also set the static BasePlayer::EnableInput.
 */
#include "match/SuspendUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/tween/Tweens.h"
#include "framework/scenes/SceneController.h"
#include "framework/util/Strings.h"
#include "framework/views/UIManager.h"
#include "match/MatchManager.h"
#include "pool/BasePlayer.h"
#include "screens/settings/SettingViewUI.h"

#include <memory>

#include <glm/glm.hpp>

using BallPoolCore::Pool::BasePlayer;

void SuspendUI::StartUp() {
  FadeInOutUIView::StartUp();
  // The listeners capture a Ref and look it up at the press, so a press after the menu is gone
  // does nothing.
  Engine::Ref<SuspendUI> self(this);
  const auto wire = [self](Engine::Button* button, void (SuspendUI::*handler)()) {
    if (!button) return;
    button->onClick.AddListener([self, handler] {
      if (SuspendUI* menu = self.Get()) (menu->*handler)();
    });
  };
  wire(closeBtn.Get(), &SuspendUI::AddCloseBtn);
  wire(continueBtn.Get(), &SuspendUI::AddContinueListener);
  wire(settingBtn.Get(), &SuspendUI::AddSettingListener);
  wire(ExitBtn.Get(), &SuspendUI::AddExitGameListener);
  if (Engine::Button* setting = settingBtn.Get()) {
    if (Engine::Transform* label = setting->GetTransform().Find("Text")) {
      if (auto* text = label->GetGameObject().GetComponent<Engine::Text>()) Vorel::Strings::Show(text, "pause.settings");
    }
  }
}

void SuspendUI::OnEnable() {
  // From scale zero, the tween started in Display grows the card out of nothing.
  if (Engine::GameObject* body = panelBody.Get()) body->GetTransform().SetLocalScale(glm::vec3(0.0f));
  if (Engine::Button* exit = ExitBtn.Get()) exit->interactable = true;
}

void SuspendUI::ScalePanel(float to) {
  Engine::GameObject* body = panelBody.Get();
  if (!body) return;
  // A close during the opening would otherwise leave two tweens pulling the same scale, one to 1
  // and one to 0.
  panelScale_.Kill();
  // On unscaled time: the menu holds the table still (TablePause) but moves itself.
  panelScale_ = Engine::Tweens::Scale(body->GetTransform(), glm::vec3(to), 0.3f).SetUpdate(true);
}

void SuspendUI::Display(ContentPtr content) {
  FadeInOutUIView::Display(std::move(content));
  ScalePanel(1.0f);
}

void SuspendUI::Disable(ContentPtr content) {
  FadeInOutUIView::Disable(std::move(content));
  ScalePanel(0.0f);
}

void SuspendUI::AddCloseBtn() {
  UIManager::GetInstance()->Disable<SuspendUI>();
  BasePlayer::EnableInput = true;
}

void SuspendUI::AddContinueListener() { AddCloseBtn(); }

void SuspendUI::AddSettingListener() {
  // The table stays without input until the settings are closed.
  BasePlayer::EnableInput = false;
  UIManager::GetInstance()->Display<SettingViewUI>(std::make_shared<SettingContent>());
}

void SuspendUI::AddExitGameListener() {
  // Disabled before the call, so a second press can't ask to leave again; OnEnable arms the button
  // for the next opening.
  if (Engine::Button* exit = ExitBtn.Get()) exit->interactable = false;
  // The room goes up first; the hall comes once the upload is answered.
  MatchManager::GetInstance()->ExitToHall();
}
