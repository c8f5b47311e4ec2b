#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace Engine {

/// A one-line text box. A click focuses it (it becomes the selected object); while focused it
/// takes the text typed each frame (Input::InputString), Backspace deletes the last character,
/// Return or a click elsewhere ends the edit. `textComponent` shows the text (a caret while
/// editing); `placeholder` shows while the text is empty.
class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, Alphanumeric, Password };

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  /// Most characters (code points) the text may hold; 0 for no limit.
  int characterLimit = 0;
  bool readOnly = false;
  /// After every change of the text by typing or in code.
  UiEvent<const std::string&> onValueChanged;
  /// When an edit ends (Return, or the field loses focus).
  UiEvent<const std::string&> onEndEdit;

  const std::string& GetText() const { return text_; }
  /// Sets the text (cut to the limit and the content type) and notifies if it changed.
  void SetText(const std::string& text) { Set(text, true); }
  void SetTextWithoutNotify(const std::string& text) { Set(text, false); }
  bool IsFocused() const { return focused_; }
  /// Starts editing (selects the field).
  void ActivateInputField();
  /// Ends editing, raising onEndEdit.
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Set(const std::string& text, bool notify);
  /// `text` without the characters this field refuses, cut to the limit.
  std::string Filter(const std::string& text) const;
  void UpdateLabel();

  std::string text_;
  bool focused_ = false;
  double focusTime_ = 0.0;
};

}  // namespace Engine
