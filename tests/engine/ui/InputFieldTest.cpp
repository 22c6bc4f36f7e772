// The text field: focus by a tap, typing through the keyboard events, the numeric content
// type, the length limit, backspace over multi-byte characters, the input method's
// composition, the caret, and a focused field never keeping a tap from what lies elsewhere.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace fc::test {
namespace {

class InputFieldTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GameObject* g = Panel("Field", root(), {540, 1200}, {400, 120});
    field = g->AddComponent<InputField>();
    label = Box("Text", g, {200, 60}, {380, 100})->AddComponent<Text>();
    field->textComponent = label;
    field->onValueChanged.AddListener([this](std::string t) { changes.push_back(t); });
    field->onEndEdit.AddListener([this](std::string t) { ended.push_back(t); });
    GameObject* b = Panel("Button", root(), {540, 400}, {300, 120});
    b->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
    world.Frames(1);
  }
  void TearDown() override {
    // The world outlives this fixture's members: a field losing its focus as the world goes
    // must not write into them.
    field->onValueChanged.RemoveAllListeners();
    field->onEndEdit.RemoveAllListeners();
    UiTest::TearDown();
  }
  void Key(TextEvent::Kind kind, const std::string& text = {}) {
    Input::FeedText({kind, text});
    world.Frames(1);
  }
  void Type(const std::string& text) { Key(TextEvent::Kind::Text, text); }
  InputSystem& input() { return world.engine().Get<InputSystem>(); }

  InputField* field = nullptr;
  Text* label = nullptr;
  std::vector<std::string> changes, ended;
  int clicks = 0;
};

TEST_F(InputFieldTest, TypingNeedsTheFocusATapGives) {
  Type("abc");
  EXPECT_EQ(field->text(), "") << "no focus, no typing";
  EXPECT_FALSE(input().textInputWanted);
  Tap(CenterOf(field->gameObject()));
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(input().textInputWanted) << "the window turns its text input on";
  Type("ab");
  Type("c");
  EXPECT_EQ(field->text(), "abc");
  EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abc"}));
  EXPECT_EQ(label->text, "abc|") << "the caret after the text";
}

TEST_F(InputFieldTest, CaretBlinksInRealTimeAndGoesWithTheFocus) {
  Tap(CenterOf(field->gameObject()));
  Type("7");
  Time::SetTimeScale(0.f);  // a stopped game still blinks
  std::set<std::string> seen;
  for (int i = 0; i < 80; ++i) {
    world.Frames(1);
    seen.insert(label->text);
  }
  Time::SetTimeScale(1.f);
  EXPECT_EQ(seen, (std::set<std::string>{"7", "7|"}));
  field->DeactivateInputField();
  world.Frames(1);
  EXPECT_EQ(label->text, "7");
  EXPECT_EQ(ended, (std::vector<std::string>{"7"}));
}

TEST_F(InputFieldTest, ContentTypeAndLimitFilterWhatIsTyped) {
  struct Case {
    InputField::ContentType type;
    int limit;
    std::vector<std::string> typed;
    std::string expected;
  };
  using CT = InputField::ContentType;
  const Case cases[] = {
      {CT::IntegerNumber, 0, {"12"}, "12"},
      {CT::IntegerNumber, 0, {"abc"}, ""},
      {CT::IntegerNumber, 0, {"1a2.5"}, "125"},
      {CT::IntegerNumber, 0, {"-3", "-"}, "-3"},  // one leading minus only
      {CT::IntegerNumber, 0, {"4-"}, "4"},
      {CT::IntegerNumber, 3, {"12", "345"}, "123"},
      {CT::Standard, 4, {"h\xC3\xA9llo"}, "h\xC3\xA9ll"},  // the limit counts characters
      {CT::Standard, 0, {"a\nb\tc"}, "abc"},               // no control characters
      {CT::Standard,
       0,
       {"\xFF"
        "ok"},
       "ok"},  // a broken byte is dropped
  };
  Tap(CenterOf(field->gameObject()));
  for (const Case& c : cases) {
    field->contentType = c.type;
    field->characterLimit = c.limit;
    field->SetTextWithoutNotify("");
    for (const auto& t : c.typed) Type(t);
    EXPECT_EQ(field->text(), c.expected) << c.typed.front();
  }
}

TEST_F(InputFieldTest, BackspaceRemovesOneWholeCharacter) {
  Tap(CenterOf(field->gameObject()));
  Type("a\xE2\x82\xAC");  // "a€"
  Key(TextEvent::Kind::Backspace);
  EXPECT_EQ(field->text(), "a");
  Key(TextEvent::Kind::Backspace);
  Key(TextEvent::Kind::Backspace);  // on an empty field: nothing
  EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, CompositionShowsUntilCommitted) {
  Tap(CenterOf(field->gameObject()));
  Key(TextEvent::Kind::Composition, "ni");
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(field->DisplayText().substr(0, 2), "ni");
  Key(TextEvent::Kind::Backspace);  // the input method's own editing: the text stays
  Key(TextEvent::Kind::Text, "\xE4\xBD\xA0");
  EXPECT_EQ(field->text(), "\xE4\xBD\xA0");
  EXPECT_EQ(field->composition(), "");
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEditingAndStillActs) {
  Tap(CenterOf(field->gameObject()));
  Type("5");
  GameObject* button = GameObject::Find("Button");
  Tap(CenterOf(button));
  EXPECT_EQ(clicks, 1) << "the focus never keeps a tap";
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(input().textInputWanted);
  EXPECT_EQ(ended, (std::vector<std::string>{"5"}));
  Type("6");
  EXPECT_EQ(field->text(), "5");

  // Enter ends it too; so does the field going away.
  Tap(CenterOf(field->gameObject()));
  Key(TextEvent::Kind::Submit);
  EXPECT_FALSE(field->isFocused());
  Tap(CenterOf(field->gameObject()));
  field->gameObject()->SetActive(false);
  world.Frames(1);
  EXPECT_FALSE(input().textInputWanted);
}

TEST_F(InputFieldTest, SetTextIsFilteredAsTypingIs) {
  field->contentType = InputField::ContentType::IntegerNumber;
  field->characterLimit = 2;
  field->SetText("x123");
  EXPECT_EQ(field->text(), "12");
  EXPECT_EQ(changes, (std::vector<std::string>{"12"}));
}

}  // namespace
}  // namespace fc::test
