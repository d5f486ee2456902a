/*
 * Checks the dialog script reader and the C++ emitter against tables written out by hand. Script
 * and header text go through ParseDialogTemplate with a numeric dialog id; the result is compared
 * field by field with the expected controls, or the ScriptError it throws is searched for a
 * fragment of its message. The program's own script is read once from the resource folder and
 * shared, unmodified, by several tests; faults are made in copies. The last tests compare the
 * template compiled into the program with a fresh parse and check how UTF-16 text is written as
 * source.
 */
#include "tools/resource_compiler/resource_script.h"
#include "tools/resource_compiler/emit_cpp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "framework/win_constants.h"

namespace {

using namespace resource_script;
using namespace resources;
using namespace win;

// Binary mode keeps the bytes and line ends as they are on disk, which the replacements below rely
// on when they search for "0\nEND". A file that cannot be opened yields an empty string and no
// error here; the failure shows later, in the tests that use the text.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// PELINOR_RES_DIR has to be a string literal supplied by the build, since it is joined to the file
// name by literal concatenation.
const std::string kScript = ReadFile(PELINOR_RES_DIR "/Pelinor.rc");
const std::string kHeader = ReadFile(PELINOR_RES_DIR "/resource.h");

TEST(ResourceScript, MainDialogIsTheProgramsTemplate) {
  // The dialog is asked for by number, while the script calls it IDD_MAIN_DIALOG, so this also
  // needs resource.h to define that name as 102.
  const ParsedDialog parsed = ParseDialogTemplate(kScript, kHeader, 102);
  const DialogTemplate& dialog = parsed.dialog;
  // 1041 is 0x0411, the Windows language id for Japanese (Japan).
  EXPECT_EQ(dialog.language, 1041u);
  EXPECT_EQ(dialog.rect, (DialogUnitRect{0, 0, 177, 113}));
  EXPECT_EQ(dialog.caption, u"Pelinor");
  EXPECT_EQ(dialog.style, kWS_POPUP | kWS_VISIBLE | kWS_CAPTION | kDS_MODALFRAME | kDS_SETFONT);
  EXPECT_EQ(dialog.exStyle, kWS_EX_APPWINDOW);
  EXPECT_EQ(dialog.font.face, u"MS UI Gothic");
  EXPECT_EQ(dialog.font.pointSize, 9);
  // A weight of 0 leaves the choice to the system, and charset 1 below is the default charset.
  EXPECT_EQ(dialog.font.weight, 0);
  EXPECT_FALSE(dialog.font.italic);
  EXPECT_EQ(dialog.font.charset, 1);

  // Every control is expected to carry these two bits although they come from the reader's
  // defaults, not from a style in the table's own entries.
  const std::uint32_t base = kWS_CHILD | kWS_VISIBLE;
  const std::uint32_t edit = base | kWS_BORDER | kWS_TABSTOP | kES_AUTOHSCROLL;
  const struct {
    ControlKind kind;
    int id;
    Text text;
    DialogUnitRect rect;
    std::uint32_t style;
  } expected[] = {
      {ControlKind::Label, -1, u"法人番号(12桁の入力)", {7, 7, 111, 8}, base | kWS_GROUP},
      {ControlKind::Edit, 1000, u"", {7, 18, 101, 14}, edit},
      {ControlKind::Label, 1001, u"計算結果（13桁）", {7, 47, 57, 8}, base | kWS_GROUP},
      {ControlKind::Edit, 1002, u"", {7, 60, 101, 14}, edit},
      {ControlKind::PushButton, 1, u"チェックディジット計算", {7, 92, 100, 14}, base | kWS_TABSTOP | kBS_DEFPUSHBUTTON},
      {ControlKind::PushButton, 2, u"閉じる", {123, 7, 47, 14}, base | kWS_TABSTOP | kBS_PUSHBUTTON},
  };
  // An assertion that stops the test, because the loop indexes the parsed controls by the table's
  // length and would run past the end if there were fewer.
  ASSERT_EQ(dialog.controls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("control " + std::to_string(i));
    const ControlTemplate& control = dialog.controls[i];
    EXPECT_EQ(control.kind, expected[i].kind);
    // Ids compare as signed numbers: the first label's must come out as -1, not as 65535.
    EXPECT_EQ(control.id, expected[i].id);
    EXPECT_EQ(control.text, expected[i].text);
    EXPECT_EQ(control.rect, expected[i].rect);
    EXPECT_EQ(control.style, expected[i].style);
    EXPECT_EQ(control.exStyle, 0u);
  }
}

// A template that cannot be read as written stops the program with a message
// naming the fault, rather than building a different window.
TEST(ResourceScript, AWrongTemplateFailsLoudly) {
  const auto replaced = [](std::string script, const std::string& from, const std::string& to) {
    const auto at = script.find(from);
    // Names the search text that the script no longer contains; replace would then throw
    // std::out_of_range for the position npos, which says far less.
    EXPECT_NE(at, std::string::npos) << from;
    return script.replace(at, from.size(), to);
  };
  // Each case has one fault in an otherwise working pair of script and header. The bytes E9 96 are
  // the first two of the three that encode 閉 in UTF-8, so there the closing quote follows a
  // character cut short.
  const struct {
    const char* fault;
    std::string script;
    std::string header;
    const char* message;
  } cases[] = {
      {"no UTF-8 code page", replaced(kScript, "#pragma code_page(65001)", ""), kHeader, "code_page(65001)"},
      {"unknown id", kScript, replaced(kHeader, "#define IDC_RESULT 1002", ""), "unknown symbol 'IDC_RESULT'"},
      {"unknown style", replaced(kScript, "ES_AUTOHSCROLL", "ES_WHATEVER"), kHeader, "line 18: unknown symbol 'ES_WHATEVER'"},
      {"missing coordinate", replaced(kScript, "7, 18, 101, 14", "7, 18 101, 14"), kHeader, "line 18: expected ','"},
      {"unknown control", replaced(kScript, "EDITTEXT        IDC_BASE_NUMBER", "LISTBOX IDC_BASE_NUMBER"), kHeader,
       "unsupported control statement 'LISTBOX'"},
      {"unterminated text", replaced(kScript, "\"閉じる\"", "\"閉じる"), kHeader, "unterminated string"},
      {"invalid UTF-8", replaced(kScript, "閉じる", "\xE9\x96"), kHeader, "not valid UTF-8"},
      {"dialog missing", replaced(kScript, "IDD_MAIN_DIALOG DIALOGEX", "103 DIALOGEX"), kHeader, "dialog 102 is not defined"},
      {"old DIALOG", replaced(kScript, "IDD_MAIN_DIALOG DIALOGEX", "IDD_MAIN_DIALOG DIALOG"), kHeader, "only DIALOGEX"},
      {"no END", replaced(kScript, "0\nEND", "0\n"), kHeader, "BEGIN without END"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    try {
      // Returning at all is the failure, hence the line after it. An exception of another type is
      // not caught below and fails the test too.
      ParseDialogTemplate(c.script, c.header, 102);
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& error) {
      // The table holds a fragment of the message, so wording around it may change; where the
      // fragment starts with a line number, that number is checked as well.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// The controls of a list window: each statement, and CONTROL with each
// window class, gives its kind and the styles windres gives it (checked
// against windres's own output: a statement's defaults without a style of
// the script's, its base with one).
TEST(ResourceScript, ReadsTheListWindowsControls) {
  // Ids run from 901 to 913 without a gap and in the order of the table below, which lets the loop
  // work out each id from the index; a control added here needs its row at the same place. Class
  // names are spelled "Button", "BUTTON" and "button" to show that case does not matter. CONTROL
  // takes its style before the coordinates, the other statements after them.
  const std::string script = R"(#pragma code_page(65001)
#include "resource.h"
900 DIALOGEX 0, 0, 300, 200
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
EXSTYLE WS_EX_ACCEPTFILES
CAPTION "一覧チェック"
FONT 9, "MS UI Gothic"
BEGIN
    COMBOBOX        901, 7, 7, 100, 80, CBS_DROPDOWNLIST | WS_VSCROLL
    COMBOBOX        902, 7, 27, 100, 80, CBS_DROPDOWN | CBS_SORT | WS_TABSTOP
    AUTOCHECKBOX    "登録を照合", 903, 7, 47, 80, 10
    CHECKBOX        "plain", 904, 7, 57, 80, 10
    CONTROL         "Button check", 905, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 67, 80, 10
    GROUPBOX        "結果", 906, 5, 80, 290, 110
    CONTROL         "", 907, "msctls_progress32", PBS_SMOOTH | WS_BORDER, 7, 92, 286, 8
    CONTROL         "", 908, "SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 104, 286, 80, WS_EX_CLIENTEDGE
    CONTROL         "frame", 909, "BUTTON", BS_GROUPBOX, 200, 7, 90, 30
    CONTROL         "go", 910, "button", BS_DEFPUSHBUTTON | WS_TABSTOP, 200, 40, 50, 14
    LTEXT           "plain label", 911, 7, 190, 50, 8
    LTEXT           "bordered", 912, 60, 190, 50, 8, WS_BORDER
    AUTOCHECKBOX    "grouped", 913, 120, 190, 50, 8, WS_GROUP
END
)";
  // The header is empty although the script includes resource.h: the ids are plain numbers, and
  // the style names must be known without it.
  const ParsedDialog parsed = ParseDialogTemplate(script, "", 900);
  EXPECT_EQ(parsed.dialog.exStyle, kWS_EX_ACCEPTFILES);
  // Defaults differ by statement. LTEXT without a style has WS_GROUP, but with WS_BORDER given it
  // loses it; AUTOCHECKBOX given WS_GROUP still keeps WS_TABSTOP; COMBOBOX 901 gives a style
  // without WS_TABSTOP and so has none.
  const std::uint32_t base = kWS_CHILD | kWS_VISIBLE;
  const struct {
    ControlKind kind;
    Text text;
    DialogUnitRect rect;
    std::uint32_t style;
    std::uint32_t exStyle;
  } expected[] = {
      {ControlKind::ComboBox, u"", {7, 7, 100, 80}, base | kCBS_DROPDOWNLIST | kWS_VSCROLL, 0},
      {ControlKind::ComboBox, u"", {7, 27, 100, 80}, base | kWS_TABSTOP | kCBS_DROPDOWN | kCBS_SORT, 0},
      {ControlKind::CheckBox, u"登録を照合", {7, 47, 80, 10}, base | kWS_TABSTOP | kBS_AUTOCHECKBOX, 0},
      {ControlKind::CheckBox, u"plain", {7, 57, 80, 10}, base | kWS_TABSTOP | kBS_CHECKBOX, 0},
      {ControlKind::CheckBox, u"Button check", {7, 67, 80, 10}, base | kWS_TABSTOP | kBS_AUTOCHECKBOX, 0},
      {ControlKind::GroupBox, u"結果", {5, 80, 290, 110}, base | kBS_GROUPBOX, 0},
      {ControlKind::ProgressBar, u"", {7, 92, 286, 8}, base | kPBS_SMOOTH | kWS_BORDER, 0},
      {ControlKind::ListView, u"", {7, 104, 286, 80}, base | kLVS_REPORT | kLVS_SHOWSELALWAYS | kWS_BORDER | kWS_TABSTOP,
       kWS_EX_CLIENTEDGE},
      {ControlKind::GroupBox, u"frame", {200, 7, 90, 30}, base | kBS_GROUPBOX, 0},
      {ControlKind::PushButton, u"go", {200, 40, 50, 14}, base | kBS_DEFPUSHBUTTON | kWS_TABSTOP, 0},
      {ControlKind::Label, u"plain label", {7, 190, 50, 8}, base | kSS_LEFT | kWS_GROUP, 0},
      {ControlKind::Label, u"bordered", {60, 190, 50, 8}, base | kSS_LEFT | kWS_BORDER, 0},
      {ControlKind::CheckBox, u"grouped", {120, 190, 50, 8}, base | kBS_AUTOCHECKBOX | kWS_TABSTOP | kWS_GROUP, 0},
  };
  ASSERT_EQ(parsed.dialog.controls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("control " + std::to_string(901 + i));
    const ControlTemplate& control = parsed.dialog.controls[i];
    EXPECT_EQ(control.kind, expected[i].kind);
    EXPECT_EQ(control.id, static_cast<int>(901 + i));
    EXPECT_EQ(control.text, expected[i].text);
    EXPECT_EQ(control.rect, expected[i].rect);
    EXPECT_EQ(control.style, expected[i].style);
    EXPECT_EQ(control.exStyle, expected[i].exStyle);
  }
}

// A control the Qt back end could only build as something else is refused.
TEST(ResourceScript, ControlsThatCannotBeBuiltFailLoudly) {
  const auto dialogWith = [](const std::string& control) {
    return "#pragma code_page(65001)\n100 DIALOGEX 0, 0, 100, 100\nBEGIN\n" + control + "\nEND\n";
  };
  const struct {
    const char* control;
    const char* message;
  } cases[] = {
      {"COMBOBOX 1, 0, 0, 50, 50", "line 4: a simple combo box"},
      {"CONTROL \"\", 1, \"SysListView32\", 0, 0, 0, 50, 50", "line 4: a list view must be a report view"},
      {"CONTROL \"\", 1, \"SysTreeView32\", 0, 0, 0, 50, 50", "line 4: unsupported window class 'SysTreeView32'"},
      {"CONTROL \"r\", 1, \"Button\", 9, 0, 0, 50, 50", "line 4: button type 9 is not supported"},
      {"CONTROL \"f\", 1, BUTTON, BS_GROUPBOX, 0, 0, 50, 50", "line 4: a quoted window class was expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    try {
      ParseDialogTemplate(dialogWith(c.control), "", 100);
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// An AFX_DIALOG_LAYOUT record gives each control, in order, how it moves
// and grows; the version alone gives none; a record that does not fit its
// dialog fails the build.
TEST(ResourceScript, ReadsEachControlsLayoutAndRefusesOneThatDoesNotFit) {
  const auto script = [](const std::string& layout) {
    return "#pragma code_page(65001)\n100 DIALOGEX 0, 0, 100, 100\nSTYLE WS_THICKFRAME\nBEGIN\n"
           "LTEXT \"a\", 1, 0, 0, 50, 8\nPUSHBUTTON \"b\", 2, 0, 20, 50, 14\nEND\n" + layout;
  };
  // After the version 0, the first four numbers go to the label and the next four to the button.
  // Line breaks between the numbers carry no meaning.
  const ParsedDialog parsed = ParseDialogTemplate(script("100 AFX_DIALOG_LAYOUT\nBEGIN\n0,\n0, 0, 100, 0,\n100, 100, 0, 0\nEND\n"), "", 100);
  ASSERT_EQ(parsed.dialog.controls.size(), 2u);
  EXPECT_EQ(parsed.dialog.controls[0].layout, (layout::ControlLayout{0, 0, 100, 0}));
  EXPECT_EQ(parsed.dialog.controls[1].layout, (layout::ControlLayout{100, 100, 0, 0}));
  // With the version alone, a control keeps the default layout, the same as one that neither moves
  // nor grows.
  const ParsedDialog none = ParseDialogTemplate(script("100 AFX_DIALOG_LAYOUT\nBEGIN\n0\nEND\n"), "", 100);
  EXPECT_EQ(none.dialog.controls[1].layout, layout::ControlLayout{});

  // The first record has five numbers, enough for one control but not for two. The second has the
  // right nine but starts with version 1. In the third the last value, 101, is one above the
  // limit.
  const struct {
    const char* layout;
    const char* message;
  } cases[] = {
      {"100 AFX_DIALOG_LAYOUT\nBEGIN\n0, 0, 0, 100, 0\nEND\n", "line 8: the layout of dialog 100 must be version 0"},
      {"100 AFX_DIALOG_LAYOUT\nBEGIN\n1, 0, 0, 0, 0, 0, 0, 0, 0\nEND\n", "line 8: the layout of dialog 100"},
      {"100 AFX_DIALOG_LAYOUT\nBEGIN\n0, 0, 0, 0, 0, 0, 0, 0, 101\nEND\n", "line 10: a layout value must be 0 to 100"},
      {"100 AFX_DIALOG_LAYOUT\nBEGIN\n0, 0, 0, 0, 0, 0, 0, 0, WS_CHILD\nEND\n", "line 10: BEGIN without END, 'WS_CHILD'"},
      {"100 AFX_DIALOG_LAYOUT\nBEGIN\n0\n", "BEGIN without END"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    try {
      ParseDialogTemplate(script(c.layout), "", 100);
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace

namespace {

// What the program has compiled in is what the script says, field by field.
TEST(ResourceCompiler, TheCompiledInTemplateIsTheScripts) {
  const ParsedDialog parsed = ParseDialogTemplate(kScript, kHeader, 102);
  // A null result means the id is not compiled in, as 103 shows below, so the test has to stop
  // here before it reads through the pointer.
  const DialogTemplate* compiled = FindDialogTemplate(102);
  ASSERT_NE(compiled, nullptr);
  EXPECT_EQ(FindDialogTemplate(103), nullptr);
  const DialogTemplate& d = parsed.dialog;
  EXPECT_EQ(compiled->id, d.id);
  EXPECT_EQ(compiled->language, d.language);
  EXPECT_EQ(compiled->rect, d.rect);
  EXPECT_EQ(compiled->style, d.style);
  EXPECT_EQ(compiled->exStyle, d.exStyle);
  EXPECT_EQ(compiled->caption, d.caption);
  EXPECT_EQ(compiled->font.face, d.font.face);
  EXPECT_EQ(compiled->font.pointSize, d.font.pointSize);
  EXPECT_EQ(compiled->font.weight, d.font.weight);
  EXPECT_EQ(compiled->font.italic, d.font.italic);
  EXPECT_EQ(compiled->font.charset, d.font.charset);
  // Stops on a different count, since the loop indexes both lists with one range.
  ASSERT_EQ(compiled->controls.size(), d.controls.size());
  for (std::size_t i = 0; i < d.controls.size(); ++i) {
    SCOPED_TRACE("control " + std::to_string(i));
    EXPECT_EQ(compiled->controls[i].kind, d.controls[i].kind);
    EXPECT_EQ(compiled->controls[i].id, d.controls[i].id);
    EXPECT_EQ(compiled->controls[i].text, d.controls[i].text);
    EXPECT_EQ(compiled->controls[i].rect, d.controls[i].rect);
    EXPECT_EQ(compiled->controls[i].style, d.controls[i].style);
    EXPECT_EQ(compiled->controls[i].exStyle, d.controls[i].exStyle);
    // The test of the main dialog's table leaves the layout out, so this comparison is where the
    // main dialog's is covered.
    EXPECT_EQ(compiled->controls[i].layout, d.controls[i].layout);
  }
}

// Every text survives as a C++ literal: quotes, backslashes, trigraph marks,
// control characters, characters outside the BMP, and a lone surrogate.
TEST(ResourceCompiler, WritesAnyTextAsAnExactLiteral) {
  EXPECT_EQ(Utf16Literal(u"Pelinor"), "u\"Pelinor\"");
  // The input is split between the two question marks so that this source holds no trigraph
  // itself; the output must escape both marks for the same reason.
  EXPECT_EQ(Utf16Literal(u"\"a\\b\"?" u"?="), "u\"\\\"a\\\\b\\\"\\?\\?=\"");
  EXPECT_EQ(Utf16Literal(u"閉じる"), "u\"\\u9589\\u3058\\u308B\"");
  // \U takes exactly eight hex digits, so the digit 1 after it stays a character of its own and
  // the literal need not be split.
  EXPECT_EQ(Utf16Literal(u"\U0001D7CE1"), "u\"\\U0001D7CE1\"");
  EXPECT_EQ(Utf16Literal(u"a\x0001" u"1\xD800" u"2"), "u\"a\\x0001\" u\"1\\xD800\" u\"2\"");
}

}  // namespace
