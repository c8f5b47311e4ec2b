/*
 * Edits one line of text while focused. Clicks, selection and calls from code lead to
 * ActivateInputField; each frame Update then applies Backspace and typed text to a copy and passes
 * it to Set, which filters, stores, refreshes the label and notifies. Losing the selection,
 * Return, disabling or becoming read-only ends the edit through DeactivateInputField. LateUpdate
 * drives the caret from `focused_` and `focusTime_`.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace Engine {

namespace {

/// Splits UTF-8 text into code points (each as its bytes).
std::vector<std::string> CodePoints(const std::string& text) {
  std::vector<std::string> result;
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8::CharLength(text, i);
    result.push_back(text.substr(i, n));
    i += n;
  }
  return result;
}

}  // namespace

std::string InputField::Filter(const std::string& text) const {
  std::string out;
  int count = 0;
  for (const std::string& cp : CodePoints(text)) {
    if (characterLimit > 0 && count >= characterLimit) break;
    const unsigned char c = static_cast<unsigned char>(cp[0]);
    if (cp.size() == 1 && (c < 0x20 || c == 0x7F)) continue;  // control characters, new lines
    if (contentType == ContentType::IntegerNumber) {
      const bool digit = cp.size() == 1 && c >= '0' && c <= '9';
      // A minus is kept only as the first accepted character: "1-2" becomes "12", while "-5"
      // stays.
      const bool sign = cp == "-" && out.empty();
      if (!digit && !sign) continue;
    } else if (contentType == ContentType::Alphanumeric) {
      if (cp.size() != 1 || !std::isalnum(c)) continue;
    }
    out += cp;
    ++count;
  }
  return out;
}

void InputField::Set(const std::string& text, bool notify) {
  const std::string filtered = Filter(text);
  // Compared after filtering, so typing a refused character or past the limit raises no event.
  if (filtered == text_) return;
  text_ = filtered;
  UpdateLabel();
  if (notify) onValueChanged.InvokeAs(Name(), "onValueChanged", text_);
}

void InputField::UpdateLabel() {
  if (Text* label = textComponent.Get()) {
    if (contentType == ContentType::Password) {
      // One star per code point; counting bytes would show two for a two-byte letter.
      label->text.assign(CodePoints(text_).size(), '*');
    } else {
      label->text = text_;
    }
  }
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsActiveAndEnabled() || !IsInteractable() || readOnly) return;
  if (EventSystem* events = EventSystem::Current(); events && events->CurrentSelectedGameObject() != GetGameObject()) {
    events->SetSelectedGameObject(GetGameObject());  // OnSelect focuses us
  }
  // Return ends an edit without changing the selection, so a later click focuses the field here
  // rather than through OnSelect. The guard keeps `focusTime_` if OnSelect has already started the
  // edit.
  if (!focused_) {
    focused_ = true;
    focusTime_ = Host().RealTime();
  }
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a handler that disables the field does not raise onEndEdit a
  // second time.
  focused_ = false;
  if (Text* label = textComponent.Get()) label->SetCaret(false);
  onEndEdit.InvokeAs(Name(), "onEndEdit", text_);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != 0) return;
  ActivateInputField();
}

void InputField::OnSelect(BaseEventData&) { ActivateInputField(); }

void InputField::OnDeselect(BaseEventData&) { DeactivateInputField(); }

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable() || readOnly) {
    DeactivateInputField();
    return;
  }
  const InputState& input = Input::State();
  std::string text = text_;
  if (input.GetKeyDown(Key::Backspace) && !text.empty()) {
    auto points = CodePoints(text);
    points.pop_back();
    text.clear();
    for (const auto& p : points) text += p;
  }
  if (!input.InputString().empty()) text += input.InputString();
  if (text != text_) Set(text, true);
  // Checked last, so text typed in the same frame as Return is part of what onEndEdit reports.
  if (input.GetKeyDown(Key::Return)) DeactivateInputField();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  if (Text* label = textComponent.Get()) {
    // Blinks twice a second, starting visible when focus arrives.
    const bool on = focused_ && std::fmod(Host().RealTime() - focusTime_, 1.0) < 0.5;
    // The time since focus modulo one second is the phase: 0.3 shows the caret, 0.7 hides it, 1.2
    // shows it again.
    label->SetCaret(on);
  }
}

}  // namespace Engine
