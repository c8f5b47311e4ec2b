#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

#include <cstdint>
#include <string>

/// A switch's look: `onPanel` while it is on, `offPanel` while it is off.
class ToggleView : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override;

  /// Shows the panel that matches the switch now.
  void Show();

  Engine::Ref<Engine::GameObject> onPanel;
  Engine::Ref<Engine::GameObject> offPanel;

 private:
  Engine::Ref<Engine::Toggle> toggle_;
};

/// What a change of each stored setting does, the same in both settings dialogs: it is stored at
/// once and takes effect at once.
namespace SettingSwitches {

/// Stores the music switch and sets the music volume to full or nothing.
void SetMusic(bool on);
/// Stores the sound switch and sets the effects' volume to full or nothing.
void SetSound(bool on);
/// Stores the cue-sensitivity switch and raises CHANGE_CUE_SENSITITY with it.
void SetSensitivity(bool on);
/// Stores the vibration switch (named "shadow" in the dialogs).
void SetVibrate(bool on);
/// Stores the language chosen ("en", "zh") and shows every text on screen in it at once.
void SetLanguage(const std::string& language);

}  // namespace SettingSwitches

/// The switches of a settings dialog, wired to SettingSwitches and read from the store: the four
/// on/off switches and the choice of language, one toggle per language in a group.
struct SettingToggles {
  Engine::Ref<Engine::Toggle> music;
  Engine::Ref<Engine::Toggle> sound;
  Engine::Ref<Engine::Toggle> sensitivity;
  Engine::Ref<Engine::Toggle> shadow;
  Engine::Ref<Engine::Toggle> english;
  Engine::Ref<Engine::Toggle> chinese;

  /// Adds the change handlers (once, when the dialog is made) and names each language on its
  /// toggle in its own words.
  void Wire();
  /// Sets every switch from the stored settings, and the language toggles from the language in
  /// use, without storing anything.
  void Read();
};

/// The dialog's labels, by key, so that a change of language shows them anew (the same layout
/// in both dialogs, under `card`).
void WriteSettingLabels(const Engine::Transform& card);
