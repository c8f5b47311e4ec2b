/*
 * Runs the two settings dialogs, one over a game and one in the hall, which share their scaling
 * through ScaleTo and their switches through SettingToggles. StartUp writes the labels and wires
 * toggles and buttons; Display then grows the card and Disable shrinks it. The in-game dialog
 * reads the store in OnEnable, the hall's in StartUp and at each Display. Their Close methods
 * differ in one point: only the in-game one touches the table's input.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "framework/views/UIManager.h"
#include "pool/BasePlayer.h"
#include "screens/common/ScreenParts.h"
#include "screens/settings/SettingLocalViewUI.h"
#include "screens/settings/SettingViewUI.h"

#include <glm/glm.hpp>

using ScreenParts::At;

namespace {

constexpr float kScaleTime = 0.3f;

/// Scales the dialog's card. The dim under the card's middle is needed only while the card does
/// not cover it (the card is opaque): shown for the scaling, hidden once the card is full size.
Engine::Tween ScaleTo(Engine::Transform& view, Engine::GameObject* body, float to, bool overshoot) {
  Engine::Transform* under = view.Find("Mask/Under");
  if (under) under->GetGameObject().SetActive(true);
  // Without a card there is nothing to scale; the caller gets an empty tween and the dim stays on.
  if (!body) return {};
  // On unscaled time: over a game the pause menu holds the table still (TablePause), not the dialog.
  Engine::Tween tween = Engine::Tweens::Scale(body->GetTransform(), glm::vec3(to), kScaleTime).SetUpdate(true);
  if (overshoot) tween.SetEase(Engine::Ease::OutBack);
  // Growing to 1 hides the dim at the end. Shrinking to 0 adds no handler, so the dim stays on
  // behind the vanishing card.
  if (under && to >= 1.0f) {
    Engine::Ref<Engine::GameObject> dim(&under->GetGameObject());
    tween.OnComplete([dim] {
      if (Engine::GameObject* d = dim.Get()) d->SetActive(false);
    });
  }
  return tween;
}

}  // namespace

// ---- in a game ----

void SettingViewUI::StartUp() {
  FadeInOutUIView::StartUp();
  if (Engine::GameObject* body = panelBody.Get()) WriteSettingLabels(body->GetTransform());
  // Toggles() returns a temporary, which is enough here: the listeners are added to the toggles
  // themselves and do not point back to the struct.
  Toggles().Wire();
  Engine::Ref<SettingViewUI> me(this);
  for (Engine::Button* button : {closeBtn.Get(), doneBtn.Get()}) {
    if (!button) continue;
    button->onClick.AddListener([me] {
      if (SettingViewUI* view = me.Get()) view->Close();
    });
  }
}

SettingToggles SettingViewUI::Toggles() const { return {_music, _sound, _sensitity, _Shadow, _english, _chinese}; }

void SettingViewUI::OnEnable() {
  isShow = true;
  // The card starts from nothing, for ScaleBody(1.0f) to grow it.
  if (Engine::GameObject* body = panelBody.Get()) body->GetTransform().SetLocalScale(glm::vec3(0.0f));
  Toggles().Read();
}

void SettingViewUI::OnDisable() { isShow = false; }

void SettingViewUI::ScaleBody(float to) {
  // Closing within 0.3 seconds of opening would otherwise leave two tweens pulling the same scale
  // in opposite directions.
  bodyScale_.Kill();
  // Only the growing overshoots: OutBack runs a little past full size and settles back.
  bodyScale_ = ScaleTo(GetTransform(), panelBody.Get(), to, to > 0.0f);
}

void SettingViewUI::Display(ContentPtr content) {
  FadeInOutUIView::Display(std::move(content));
  ScaleBody(1.0f);
}

void SettingViewUI::Disable(ContentPtr content) {
  FadeInOutUIView::Disable(std::move(content));
  ScaleBody(0.0f);
}

void SettingViewUI::Close() {
  UIManager::GetInstance()->Disable<SettingViewUI>();
  // EnableInput is shared by all players and is set to true outright, whatever it was before the
  // dialog opened.
  BallPoolCore::Pool::BasePlayer::EnableInput = true;
}

// ---- in the hall ----

void SettingLocalViewUI::StartUp() {
  FadeInOutUIView::StartUp();
  const Engine::Transform& self = GetTransform();
  // References that are already set win; only the empty ones are searched for by path.
  if (!_root) {
    if (Engine::Transform* root = self.Find("Root")) _root = &root->GetGameObject();
  }
  if (!_closeBtn) _closeBtn = At<Engine::Button>(&self, "Root/TopPanel/Close");
  if (!_doneBtn) _doneBtn = At<Engine::Button>(&self, "Root/Done");
  if (!_musicToggle) _musicToggle = At<Engine::Toggle>(&self, "Root/buttomPanel/MusicToggle/Switch");
  if (!_soundToggle) _soundToggle = At<Engine::Toggle>(&self, "Root/buttomPanel/SoundToggle/Switch");
  if (!_cueSensitivity) _cueSensitivity = At<Engine::Toggle>(&self, "Root/buttomPanel/CueSensitityToggle/Switch");
  if (!_shadowToggle) _shadowToggle = At<Engine::Toggle>(&self, "Root/buttomPanel/ShodowToggle/Switch");
  if (!_englishToggle) _englishToggle = At<Engine::Toggle>(&self, "Root/buttomPanel/LanguageToggle/Choice/English");
  if (!_chineseToggle) _chineseToggle = At<Engine::Toggle>(&self, "Root/buttomPanel/LanguageToggle/Choice/Chinese");
  // A missing control is logged and the dialog carries on, since the wiring and reading skip empty
  // toggles.
  if (!_root || !_musicToggle || !_soundToggle || !_cueSensitivity || !_shadowToggle || !_englishToggle ||
      !_chineseToggle) {
    Engine::Log().error("SettingLocalViewUI: a control of the settings is missing");
  }
  if (Engine::GameObject* root = _root.Get()) {
    WriteSettingLabels(root->GetTransform());
    // Needed for the first opening only; later ones start from the zero that ScaleRoot(0.0f) left
    // behind.
    root->GetTransform().SetLocalScale(glm::vec3(0.0f));
  }
  Toggles().Wire();
  Toggles().Read();
  Engine::Ref<SettingLocalViewUI> me(this);
  for (Engine::Button* button : {_closeBtn.Get(), _doneBtn.Get()}) {
    if (!button) continue;
    button->onClick.AddListener([me] {
      if (SettingLocalViewUI* view = me.Get()) view->Close();
    });
  }
}

SettingToggles SettingLocalViewUI::Toggles() const {
  return {_musicToggle, _soundToggle, _cueSensitivity, _shadowToggle, _englishToggle, _chineseToggle};
}

void SettingLocalViewUI::ScaleRoot(float to) {
  rootScale_.Kill();
  rootScale_ = ScaleTo(GetTransform(), _root.Get(), to, to > 0.0f);
}

void SettingLocalViewUI::Display(ContentPtr content) {
  // What the other dialog (or anything else) stored since the last opening shows as it is now.
  Toggles().Read();
  FadeInOutUIView::Display(std::move(content));
  ScaleRoot(1.0f);
}

void SettingLocalViewUI::Disable(ContentPtr content) {
  FadeInOutUIView::Disable(std::move(content));
  ScaleRoot(0.0f);
}

void SettingLocalViewUI::Close() { UIManager::GetInstance()->Disable<SettingLocalViewUI>(); }
