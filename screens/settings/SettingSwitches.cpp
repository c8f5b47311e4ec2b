#include "screens/settings/SettingSwitches.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "framework/audio/AudioManager.h"
#include "framework/events/EventDistribute.h"

using Vorel::Audio::AudioManager;

void ToggleView::Awake() {
  toggle_ = GetComponent<Engine::Toggle>();
  Engine::Ref<ToggleView> me(this);
  if (Engine::Toggle* toggle = toggle_.Get()) {
    toggle->onValueChanged.AddListener([me](bool) {
      if (ToggleView* view = me.Get()) view->Show();
    });
  }
  Show();
}

void ToggleView::Show() {
  // May be asked before the object first woke (a dialog filled while still hidden).
  if (!toggle_) toggle_ = GetComponent<Engine::Toggle>();
  const bool on = toggle_ && toggle_->IsOn();
  if (Engine::GameObject* panel = onPanel.Get()) panel->SetActive(on);
  if (Engine::GameObject* panel = offPanel.Get()) panel->SetActive(!on);
}

namespace SettingSwitches {

void SetMusic(bool on) {
  GameDataManager::SetMusicValue(on);
  AudioManager::Setter().BGVolume(on ? 1.0f : 0.0f);
}

void SetSound(bool on) {
  GameDataManager::SetSoundValue(on);
  AudioManager::Setter().SoundEffectVolume(on ? 1.0f : 0.0f);
}

void SetSensitivity(bool on) {
  GameDataManager::SetSensitityValue(on);
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CHANGE_CUE_SENSITITY, on);
}

void SetVibrate(bool on) { GameDataManager::SetVibrateValue(on); }

}  // namespace SettingSwitches

void SettingToggles::Wire() {
  const auto wire = [](Engine::Toggle* toggle, void (*apply)(bool)) {
    if (toggle) toggle->onValueChanged.AddListener(apply);
  };
  wire(music.Get(), &SettingSwitches::SetMusic);
  wire(sound.Get(), &SettingSwitches::SetSound);
  wire(sensitivity.Get(), &SettingSwitches::SetSensitivity);
  wire(shadow.Get(), &SettingSwitches::SetVibrate);
}

void SettingToggles::Read() {
  const auto set = [](Engine::Toggle* toggle, bool on) {
    if (!toggle) return;
    toggle->SetIsOnWithoutNotify(on);
    // The switch's look follows its value; a value set without notice must be shown too.
    if (auto* view = toggle->GetGameObject()->GetComponent<ToggleView>()) view->Show();
  };
  set(music.Get(), GameDataManager::GetMusicValue());
  set(sound.Get(), GameDataManager::GetSoundValue());
  set(sensitivity.Get(), GameDataManager::GetSensitityValue());
  set(shadow.Get(), GameDataManager::GetVibrateValue());
}
