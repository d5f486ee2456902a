#pragma once

// What the class-library layer needs from a window system. Each back end
// (framework/qt, framework/win32) implements these functions; the layer's
// platform-free classes call nothing else. Kept free of the class library's
// names so that a back end can include its own system headers beside it.

#include <cstddef>

#include "core/text.h"

namespace platform {

// A dialog window while it exists, as the layer sees it: its controls are
// addressed by their ids from the dialog template.
class DialogWindow {
 public:
  virtual Text ItemText(int id) const = 0;
  // Sets a control's text as the program; the typing limit does not apply.
  virtual void SetItemText(int id, const Text& text) = 0;
  // Caps what the user can type or paste into an edit control, in UTF-16
  // code units; 0 lifts the cap.
  virtual void LimitItemText(int id, std::size_t limit) = 0;
  // Gives a control the keyboard focus; an edit keeps its selection.
  virtual void FocusItem(int id) = 0;
  virtual void SelectAllItemText(int id) = 0;
  // Ends the modal loop; RunModalDialog returns result.
  virtual void EndModal(int result) = 0;
  // A modal message box owned by this window; type holds the Windows MB_
  // bits. Returns the id of the button that closed it.
  virtual int ShowMessageBox(const Text& text, const Text& title, unsigned type) = 0;

 protected:
  ~DialogWindow() = default;
};

// The layer's side of a running dialog.
class DialogEvents {
 public:
  // The window and its controls exist and are not shown yet. Returning true
  // asks the platform to give the focus to the first tab stop.
  virtual bool InitDialog(DialogWindow& window) = 0;
  // A command from a button, Enter (the default button, IDOK) or Esc
  // (IDCANCEL); see win_constants.h.
  virtual void Command(int id) = 0;

 protected:
  ~DialogEvents() = default;
};

// Creates the dialog from template templateId, runs it modally and destroys
// it; returns the result given to EndModal.
int RunModalDialog(int templateId, DialogEvents& events);

// A modal message box for a program with no window of its own: owned by the
// active modal window, if any. As DialogWindow::ShowMessageBox otherwise.
int ShowMessageBox(const Text& text, const Text& title, unsigned type);

// The executable's file name without folder and extension.
Text ModuleBaseName();

}  // namespace platform
