/*
 * Reveals a string in a text control by recomputing the whole tagged text from the elapsed time.
 * Play splits the string into UTF-8 characters, resets the clock and shows the state at time 0.
 * Update then advances the clock and writes what Compose returns, until Compose reports the text
 * finished.
 */
#include "framework/effects/TypingEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {
int Byte(float channel) { return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Engine::Text* TypingEffect::Control() const {
  if (Engine::Text* t = target.Get()) return t;
  return GetComponent<Engine::Text>();
}

void TypingEffect::Play() { Play(text); }

void TypingEffect::Play(const std::string& newText) {
  text = newText;
  characters_.clear();
  for (size_t at = 0; at < text.size();) {
    const size_t length = Engine::Utf8::CharLength(text, at);
    characters_.push_back(text.substr(at, length));
    at += length;
  }
  if (!Control()) {
    Engine::Log().warn("{}: TypingEffect has no text control to type into", Name());
    return;
  }
  elapsed_ = 0.0;
  typing_ = true;
  Control()->text = Compose(0.0);
}

std::string TypingEffect::Compose(double elapsed, bool* finished) const {
  const Engine::Text* control = Control();
  const glm::vec4 c = control ? control->color : glm::vec4(1.0f);
  const std::string rgb = fmt::format("{:02X}{:02X}{:02X}", Byte(c.x), Byte(c.y), Byte(c.z));
  const size_t total = characters_.size();
  // The first character appears at time 0: with dt 0.07 and elapsed 0.15, 2 + 1 = 3 characters
  // show. A dt of 0 or less shows them all at once.
  const size_t n = dt > 0.0f ? std::min(total, static_cast<size_t>(elapsed / dt) + 1) : total;
  std::string out;
  std::string opaqueRun;
  // False while characters are still to come, however opaque the shown ones are. An empty text
  // starts and stays true, so it finishes at the first Update.
  bool allOpaque = n == total;
  const auto flush = [&] {
    if (opaqueRun.empty()) return;
    out += "<color=#" + rgb + "ff>" + opaqueRun + "</color>";
    opaqueRun.clear();
  };
  for (size_t i = 0; i < n; ++i) {
    // For i = 0 the n cancels out, so the first character is opaque just before showingTime; the
    // last needs about showingTime * n seconds, 8 for 4 characters at 2.
    const double opacity = showingTime > 0.0f
                               ? 256.0 / (showingTime * static_cast<double>(n)) * elapsed * static_cast<double>(n - i)
                               : 255.0;
    const int alpha = static_cast<int>(std::clamp(opacity, 0.0, 255.0));
    if (alpha >= 255) {
      opaqueRun += characters_[i];
      continue;
    }
    allOpaque = false;
    flush();
    out += fmt::format("<color=#{}{:02x}>{}</color>", rgb, alpha, characters_[i]);
  }
  flush();
  if (finished) *finished = allOpaque;
  return out;
}

void TypingEffect::Update() {
  if (!typing_) return;
  Engine::Text* control = Control();
  if (!control) {
    typing_ = false;
    return;
  }
  elapsed_ += Engine::Time::DeltaTime();
  bool finished = false;
  control->text = Compose(elapsed_, &finished);
  if (finished) {
    // Cleared before the event so that a listener can call Play and start a new text.
    typing_ = false;
    onTypingEnd.InvokeAs(Name(), "onTypingEnd");
  }
}
