/*
 * Applies and stores the player's settings, and keeps the dialogs' switches in step with them. A
 * toggle changed by the player runs the handler added by SettingToggles::Wire, which calls the
 * matching SettingSwitches function. In the other direction, Read sets the toggles from the store
 * without running those handlers, and asks each ToggleView to redraw itself.
 */
#include "screens/settings/SettingSwitches.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/audio/AudioManager.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/Strings.h"
#include "screens/common/ScreenParts.h"

using Vorel::Audio::AudioManager;

void ToggleView::Awake() {
  toggle_ = GetComponent<Engine::Toggle>();
  // The listener holds a Ref instead of this, so a change reported after the view is gone does
  // nothing.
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
  // An object without a toggle counts as off and shows offPanel.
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
  // Stored before the event is raised, so a listener that reads the store finds the new value.
  GameDataManager::SetSensitityValue(on);
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CHANGE_CUE_SENSITITY, on);
}

void SetVibrate(bool on) { GameDataManager::SetVibrateValue(on); }

void SetLanguage(const std::string& language) {
  // Both must match before the call is skipped: if the texts are in "en" but the store holds
  // something else, choosing "en" is still stored.
  if (language == Vorel::Strings::Language() && language == GameDataManager::GetLanguage()) return;
  GameDataManager::SetLanguage(language);
}

}  // namespace SettingSwitches

namespace {

constexpr const char* kEnglish = "en";
constexpr const char* kChinese = "zh";

void SetWithoutNotice(Engine::Toggle* toggle, bool on) {
  if (!toggle) return;
  toggle->SetIsOnWithoutNotify(on);
  // The switch's look follows its value; a value set without notice must be shown too.
  if (auto* view = toggle->GetGameObject()->GetComponent<ToggleView>()) view->Show();
}

}  // namespace

void SettingToggles::Wire() {
  const auto wire = [](Engine::Toggle* toggle, void (*apply)(bool)) {
    // Each call adds another listener, so a second Wire on the same toggles would apply every
    // change twice.
    if (toggle) toggle->onValueChanged.AddListener(apply);
  };
  wire(music.Get(), &SettingSwitches::SetMusic);
  wire(sound.Get(), &SettingSwitches::SetSound);
  wire(sensitivity.Get(), &SettingSwitches::SetSensitivity);
  wire(shadow.Get(), &SettingSwitches::SetVibrate);
  const std::pair<Engine::Ref<Engine::Toggle>, const char*> languages[] = {{english, kEnglish}, {chinese, kChinese}};
  for (size_t i = 0; i < 2; ++i) {
    Engine::Toggle* toggle = languages[i].first.Get();
    const char* language = languages[i].second;
    if (!toggle) continue;
    // Each language is named in its own words, whatever language is in use, so a player who
    // cannot read the texts on screen still finds his own.
    const std::string name = Vorel::Strings::GetIn(language, "settings.language.self");
    for (Engine::Text* text : toggle->GetGameObject()->GetComponentsInChildren<Engine::Text>(true)) text->text = name;
    // With two entries, 1 - i is the other one: 0 gives chinese, 1 gives english.
    const Engine::Ref<Engine::Toggle> other = languages[1 - i].first;
    toggle->onValueChanged.AddListener([language, other](bool on) {
      // A switch of language changes both toggles; only the one turned on may store its language.
      if (!on) return;
      // The group turned the other one off; a toggle made outside a group is turned off here.
      if (Engine::Toggle* o = other.Get(); o && o->IsOn()) SetWithoutNotice(o, false);
      SettingSwitches::SetLanguage(language);
    });
  }
}

void SettingToggles::Read() {
  // With notice, merely opening a dialog would store every value again and raise
  // CHANGE_CUE_SENSITITY.
  SetWithoutNotice(music.Get(), GameDataManager::GetMusicValue());
  SetWithoutNotice(sound.Get(), GameDataManager::GetSoundValue());
  SetWithoutNotice(sensitivity.Get(), GameDataManager::GetSensitityValue());
  SetWithoutNotice(shadow.Get(), GameDataManager::GetVibrateValue());
  // Any language but "zh" puts the English toggle on, so exactly one of the two is set on.
  const bool chineseInUse = Vorel::Strings::Language() == kChinese;
  SetWithoutNotice(english.Get(), !chineseInUse);
  SetWithoutNotice(chinese.Get(), chineseInUse);
}

void WriteSettingLabels(const Engine::Transform& card) {
  // The paths must match the object names in the layout letter for letter, odd spellings included.
  const std::pair<const char*, const char*> labels[] = {
      {"TopPanel/Title", "settings.title"},
      {"buttomPanel/MusicToggle/Label", "settings.music"},
      {"buttomPanel/SoundToggle/Label", "settings.sound"},
      {"buttomPanel/CueSensitityToggle/Label", "settings.sensitivity"},
      {"buttomPanel/ShodowToggle/Label", "settings.vibration"},
      {"buttomPanel/LanguageToggle/Label", "settings.language"},
      {"Done/Text", "settings.done"},
  };
  for (const auto& [path, key] : labels) ScreenParts::SetKey(card, path, key);
}
