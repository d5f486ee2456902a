#pragma once

// Drives a real dialog as a person at the keyboard and mouse would, and reads
// back what the window shows. One implementation per window back end, so that
// the same behaviour suite runs on each.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/text.h"

// Undo: Ctrl+Z; Copy: Ctrl+C.
enum class Key { Return, Escape, Tab, BackTab, Space, F1, Home, End, Left, Right, Up, Down, Backspace, Undo, Copy };

// A message box as it was shown, before the driver dismissed it with Enter.
struct MessageBoxSeen {
  Text text;
  Text title;
  bool exclamationIcon = false;
  std::vector<Text> buttons;
  bool ownedByDialog = false;
};

// Selected range of an edit control in UTF-16 code units; start == end is the
// caret with nothing selected.
struct Selection {
  int start = 0;
  int end = 0;
  bool operator==(const Selection&) const = default;
};

// A control's place in the window's client area, or the client area's size
// (x and y 0), in pixels.
struct ItemPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ItemPlace&) const = default;
};

class DialogDriver {
 public:
  virtual ~DialogDriver() = default;

  // Key presses to the control that has the focus, one per character.
  virtual void Type(const Text& text) = 0;
  virtual void Press(Key key) = 0;
  // Puts text on the clipboard and pastes it with Ctrl+V.
  virtual void Paste(const Text& text) = 0;
  // A left mouse click in the middle of the control.
  virtual void Click(int controlId) = 0;
  // The window manager's close request (the title bar's close, Alt+F4).
  virtual void RequestClose() = 0;

  virtual Text ItemText(int controlId) = 0;
  // Sets a control's text as the program would, not as typing would.
  virtual void SetItemTextAsProgram(int controlId, const Text& text) = 0;
  // A static text's text as it is drawn: a mnemonic's '&' is not drawn,
  // "&&" is drawn as one '&'.
  virtual Text ShownText(int controlId) = 0;
  // Whether a static text is drawn whole inside its control: the lines too
  // long for it wrapped, none cut at the right or the bottom.
  virtual bool TextFits(int controlId) = 0;
  // The id of the control with the keyboard focus, 0 if none of the dialog's.
  virtual int FocusedItem() = 0;
  virtual Selection SelectionOf(int controlId) = 0;
  virtual bool IsOpen() = 0;

  // The message boxes shown since the last call, oldest first. Each was
  // answered as soon as it appeared: with Enter, or with the keys that
  // AnswerMessageBoxesWith gave, each to the box's focused button.
  virtual std::vector<MessageBoxSeen> TakeMessageBoxes() = 0;
  // The keys later message boxes are answered with; empty: Enter again.
  virtual void AnswerMessageBoxesWith(const std::vector<Key>& keys) = 0;

  // The file dialogs shown since the last call, oldest first, each with
  // whether the dialog owned it. Each was cancelled with Esc as soon as it
  // appeared, or, after AnswerFileDialogsWith, given that file name in its
  // name field and Enter.
  virtual std::vector<bool> TakeFileDialogs() = 0;
  // The name later file dialogs are answered with; empty: Esc again.
  virtual void AnswerFileDialogsWith(const Text& fileName) = 0;
  // The names the next file dialogs are answered with, one each, in turn;
  // those after them with Esc.
  virtual void AnswerNextFileDialogsWith(const std::vector<Text>& fileNames) = 0;

  // A check box's state, a progress bar's position, a list view's rows and
  // cells, as the widgets hold them.
  virtual bool IsChecked(int controlId) = 0;
  // Whether the control takes input (neither it nor its window disabled).
  virtual bool IsEnabled(int controlId) = 0;
  virtual int ProgressPos(int controlId) = 0;
  virtual int ListRowCount(int controlId) = 0;
  virtual Text ListCell(int controlId, int row, int column) = 0;
  // A left click on a list view's column heading; a double click on a row.
  virtual void ClickListHeading(int controlId, int column) = 0;
  virtual void DoubleClickListRow(int controlId, int row) = 0;

  // Drops the files on a control of the dialog (0: on the dialog itself) as
  // a file manager would; false, dropping nothing, when neither the control
  // nor the window takes dropped files.
  virtual bool DropFiles(const std::vector<Text>& paths, int overControlId = 0) = 0;

  // The title bar's maximise; the window's client area asked for a size, as
  // a drag of its border would (a resizable window keeps its own limits).
  virtual void Maximise() = 0;
  virtual void ResizeClientTo(int width, int height) = 0;
  virtual ItemPlace ClientSize() = 0;
  virtual ItemPlace PlaceOf(int controlId) = 0;
  // How many rows a list view shows whole, as it is now.
  virtual int ListRowsShown(int controlId) = 0;
  // Whether a list view's columns are wider than it, so that it scrolls across.
  virtual bool ListScrollsAcross(int controlId) = 0;
  virtual Text ClipboardText() = 0;

  // Lets the window run (it answers what comes, a worker's messages too)
  // until the condition holds; false when it still does not after timeoutMs.
  virtual bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) = 0;
};

struct DialogRun {
  std::intptr_t result = 0;  // what DoModal returned
  bool closedDuringScenario = false;
};

// Runs a dialog modally through doModal and calls scenario once the window
// titled caption is shown and has the focus. A dialog the scenario leaves
// open is then ended, so that the run always returns.
DialogRun RunDialog(const std::function<std::intptr_t()>& doModal, const Text& caption,
                    const std::function<void(DialogDriver&)>& scenario);

// The program's main dialog, as RunDialog runs it.
DialogRun RunMainDialog(const std::function<void(DialogDriver&)>& scenario);
