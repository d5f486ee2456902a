// The main dialog as a person at the keyboard meets it, on the real window.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/text.h"
#include "dialog_driver.h"
#include "framework/platform.h"
#include "framework/win_constants.h"
#include "res/resource.h"

namespace {

constexpr int kIdOk = win::kIDOK;
constexpr int kIdCancel = win::kIDCANCEL;

const Text kLengthMessage = u"12桁で入力してください";
const Text kTooLongMessage = u"12 文字以内で入力してください。";

// Compared as UTF-8, so that a failure shows the texts readably.
#define EXPECT_TEXT(actual, expected) EXPECT_EQ(ToUtf8(actual), ToUtf8(expected))

void ExpectLengthMessage(DialogDriver& dialog) {
  const auto boxes = dialog.TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u) << "one length message expected";
  EXPECT_TEXT(boxes[0].text, kLengthMessage);
  EXPECT_TEXT(boxes[0].title, platform::ModuleBaseName());
  EXPECT_TRUE(boxes[0].exclamationIcon);
  EXPECT_EQ(boxes[0].buttons.size(), 1u);
  EXPECT_TRUE(boxes[0].ownedByDialog);
}

TEST(MainDialog, OpensEmptyWithTheFocusInTheInputField) {
  RunMainDialog([](DialogDriver& dialog) {
    EXPECT_EQ(dialog.FocusedItem(), IDC_BASE_NUMBER);
    EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), u"");
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"");
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT_LABEL), u"計算結果（13桁）");
    EXPECT_TEXT(dialog.ItemText(kIdOk), u"チェックディジット計算");
    EXPECT_TEXT(dialog.ItemText(kIdCancel), u"閉じる");
  });
}

TEST(MainDialog, EnterComputesAndKeepsTheDialogFocusAndCaret) {
  const auto run = RunMainDialog([](DialogDriver& dialog) {
    dialog.Type(u"123456789012");
    dialog.Press(Key::Return);
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"7123456789012");
    EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), u"123456789012");
    EXPECT_EQ(dialog.FocusedItem(), IDC_BASE_NUMBER);
    EXPECT_EQ(dialog.SelectionOf(IDC_BASE_NUMBER), (Selection{12, 12}));
    EXPECT_TRUE(dialog.TakeMessageBoxes().empty());

    // The caret stays where the user left it, the result is the same again.
    dialog.Press(Key::Home);
    for (int i = 0; i < 3; ++i) dialog.Press(Key::Right);
    dialog.Press(Key::Return);
    EXPECT_EQ(dialog.SelectionOf(IDC_BASE_NUMBER), (Selection{3, 3}));
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"7123456789012");
    EXPECT_TRUE(dialog.IsOpen());
  });
  EXPECT_FALSE(run.closedDuringScenario);
}

TEST(MainDialog, ComputesWhateverTheUserTypes) {
  const struct {
    Text typed;
    Text result;
  } cases[] = {
      {u"000000000000", u"9000000000000"},
      {u"abcdefghijkl", u"9abcdefghijkl"},
      {u"１２３４５６７８９０１２", u"7１２３４５６７８９０１２"},
      {u"٣٤٥٦٧٨٩٠١٢٣٤", u"1٣٤٥٦٧٨٩٠١٢٣٤"},
      {u"\U0001D7CE" u"1234567890", u"2\U0001D7CE" u"1234567890"},
  };
  RunMainDialog([&](DialogDriver& dialog) {
    for (const auto& c : cases) {
      SCOPED_TRACE(ToUtf8(c.typed));
      dialog.Press(Key::End);
      while (!dialog.ItemText(IDC_BASE_NUMBER).empty()) dialog.Press(Key::Backspace);
      dialog.Type(c.typed);
      dialog.Press(Key::Return);
      EXPECT_TEXT(dialog.ItemText(IDC_RESULT), c.result);
    }
    EXPECT_TRUE(dialog.TakeMessageBoxes().empty());
  });
}

TEST(MainDialog, CalculateButtonByMouseSpaceAndEnter) {
  RunMainDialog([](DialogDriver& dialog) {
    dialog.Type(u"100000000000");
    dialog.Click(kIdOk);
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"7100000000000");
    EXPECT_EQ(dialog.FocusedItem(), kIdOk) << "a click leaves the focus on the button";

    dialog.SetItemTextAsProgram(IDC_RESULT, u"");
    dialog.Press(Key::Space);
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"7100000000000");

    dialog.SetItemTextAsProgram(IDC_RESULT, u"");
    dialog.Press(Key::Return);
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"7100000000000");
    EXPECT_EQ(dialog.FocusedItem(), kIdOk);
    EXPECT_TRUE(dialog.IsOpen());
  });
}

TEST(MainDialog, WrongLengthShowsTheMessageAndKeepsBothFields) {
  RunMainDialog([](DialogDriver& dialog) {
    // Something the user typed into the result field survives a rejection.
    dialog.Press(Key::Tab);
    dialog.Type(u"my note");
    dialog.Press(Key::BackTab);

    for (const Text& input : {Text(u""), Text(u"12345678901")}) {
      SCOPED_TRACE(ToUtf8(input));
      dialog.SetItemTextAsProgram(IDC_BASE_NUMBER, input);
      dialog.Click(kIdOk);
      ExpectLengthMessage(dialog);
      EXPECT_EQ(dialog.FocusedItem(), IDC_BASE_NUMBER) << "the focus goes back to the input field";
      EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), input);
      EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"my note");
    }
  });
}

TEST(MainDialog, AfterARejectionTheInputTextIsNotSelected) {
  RunMainDialog([](DialogDriver& dialog) {
    dialog.Type(u"12345678901");
    dialog.Press(Key::Left);
    dialog.Press(Key::Return);
    ExpectLengthMessage(dialog);
    EXPECT_EQ(dialog.FocusedItem(), IDC_BASE_NUMBER);
    EXPECT_EQ(dialog.SelectionOf(IDC_BASE_NUMBER), (Selection{10, 10}));

    // Completing the number now computes it, replacing nothing but the result.
    dialog.Press(Key::End);
    dialog.Type(u"2");
    dialog.Press(Key::Return);
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"7123456789012");
  });
}

TEST(MainDialog, ANewInputReplacesTheResultAndTypedResultText) {
  RunMainDialog([](DialogDriver& dialog) {
    dialog.Type(u"000000000001");
    dialog.Press(Key::Return);
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"8000000000001");

    dialog.Press(Key::Tab);
    dialog.Type(u"scribble");
    dialog.Press(Key::BackTab);
    dialog.Type(u"000000000010");  // tabbing in selected the old text: typing replaces it
    dialog.Press(Key::Return);
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"7000000000010");
  });
}

// A paste takes what a single-line edit takes: the first line, up to a NUL,
// as a spreadsheet's copied cell (its number and CR LF) shows.
TEST(MainDialog, PasteTakesTheFirstLineUpToANul) {
  const struct {
    Text pasted;
    Text field;
  } cases[] = {
      {u"123456789012\r\n", u"123456789012"},
      {u"12345\r\n678", u"12345"},
      {u"1234\n5678", u"1234"},
      {Text(u"1234\0" u"5678", 9), u"1234"},
      {u"\r\n123", u""},
  };
  RunMainDialog([&](DialogDriver& dialog) {
    for (const auto& c : cases) {
      SCOPED_TRACE(ToUtf8(c.field));
      while (!dialog.ItemText(IDC_BASE_NUMBER).empty()) dialog.Press(Key::Backspace);
      dialog.Paste(c.pasted);
      EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), c.field);
    }
    dialog.Paste(u"123456789012\r\n");
    dialog.Press(Key::Return);
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"7123456789012");
  });
}

// Undo (Ctrl+Z) takes back the last change, also when the limit cut it, and
// a keystroke refused at the limit leaves it as it was. (Each paste goes
// inside the text, where an edit control starts a new undo rather than
// join it to the last insertion.)
TEST(MainDialog, UndoOutlastsTheLimit) {
  RunMainDialog([](DialogDriver& dialog) {
    const auto caretAt = [&](int position) {
      dialog.Press(Key::Home);
      for (int i = 0; i < position; ++i) dialog.Press(Key::Right);
    };
    dialog.Paste(u"1234567890");
    caretAt(5);
    dialog.Paste(u"567");  // cut to "56"
    EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), u"123455667890");
    dialog.Type(u"3");  // refused: the field is full
    dialog.Press(Key::Undo);
    EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), u"1234567890");
    dialog.Press(Key::Undo);  // one level, as an edit control keeps: undo again redoes
    EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), u"123455667890");

    // A paste cut before a surrogate pair that does not fit whole.
    dialog.Press(Key::End);
    dialog.Press(Key::Backspace);
    dialog.Press(Key::Backspace);
    caretAt(3);
    dialog.Paste(u"9\U0001D7CE");
    EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), u"12394556678");
    dialog.Press(Key::Undo);
    EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), u"1234556678");
  });
}

TEST(MainDialog, InputFieldTakesTwelveCodeUnitsAtMost) {
  RunMainDialog([](DialogDriver& dialog) {
    dialog.Type(u"1234567890123");
    EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), u"123456789012") << "a 13th typed character is refused";

    // One unit of room left: a character of two code units does not fit.
    dialog.Press(Key::Backspace);
    dialog.Type(u"\U0001D7CE");
    EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), u"12345678901");

    // A paste is cut to the room left, never between a surrogate pair's halves.
    dialog.Press(Key::Backspace);
    dialog.Paste(u"\U0001D7CE\U0001D7CF\U0001D7D0");
    EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), u"1234567890\U0001D7CE");

    // A huge paste into an empty field is cut to twelve, at once.
    dialog.Press(Key::End);
    while (!dialog.ItemText(IDC_BASE_NUMBER).empty()) dialog.Press(Key::Backspace);
    const auto start = std::chrono::steady_clock::now();
    dialog.Paste(Text(1'000'000, u'7'));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), Text(12, u'7'));

    // The result field has no limit, and neither field restricts characters.
    dialog.Press(Key::Tab);
    dialog.Type(u"any text at all, longer than thirteen characters");
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"any text at all, longer than thirteen characters");
  });
}

TEST(MainDialog, OverlongTextFromTheProgramFailsTheReadWithItsOwnMessage) {
  RunMainDialog([](DialogDriver& dialog) {
    const Text tooLong = u"1234567890123";
    dialog.SetItemTextAsProgram(IDC_BASE_NUMBER, tooLong);
    EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), tooLong) << "text set by the program is not capped";
    dialog.Press(Key::Return);

    const auto boxes = dialog.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TEXT(boxes[0].text, kTooLongMessage);
    EXPECT_TEXT(boxes[0].title, platform::ModuleBaseName());
    EXPECT_TRUE(boxes[0].exclamationIcon);
    EXPECT_EQ(dialog.FocusedItem(), IDC_BASE_NUMBER);
    EXPECT_EQ(dialog.SelectionOf(IDC_BASE_NUMBER), (Selection{0, 13})) << "the whole text is selected";
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"");
  });
}

TEST(MainDialog, TabOrderAndSelectionOnTabbingIn) {
  RunMainDialog([](DialogDriver& dialog) {
    dialog.Type(u"123");
    const int forward[] = {IDC_RESULT, kIdOk, kIdCancel, IDC_BASE_NUMBER};
    for (const int expected : forward) {
      dialog.Press(Key::Tab);
      EXPECT_EQ(dialog.FocusedItem(), expected);
    }
    EXPECT_EQ(dialog.SelectionOf(IDC_BASE_NUMBER), (Selection{0, 3})) << "tabbing into an edit selects its text";
    const int backward[] = {kIdCancel, kIdOk, IDC_RESULT, IDC_BASE_NUMBER};
    for (const int expected : backward) {
      dialog.Press(Key::BackTab);
      EXPECT_EQ(dialog.FocusedItem(), expected);
    }
  });
}

TEST(MainDialog, EnterInTheResultFieldCalculates) {
  RunMainDialog([](DialogDriver& dialog) {
    dialog.Type(u"123456789012");
    dialog.Press(Key::Tab);
    dialog.Press(Key::Return);
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"7123456789012");
    EXPECT_EQ(dialog.FocusedItem(), IDC_RESULT);
    EXPECT_TRUE(dialog.IsOpen());
  });
}

TEST(MainDialog, F1DoesNothing) {
  RunMainDialog([](DialogDriver& dialog) {
    dialog.Type(u"123456789012");
    dialog.Press(Key::F1);
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_TRUE(dialog.TakeMessageBoxes().empty());
    EXPECT_TEXT(dialog.ItemText(IDC_BASE_NUMBER), u"123456789012");
    EXPECT_TEXT(dialog.ItemText(IDC_RESULT), u"");
    EXPECT_EQ(dialog.FocusedItem(), IDC_BASE_NUMBER);
  });
}

// Every way of closing ends the dialog as Close does, with IDCANCEL.
TEST(MainDialog, EveryWayOfClosingEndsTheDialogAsClose) {
  const struct {
    const char* how;
    std::function<void(DialogDriver&)> close;
  } ways[] = {
      {"Esc in the input field", [](DialogDriver& d) { d.Press(Key::Escape); }},
      {"click on Close", [](DialogDriver& d) { d.Click(kIdCancel); }},
      {"Enter on Close", [](DialogDriver& d) { for (int i = 0; i < 3; ++i) d.Press(Key::Tab); d.Press(Key::Return); }},
      {"Space on Close", [](DialogDriver& d) { for (int i = 0; i < 3; ++i) d.Press(Key::Tab); d.Press(Key::Space); }},
      {"close request", [](DialogDriver& d) { d.RequestClose(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    const auto run = RunMainDialog([&](DialogDriver& dialog) {
      dialog.Type(u"123456789012");
      way.close(dialog);
      EXPECT_FALSE(dialog.IsOpen());
      EXPECT_TRUE(dialog.TakeMessageBoxes().empty());
    });
    EXPECT_TRUE(run.closedDuringScenario);
    EXPECT_EQ(run.result, kIdCancel);
  }
}

}  // namespace
