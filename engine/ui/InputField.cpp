/*
 * Keeps the committed text in text_ and the input method's unfinished text in composition_, and
 * shows both through a Text component. Focus belongs to the EventSystem: a click asks for it, text
 * events arrive while it lasts, and losing it ends the edit through OnFocusLost. New text is
 * filtered by Accept and stored by Set, which refreshes the display before telling listeners.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace fc {

namespace {
// The UTF-8 sequences of `s`, one code point each; a broken byte stands alone.
std::vector<std::string> CodePoints(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 shifted right by 5 is 6, so it starts a two-byte
    // sequence.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) n = 1;
    // One wrong continuation byte sets n to 1, which also ends this loop; the bytes after it are
    // then examined on their own.
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) n = 1;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

bool IsValidSequence(const std::string& cp) {
  auto c = static_cast<unsigned char>(cp[0]);
  if (cp.size() == 1) return c >= 0x20 && c < 0x7F;  // printable ASCII; a stray byte is not
  return c >= 0xC2;                                  // multi-byte, not an overlong two-byte form
}
}  // namespace

bool InputField::isFocused() const {
  EventSystem* events = EventSystem::current();
  return events && events->focused() == this;
}

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (EventSystem* events = EventSystem::current()) events->SetFocus(this);
  focusTime_ = Time::unscaledTimeAsDouble();
  Refresh();
}

void InputField::DeactivateInputField() {
  if (EventSystem* events = EventSystem::current()) events->ClearFocus(this);
}

void InputField::OnFocusLost() {
  // Unfinished composition is discarded, so onEndEdit reports committed text only.
  composition_.clear();
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnTextEvent(const TextEvent& e) {
  switch (e.kind) {
    case TextEvent::Kind::Text:
      // The committed text replaces the composition, which must be cleared before Type redraws the
      // field.
      composition_.clear();
      Type(e.text);
      break;
    case TextEvent::Kind::Composition:
      composition_ = e.text;
      Refresh();
      break;
    case TextEvent::Kind::Backspace: Backspace(); break;
    case TextEvent::Kind::Submit: DeactivateInputField(); break;
  }
}

std::string InputField::Accept(const std::string& base, const std::string& value) const {
  std::string out = base;
  size_t count = CodePoints(base).size();
  for (const std::string& cp : CodePoints(value)) {
    // Counts code points, not bytes, and just the accepted ones. With a limit of 5 and integers
    // only, adding "4a56" to "123" skips the letter and stops at "12345".
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
    if (!IsValidSequence(cp)) continue;
    if (contentType == ContentType::IntegerNumber) {
      const char c = cp[0];
      const bool digit = cp.size() == 1 && c >= '0' && c <= '9';
      // A minus is taken only as the very first character, so typing one after "12" does nothing.
      const bool sign = cp.size() == 1 && c == '-' && out.empty();
      if (!digit && !sign) continue;
    }
    out += cp;
    ++count;
  }
  return out;
}

void InputField::Type(const std::string& utf8) { Set(Accept(text_, utf8), true); }

void InputField::Backspace() {
  if (!composition_.empty()) return;  // the input method edits its own composition
  auto cps = CodePoints(text_);
  if (cps.empty()) return;
  // Removes a whole code point, which may be several bytes.
  Set(text_.substr(0, text_.size() - cps.back().size()), true);
}

void InputField::SetText(const std::string& value) { Set(Accept({}, value), true); }
void InputField::SetTextWithoutNotify(const std::string& value) { Set(Accept({}, value), false); }

void InputField::Set(const std::string& value, bool notify) {
  // Unchanged text still redraws, since the composition may have just been cleared, but listeners
  // are not called.
  if (value == text_) {
    Refresh();
    return;
  }
  text_ = value;
  Refresh();
  if (notify) onValueChanged.Invoke(text_);
}

std::string InputField::DisplayText() const {
  std::string shown = text_ + composition_;
  if (!isFocused()) return shown;
  // On for the first half period after focus, then blinking.
  const double since = Time::unscaledTimeAsDouble() - focusTime_;
  // With a rate of 0.5, the caret shows at 0.3 s (period 0), hides at 0.7 s (period 1) and shows
  // again at 1.0 s.
  const bool caretOn =
      caretBlinkRate <= 0.f || static_cast<int64_t>(std::floor(since / caretBlinkRate)) % 2 == 0;
  return shown + (caretOn ? "|" : "");
}

void InputField::Refresh() {
  if (Text* t = textComponent.Get()) t->text = DisplayText();
  if (Graphic* p = placeholder.Get())
    p->SetEnabled(text_.empty() && composition_.empty() && !isFocused());
}

void InputField::Start() {
  Selectable::Start();
  Refresh();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  // Repeated each frame so that the caret blinks and the placeholder follows focus without any
  // event.
  Refresh();
}

void InputField::OnDisable() {
  // Ends the edit at once, rather than when the next ProcessFrame finds the field disabled.
  DeactivateInputField();
  Selectable::OnDisable();
}

}  // namespace fc
