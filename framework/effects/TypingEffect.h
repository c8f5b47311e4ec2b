#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <vector>

namespace Engine {
class Text;
}

/// Types a text into a text control: one more character every `dt` seconds, each fading in, the
/// earliest fastest. Every frame the control's text is rebuilt with colour tags: runs of fully
/// opaque characters inside one "<color=#RRGGBBff>" tag, the others each in its own tag with its
/// opacity, RRGGBB being the control's colour.
///
/// Template: {"type": "TypingEffect", "text": "恭喜过关", "dt": 0.07, "showingTime": 2}
/// on an object with a Text (or "target": a path to one).
class TypingEffect : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return kUpdate; }

  std::string text;
  /// Seconds between two characters.
  float dt = 0.07f;
  /// Sets how fast characters become opaque.
  float showingTime = 2.0f;
  /// The control typed into; unset means the Text on this object.
  Engine::Ref<Engine::Text> target;
  /// Fired once every character is shown and opaque.
  Engine::UiEvent<> onTypingEnd;

  void Play();
  void Play(const std::string& newText);
  bool IsTyping() const { return typing_; }
  /// The control's text for `elapsed` seconds of typing, and whether it is finished then.
  std::string Compose(double elapsed, bool* finished = nullptr) const;

  void Update() override;
  void OnDisable() override { typing_ = false; }

 private:
  Engine::Text* Control() const;

  std::vector<std::string> characters_;
  double elapsed_ = 0.0;
  bool typing_ = false;
};
