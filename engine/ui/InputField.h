// A one-line text field: a tap gives it the keyboard focus, typed text (and an input method's
// composition) goes in at the end, backspace removes the last character, and a caret blinks
// after the text while focused. The content type filters what may be typed, and a length
// limit caps it in characters. Shows its text (or the placeholder while empty and unfocused)
// through a Text child.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace fc {

class Text;
struct TextEvent;

class InputField : public Selectable, public IKeyboardHandler {
 public:
  enum class ContentType {
    Standard,       // any text but line breaks and control characters
    IntegerNumber,  // digits, with one leading minus sign
  };

  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // characters (code points); 0 for no limit
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;  // optional
  // The caret's blink, in real seconds per half period (it blinks while game time stands still).
  float caretBlinkRate = 0.53f;

  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;  // the focus left the field, or Enter

  const std::string& text() const { return text_; }
  // Sets the text, filtered and cut to the limit as typing would be; notifies on a change.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);

  bool isFocused() const;
  void ActivateInputField();
  void DeactivateInputField();

  // Typing, as the keyboard does it: appends what the content type takes, up to the limit.
  void Type(const std::string& utf8);
  void Backspace();
  // The text being composed by an input method, shown after the text until it is committed.
  const std::string& composition() const { return composition_; }

  // What the Text child shows now: the text, the composition and the caret.
  std::string DisplayText() const;

  void OnPointerClick(PointerEventData& e) override;
  void OnTextEvent(const TextEvent& e) override;
  void OnFocusLost() override;

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  // `value` filtered for the content type and cut to the limit, appended to `base`.
  std::string Accept(const std::string& base, const std::string& value) const;
  void Refresh();
  void Set(const std::string& value, bool notify);

  std::string text_;
  std::string composition_;
  double focusTime_ = 0;
};

}  // namespace fc
