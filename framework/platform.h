#pragma once

// What the class-library layer needs from a window system. Each back end
// (framework/qt, framework/win32) implements these functions; the layer's
// platform-free classes call nothing else. Kept free of the class library's
// names so that a back end can include its own system headers beside it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/text.h"
#include "platform_controls.h"

namespace platform {

// A file to open or save, as the user is asked for it.
struct FileDialogRequest {
  bool open = true;
  Text fileName;          // proposed
  Text defaultExtension;  // without the dot: added to a name typed without one
  struct Filter {
    Text name;      // "CSV (*.csv)"
    Text patterns;  // "*.csv", several joined by ';'
  };
  std::vector<Filter> filters;  // the first is chosen first
  unsigned flags = 0;           // OFN_ bits: OFN_OVERWRITEPROMPT, OFN_FILEMUSTEXIST
};

// Where another thread posts messages to a dialog window; it outlives the
// window, and posting to it then does nothing.
class MessagePoster {
 public:
  virtual ~MessagePoster() = default;
  // Queues a message (WM_APP + n, as other numbers are the system's) for
  // the window's thread, which hands it to the dialog's events
  // (DialogEvents::Message); false once the window is gone. Safe from any
  // thread.
  virtual bool Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// A dialog window while it exists, as the layer sees it: its controls are
// addressed by their ids from the dialog template.
class DialogWindow {
 public:
  virtual Text ItemText(int id) const = 0;
  // Sets a control's text as the program; the typing limit does not apply.
  virtual void SetItemText(int id, const Text& text) = 0;
  // The window's title bar.
  virtual void SetTitle(const Text& title) = 0;
  // Caps what the user can type or paste into an edit control, in UTF-16
  // code units; 0 lifts the cap.
  virtual void LimitItemText(int id, std::size_t limit) = 0;
  // Gives a control the keyboard focus; an edit keeps its selection.
  virtual void FocusItem(int id) = 0;
  // A disabled control takes no input and no focus; the dialog's keyboard
  // focus leaves it for the next control that does.
  virtual void EnableItem(int id, bool enable) = 0;
  virtual bool IsItemEnabled(int id) const = 0;
  // The id of the control with the keyboard focus; 0 when none has it.
  virtual int FocusedItem() const = 0;
  // Stops drawing a control (false) while many changes are made to it, and
  // draws it again, whole, once they are done (true).
  virtual void SetItemRedraw(int id, bool redraw) = 0;
  virtual void SelectAllItemText(int id) = 0;
  // Ends the modal loop; RunModalDialog returns result.
  virtual void EndModal(int result) = 0;
  // A modal message box owned by this window; type holds the Windows MB_
  // bits. Returns the id of the button that closed it.
  virtual int ShowMessageBox(const Text& text, const Text& title, unsigned type) = 0;
  // A modal file dialog owned by this window: the chosen file's full path,
  // empty when the user cancelled. With OFN_ALLOWMULTISELECT, each chosen
  // file's, NULs between them.
  virtual Text ShowFileDialog(const FileDialogRequest& request) = 0;

  // The control with this id as the kind asked for; null when it is none.
  virtual ComboBox* ComboBoxItem(int id) = 0;
  virtual ProgressBar* ProgressBarItem(int id) = 0;
  virtual ListView* ListViewItem(int id) = 0;
  // A check box's state, BST_CHECKED or BST_UNCHECKED; setting it sends no
  // command.
  virtual int CheckState(int id) const = 0;
  virtual void SetCheckState(int id, int state) = 0;

  // Whether files dropped on the window reach DialogEvents::DropFiles.
  virtual void AcceptFiles(bool accept) = 0;
  virtual std::shared_ptr<MessagePoster> Poster() = 0;

 protected:
  ~DialogWindow() = default;
};

// The layer's side of a running dialog.
class DialogEvents {
 public:
  // The window and its controls exist and are not shown yet. Returning true
  // asks the platform to give the focus to the first tab stop.
  virtual bool InitDialog(DialogWindow& window) = 0;
  // A command from a control: a button's or check box's click, Enter (the
  // default button, IDOK), Esc (IDCANCEL), all with code BN_CLICKED, or a
  // combo box's selection changed by the user (CBN_SELCHANGE), an edit's
  // text changed (EN_CHANGE, the program's changes too, as on Windows) or
  // its focus lost (EN_KILLFOCUS); see win_constants.h. False when the
  // dialog has no use for it.
  virtual bool Command(int id, unsigned code) = 0;
  // A list view's notification: NM_DBLCLK with the row and column that
  // were double-clicked.
  virtual void Notify(int id, unsigned code, int item, int subItem) = 0;
  // A message posted through the window's MessagePoster, on the window's
  // thread.
  virtual void Message(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
  // Files dropped on the window, once it accepts them: their full paths.
  virtual void DropFiles(const std::vector<Text>& paths) = 0;
  // The window manager's close request (the title bar's close, Alt+F4);
  // the dialog decides whether the window closes.
  virtual void Close() = 0;

 protected:
  ~DialogEvents() = default;
};

// Creates the dialog from template templateId, runs it modally and destroys
// it; returns the result given to EndModal.
int RunModalDialog(int templateId, DialogEvents& events);

// The platform's modal file dialog for a program with no window of its own:
// owned by the active modal window, if any. As DialogWindow::ShowFileDialog
// otherwise.
Text ShowFileDialog(const FileDialogRequest& request);

// A modal message box for a program with no window of its own: owned by the
// active modal window, if any. As DialogWindow::ShowMessageBox otherwise.
int ShowMessageBox(const Text& text, const Text& title, unsigned type);

// The executable's file name without folder and extension.
Text ModuleBaseName();

// Whether the user's display language is Japanese; true where the system
// does not tell.
bool UserLanguageIsJapanese();

}  // namespace platform
