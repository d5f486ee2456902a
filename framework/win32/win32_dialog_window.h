#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "framework/platform.h"
#include "win32_controls.h"
#include "win32_list_view.h"
#include "win32_message_poster.h"

// A dialog window made by the Windows dialog manager, addressed through its
// control ids.
class Win32DialogWindow final : public platform::DialogWindow {
 public:
  explicit Win32DialogWindow(HWND dialog)
      : m_dialog(dialog), m_poster(std::make_shared<Win32MessagePoster>(dialog)) {}
  ~Win32DialogWindow() { m_poster->WindowGone(); }
  Win32DialogWindow(const Win32DialogWindow&) = delete;
  Win32DialogWindow& operator=(const Win32DialogWindow&) = delete;

  Text ItemText(int id) const override;
  void SetItemText(int id, const Text& text) override;
  void SetTitle(const Text& title) override;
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
  platform::ListView* ListViewItem(int id) override { return ListView(id); }
  int CheckState(int id) const override;
  void SetCheckState(int id, int state) override;
  void AcceptFiles(bool accept) override;
  std::shared_ptr<platform::MessagePoster> Poster() override { return m_poster; }

  // The list view with this id, for the notifications the back end answers
  // itself (sorting, copying); null when it is none.
  Win32ListView* ListView(int id);
  // The window is being destroyed: posting to it stops.
  void Destroying() { m_poster->WindowGone(); }

 private:
  // The control with this id when it is of the window class; else null.
  HWND ItemOfClass(int id, const wchar_t* windowClass) const;

  HWND m_dialog;
  std::shared_ptr<Win32MessagePoster> m_poster;
  std::map<int, std::unique_ptr<Win32ComboBox>> m_comboBoxes;
  std::map<int, std::unique_ptr<Win32ProgressBar>> m_progressBars;
  std::map<int, std::unique_ptr<Win32ListView>> m_listViews;
};
