#pragma once

#include <QDialog>
#include <map>
#include <memory>
#include <vector>

#include "framework/platform.h"
#include "framework/dialog_template.h"

class LimitedLineEdit;
class QtMessagePoster;

// A dialog window built from a dialog template: its controls at the
// template's positions, in its tab order, with the keyboard of a Windows
// dialog (Enter presses the default or the focused button, Esc and a close
// request cancel). Files dropped on it reach the dialog once it accepts them.
class TemplateDialog final : public QDialog, public platform::DialogWindow {
 public:
  TemplateDialog(const resources::DialogTemplate& dialogTemplate, platform::DialogEvents& events);
  ~TemplateDialog() override;

  // The control with this id, or null; labels with id -1 are not addressable.
  QWidget* Item(int id) const;

  // Gives the focus to the first tab stop, as a dialog does when it opens.
  void FocusFirstTabStop();
  // Centres the dialog's frame in the primary screen's available area, and
  // wholly inside it.
  void PlaceOnPrimaryScreen();

  Text ItemText(int id) const override;
  void SetItemText(int id, const Text& text) override;
  void SetTitle(const Text& title) override { setWindowTitle(QString::fromStdU16String(title)); }
  void LimitItemText(int id, std::size_t limit) override;
  void FocusItem(int id) override;
  void EnableItem(int id, bool enable) override;
  bool IsItemEnabled(int id) const override;
  int FocusedItem() const override;
  void SetItemRedraw(int id, bool redraw) override;
  void SelectAllItemText(int id) override;
  void EndModal(int result) override;
  int ShowMessageBox(const Text& text, const Text& title, unsigned type) override;
  Text ShowFileDialog(const platform::FileDialogRequest& request) override;
  platform::ComboBox* ComboBoxItem(int id) override;
  platform::ProgressBar* ProgressBarItem(int id) override;
  platform::ListView* ListViewItem(int id) override;
  int CheckState(int id) const override;
  void SetCheckState(int id, int state) override;
  void AcceptFiles(bool accept) override { setAcceptDrops(accept); }
  std::shared_ptr<platform::MessagePoster> Poster() override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Esc and the window manager's close request arrive here; the dialog's
  // cancel command decides whether it closes.
  void reject() override;
  // The window manager's close request goes to the dialog's OnClose.
  void closeEvent(QCloseEvent* event) override;
  // A resizable dialog's controls moved and grown by its layout.
  void resizeEvent(QResizeEvent* event) override;
  // Local files only, as a file manager drags them.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QWidget* CreateControl(const resources::ControlTemplate& control);
  LimitedLineEdit* Edit(int id) const;

  platform::DialogEvents& m_events;
  std::map<int, QWidget*> m_items;    // owned by the dialog as its children
  std::vector<QWidget*> m_tabStops;  // in tab order
  std::shared_ptr<QtMessagePoster> m_poster;
  // A resizable dialog's controls where the template puts them, with how
  // each moves and grows; the size they were laid out for.
  struct LaidOut {
    QWidget* widget;
    QRect place;
    layout::ControlLayout layout;
  };
  std::vector<LaidOut> m_laidOut;
  QSize m_templateSize;
};
