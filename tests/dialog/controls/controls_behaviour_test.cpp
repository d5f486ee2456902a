// The list window's kinds of control on the real window, through the tests'
// own dialog: the keyboard and mouse work them, the layer's classes fill and
// read them, and what the window shows is read back from its widgets.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/text.h"
#include "tests/dialog/controls/controls_dialog.h"
#include "tests/dialog/dialog_driver.h"

namespace {

// Both sides go through ToUtf8 first, so a mismatch prints as ordinary narrow text that can be
// read in the test log.
#define EXPECT_TEXT(actual, expected) EXPECT_EQ(ToUtf8(actual), ToUtf8(expected))

// Runs the controls dialog; the scenario gets the driver and the dialog
// object, as the program holds it.
DialogRun RunControlsDialog(const std::function<void(DialogDriver&, CControlsTestDlg&)>& scenario,
                            const std::function<void(CControlsTestDlg&)>& prepare = nullptr) {
  // The dialog object lives here, outside DoModal, so the scenario can check its members while the
  // window is up. prepare runs before the window exists: it may set plain members such as m_step
  // or m_nKind, but the control members are bound only in OnInitDialog.
  CControlsTestDlg dialog;
  if (prepare) prepare(dialog);
  return RunDialog([&] { return dialog.DoModal(); }, u"Controls",
                   [&](DialogDriver& driver) { scenario(driver, dialog); });
}

TEST(ControlsDialog, TabVisitsEveryControlThatTakesTheFocusInOrder) {
  RunControlsDialog([](DialogDriver& dialog, CControlsTestDlg&) {
    // The focus starts in IDC_KIND, so eleven presses go once round and end where they began. The
    // progress bar and the status line are missing from the order because they take no focus.
    const int order[] = {IDC_MATCH, IDC_MANUAL, IDC_LIST, IDC_START, IDC_STOP, IDC_OPEN,
                         IDC_SAVE,  IDC_NOTE,   IDOK,     IDCANCEL,  IDC_KIND};
    for (const int expected : order) {
      dialog.Press(Key::Tab);
      EXPECT_EQ(dialog.FocusedItem(), expected);
    }
  });
}

TEST(ControlsDialog, ComboBoxTakesTheKeyboardAndTellsTheDialog) {
  RunControlsDialog([](DialogDriver& dialog, CControlsTestDlg& program) {
    ASSERT_EQ(dialog.FocusedItem(), IDC_KIND);
    EXPECT_TEXT(dialog.ItemText(IDC_KIND), u"適格請求書発行事業者") << "the selection DDX_CBIndex wrote";
    EXPECT_EQ(program.m_kind.GetCount(), 3);

    // m_nKind starts at 1, so Down moves to index 2, and the two Ups below pass 1 and end at 0.
    dialog.Press(Key::Down);
    EXPECT_TEXT(dialog.ItemText(IDC_KIND), u"両方");
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"kind 2: 両方") << "CBN_SELCHANGE reached the message map";
    dialog.Press(Key::Up);
    dialog.Press(Key::Up);
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"kind 0: 法人番号");
    EXPECT_EQ(program.m_kind.GetCurSel(), 0);

    // The program's own selection is no user's change: no notification.
    dialog.SetItemTextAsProgram(IDC_STATUS, u"");
    // The emptied status line is the probe: OnKindChanged would write to it, so finding it still
    // empty after both SetCurSel calls shows that neither one notified the dialog.
    EXPECT_EQ(program.m_kind.SetCurSel(2), 2);
    EXPECT_TEXT(dialog.ItemText(IDC_KIND), u"両方");
    // The last valid index is 2. An index past it returns CB_ERR and also clears the selection,
    // which GetCurSel then reports as CB_ERR too.
    EXPECT_EQ(program.m_kind.SetCurSel(7), CB_ERR);
    EXPECT_EQ(program.m_kind.GetCurSel(), CB_ERR);
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"");

    // Emptying the box makes the next AddString start at index 0 again. GetLBTextLen counts the
    // characters without a terminator, so "only" gives 4.
    program.m_kind.ResetContent();
    EXPECT_EQ(program.m_kind.AddString(u"only"), 0);
    EXPECT_EQ(program.m_kind.GetCurSel(), CB_ERR) << "adding selects nothing";
    CString text;
    program.m_kind.GetLBText(0, text);
    EXPECT_TEXT(text, u"only");
    EXPECT_EQ(program.m_kind.GetLBTextLen(0), 4);
  });
}

TEST(ControlsDialog, SpaceTogglesTheCheckBoxAndDataExchangeReadsBoth) {
  RunControlsDialog([](DialogDriver& dialog, CControlsTestDlg& program) {
    EXPECT_TRUE(dialog.IsChecked(IDC_MATCH)) << "DDX_Check wrote BST_CHECKED";
    dialog.Press(Key::Tab);
    ASSERT_EQ(dialog.FocusedItem(), IDC_MATCH);
    dialog.Press(Key::Space);
    EXPECT_FALSE(dialog.IsChecked(IDC_MATCH));
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"match off") << "BN_CLICKED reached the message map";
    EXPECT_EQ(program.m_match.GetCheck(), BST_UNCHECKED);
    dialog.Press(Key::Space);
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"match on");

    // This also sets up the end of the test: the box stays off from here, which is why OnOK later
    // reports match 0.
    program.m_match.SetCheck(BST_UNCHECKED);
    EXPECT_FALSE(dialog.IsChecked(IDC_MATCH));
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"match on") << "the program's change is no click";

    // A plain check box tells of the click and leaves its state to the
    // program, which here turns it on every second click.
    dialog.Press(Key::Tab);
    ASSERT_EQ(dialog.FocusedItem(), IDC_MANUAL);
    // OnManualClicked changes the state on even clicks only: click 1 leaves the box off, click 2
    // turns it on, click 3 leaves it on. A box that toggled itself would already show as checked
    // after the first click.
    const struct {
      const char16_t* status;
      bool checked;
    } clicks[] = {{u"manual click 1", false}, {u"manual click 2", true}, {u"manual click 3", true}};
    for (const auto& click : clicks) {
      dialog.Press(Key::Space);
      EXPECT_TEXT(dialog.ItemText(IDC_STATUS), click.status);
      EXPECT_EQ(dialog.IsChecked(IDC_MANUAL), click.checked);
    }
    dialog.Press(Key::BackTab);

    // Enter: OnOK reads both through UpdateData.
    dialog.Press(Key::BackTab);
    // The combo box goes from index 1 to 2 while m_nKind still holds 1; the member changes only
    // when Enter runs OnOK and its UpdateData(TRUE). OnOK does not end the dialog, so the status
    // line can still be read afterwards.
    dialog.Press(Key::Down);
    dialog.Press(Key::Return);
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"kind 2, match 0");
    EXPECT_EQ(program.m_nKind, 2);
    EXPECT_EQ(program.m_nMatch, BST_UNCHECKED);
  });
}

TEST(ControlsDialog, ProgressBarKeepsItsPositionInsideItsRange) {
  RunControlsDialog([](DialogDriver& dialog, CControlsTestDlg& program) {
    // A position outside the range is brought to the nearer end: 25 in 0..20 shows 20, and -3
    // shows 0. The last case needs limits wider than 16 bits, hence SetRange32.
    const struct {
      int lower, upper, set, shown;
    } cases[] = {{0, 20, 7, 7}, {0, 20, 25, 20}, {0, 20, -3, 0}, {100, 1000, 550, 550}, {0, 100000, 99999, 99999}};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.set) + " in " + std::to_string(c.lower) + ".." + std::to_string(c.upper));
      program.m_progress.SetRange32(c.lower, c.upper);
      // Read after SetRange32, because a new range may itself move the position: the third case
      // leaves it at 0, below the fourth's lower limit of 100.
      const int before = program.m_progress.GetPos();
      EXPECT_EQ(program.m_progress.SetPos(c.set), before) << "SetPos returns the previous position";
      EXPECT_EQ(dialog.ProgressPos(IDC_PROGRESS), c.shown);
      EXPECT_EQ(program.m_progress.GetPos(), c.shown);
    }
  });
}

TEST(ControlsDialog, ListViewShowsWhatTheProgramPutsInAndSortsByItsHeadings) {
  RunControlsDialog([](DialogDriver& dialog, CControlsTestDlg& program) {
    CListCtrl& list = program.m_list;
    // The numbers are chosen so that sorting by value differs from sorting as text, and 9 appears
    // twice with different names so that the order of ties can be seen.
    const struct {
      const char16_t* number;
      const char16_t* name;
    } rows[] = {
        {u"10", u"株式会社いろは"}, {u"9", u"合同会社ほへと"}, {u"100", u"有限会社ちりぬ"}, {u"9", u"一般社団法人"}};
    for (const auto& row : rows) {
      // Inserting at the current count appends, and the returned index is the row whose second
      // column is then filled.
      const int index = list.InsertItem(list.GetItemCount(), row.number);
      EXPECT_TRUE(list.SetItemText(index, 1, row.name));
    }
    // OnInitDialog makes columns 0 and 1 only, so writing to column 5 must fail and change
    // nothing.
    EXPECT_FALSE(list.SetItemText(0, 5, u"no such column"));
    ASSERT_EQ(dialog.ListRowCount(IDC_LIST), 4);
    EXPECT_EQ(list.GetItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_TEXT(dialog.ListCell(IDC_LIST, i, 0), rows[i].number);
      EXPECT_TEXT(dialog.ListCell(IDC_LIST, i, 1), rows[i].name);
      EXPECT_TEXT(list.GetItemText(i, 1), rows[i].name);
    }

    // A click on a heading sorts by its column, numbers by value, ties kept
    // in their order; a second click the other way round. The program's
    // indexes follow.
    const auto column = [&](int index) {
      // Joins one column from top to bottom with a bar after each cell, so a single comparison
      // checks the order of the whole list.
      Text shown;
      for (int row = 0; row < dialog.ListRowCount(IDC_LIST); ++row)
        shown += dialog.ListCell(IDC_LIST, row, index) + u"|";
      return shown;
    };
    dialog.ClickListHeading(IDC_LIST, 0);
    // As text the order would be 10, 100, 9, 9. The names show the tie: of the two rows with 9,
    // the one inserted first still comes first.
    EXPECT_TEXT(column(0), u"9|9|10|100|");
    EXPECT_TEXT(column(1), u"合同会社ほへと|一般社団法人|株式会社いろは|有限会社ちりぬ|");
    EXPECT_TEXT(list.GetItemText(3, 1), u"有限会社ちりぬ");
    dialog.ClickListHeading(IDC_LIST, 0);
    EXPECT_TEXT(column(0), u"100|10|9|9|");

    // A selected row keeps its selection wherever the sort takes it.
    dialog.DoubleClickListRow(IDC_LIST, 1);
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"row 1: 10");
    // The first click on another heading sorts upwards again. The expected names follow their
    // first characters' code points (U+4E00, U+5408, U+6709, U+682A), which takes the selected row
    // from index 1 to 3.
    dialog.ClickListHeading(IDC_LIST, 1);
    EXPECT_TEXT(column(1), u"一般社団法人|合同会社ほへと|有限会社ちりぬ|株式会社いろは|");
    // The search begins after the given index, so -1 includes row 0. The second call, starting at
    // 3, finds nothing more: exactly one row is selected.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    EXPECT_EQ(list.GetNextItem(3, LVNI_SELECTED), -1);
    dialog.Press(Key::Copy);
    EXPECT_TEXT(dialog.ClipboardText(), u"10\t株式会社いろは\r\n");

    // Inserting in the middle, then emptying.
    EXPECT_EQ(list.InsertItem(1, u"55"), 1);
    EXPECT_TEXT(column(0), u"9|55|9|100|10|");
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(dialog.ListRowCount(IDC_LIST), 0);
    EXPECT_EQ(list.GetItemCount(), 0);
  });
}

TEST(ControlsDialog, ListViewCopiesTheSelectedRowsAndTellsOfADoubleClick) {
  RunControlsDialog([](DialogDriver& dialog, CControlsTestDlg& program) {
    for (const char16_t* number : {u"1234567890123", u"2234567890123", u"3234567890123"}) {
      const int row = program.m_list.InsertItem(program.m_list.GetItemCount(), number);
      // The name ends in the first digit of its number, so the copied text shows that both cells
      // came from the same row.
      program.m_list.SetItemText(row, 1, u"名前 " + Text(number).substr(0, 1));
    }
    dialog.DoubleClickListRow(IDC_LIST, 1);
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"row 1: 2234567890123") << "NM_DBLCLK reached the message map";
    EXPECT_EQ(program.m_list.GetNextItem(-1, LVNI_SELECTED), 1) << "the click selected the row";
    EXPECT_EQ(program.m_list.GetNextItem(1, LVNI_SELECTED), -1);

    ASSERT_EQ(dialog.FocusedItem(), IDC_LIST);
    dialog.Press(Key::Copy);
    EXPECT_TEXT(dialog.ClipboardText(), u"2234567890123\t名前 2\r\n");
  });
}

// Files dropped anywhere on the dialog, over its list or its edit field too,
// reach OnDropFiles; the edit field takes none of them as text.
TEST(ControlsDialog, DroppedFilesReachTheDialog) {
  RunControlsDialog([](DialogDriver& dialog, CControlsTestDlg&) {
#ifdef _WIN32
    const std::vector<Text> paths = {u"C:\\data\\取引先.csv", u"C:\\data\\b.txt"};
#else
    const std::vector<Text> paths = {u"/tmp/data/取引先.csv", u"/tmp/data/b.txt"};
#endif
    // Counts the rows left by earlier rounds, since OnDropFiles appends and the list is never
    // emptied here.
    int rows = 0;
    // 0 is no control's id in this dialog; the other two place the drop over the list and over the
    // edit field.
    for (const int over : {0, IDC_LIST, IDC_NOTE}) {
      SCOPED_TRACE(over);
      // Every round ends with the same status text, so without clearing it a drop that never
      // arrived would pass on the previous round's words.
      dialog.SetItemTextAsProgram(IDC_STATUS, u"");
      ASSERT_TRUE(dialog.DropFiles(paths, over)) << "the dialog takes dropped files";
      EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"dropped 2");
      ASSERT_EQ(dialog.ListRowCount(IDC_LIST), rows + 2);
      EXPECT_TEXT(dialog.ListCell(IDC_LIST, rows, 0), paths[0]);
      EXPECT_TEXT(dialog.ListCell(IDC_LIST, rows + 1, 0), paths[1]);
      rows += 2;
    }
    EXPECT_TEXT(dialog.ItemText(IDC_NOTE), u"");
  });
}

TEST(ControlsDialog, AWorkerReportsWhileTheWindowKeepsAnswering) {
  RunControlsDialog([](DialogDriver& dialog, CControlsTestDlg&) {
    dialog.Click(IDC_START);
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"running");
    // Twenty steps of 100 ms take about two seconds. Waiting for position 2 proves that reports
    // arrive and leaves most of the job still to run.
    ASSERT_TRUE(dialog.WaitUntil([&] { return dialog.ProgressPos(IDC_PROGRESS) >= 2; }, 5000));

    // While it runs, a key is answered at once.
    for (int i = 0; i < 4; ++i) dialog.Press(Key::BackTab);  // from Start past the list and the check boxes
    ASSERT_EQ(dialog.FocusedItem(), IDC_KIND);
    dialog.Press(Key::Down);
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"kind 2: 両方");
    EXPECT_LT(dialog.ProgressPos(IDC_PROGRESS), CControlsTestDlg::kSteps) << "the worker was still running";

    // The key press replaced "running" in the status line. OnProgress moves only the bar, so the
    // next text the worker causes is the one from OnDone.
    ASSERT_TRUE(dialog.WaitUntil([&] { return dialog.ItemText(IDC_STATUS) == u"done"; }, 10000));
    EXPECT_EQ(dialog.ProgressPos(IDC_PROGRESS), CControlsTestDlg::kSteps);
  });
}

TEST(ControlsDialog, AWorkerStopsWhenAskedAndWhenTheDialogCloses) {
  RunControlsDialog([](DialogDriver& dialog, CControlsTestDlg&) {
    dialog.Click(IDC_START);
    ASSERT_TRUE(dialog.WaitUntil([&] { return dialog.ProgressPos(IDC_PROGRESS) >= 2; }, 5000));
    dialog.Click(IDC_STOP);
    // OnStop only asks. The job notices between two steps and the final message comes after that,
    // so the test waits, and it compares only the start of the text because the step reached
    // depends on timing.
    ASSERT_TRUE(dialog.WaitUntil([&] { return dialog.ItemText(IDC_STATUS).starts_with(u"stopped at "); }, 5000));
    const int stoppedAt = dialog.ProgressPos(IDC_PROGRESS);
    EXPECT_LT(stoppedAt, CControlsTestDlg::kSteps);
    // The condition is never true, so this simply keeps the window running for 300 ms, three
    // steps' time, in which a job still alive would have moved the bar.
    dialog.WaitUntil([] { return false; }, 300);
    EXPECT_EQ(dialog.ProgressPos(IDC_PROGRESS), stoppedAt) << "nothing came after the stop";

    // Closed while a job runs: the dialog ends, the job with it.
    dialog.Click(IDC_START);
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"running");
    dialog.Press(Key::Escape);
    EXPECT_FALSE(dialog.IsOpen());
  });
}

TEST(ControlsDialog, FileDialogsOpenOwnedByTheDialogAndEscCancelsThem) {
  RunControlsDialog([](DialogDriver& dialog, CControlsTestDlg&) {
    for (const int button : {IDC_OPEN, IDC_SAVE}) {
      SCOPED_TRACE(button);
      dialog.Click(button);
      // Holds one entry for each file dialog that appeared, true when the test's dialog owned it.
      const std::vector<bool> seen = dialog.TakeFileDialogs();
      ASSERT_EQ(seen.size(), 1u) << "one file dialog";
      EXPECT_TRUE(seen[0]) << "owned by the dialog, which waited for it";
      EXPECT_TEXT(dialog.ItemText(IDC_STATUS), button == IDC_OPEN ? u"open cancelled" : u"save cancelled");
      EXPECT_TRUE(dialog.IsOpen());
    }
  });
}

// The name the user gives comes back as the file's full path; a name saved
// without an extension gets the default one. The working folder stays.
TEST(ControlsDialog, FileDialogsGiveTheChosenFilesPath) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pelinor-file-dialog-test";
  // Leftovers of an interrupted run have to go first: an existing 新規.csv would make the save
  // dialog ask about overwriting, and the test expects no message box.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path existing = folder / u"既存.csv";
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the open dialog looks for it.
  std::ofstream(existing) << "1234567890123\n";
  const auto text = [](const std::filesystem::path& path) { return Text(path.u16string()); };
  // A file dialog can change the process's current folder while the user browses, so it is noted
  // here and compared after the dialog has closed.
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  RunControlsDialog([&](DialogDriver& dialog, CControlsTestDlg&) {
    dialog.AnswerFileDialogsWith(text(existing));
    dialog.Click(IDC_OPEN);
    EXPECT_EQ(dialog.TakeFileDialogs().size(), 1u);
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"open " + text(existing));

    // The typed name has no extension; the "csv" that OnSave passes as the default is added to it,
    // giving 新規.csv.
    dialog.AnswerFileDialogsWith(text(folder / u"新規"));
    dialog.Click(IDC_SAVE);
    EXPECT_EQ(dialog.TakeFileDialogs().size(), 1u);
    EXPECT_TEXT(dialog.ItemText(IDC_STATUS), u"save " + text(folder / u"新規.csv"));
    EXPECT_TRUE(dialog.TakeMessageBoxes().empty()) << "a new file asks nothing";
  });
  EXPECT_EQ(std::filesystem::current_path(), workingFolder);
  std::filesystem::remove_all(folder);
}

}  // namespace
