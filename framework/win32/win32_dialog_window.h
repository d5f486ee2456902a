#pragma once

#include <windows.h>

#include "framework/platform.h"

// A dialog window made by the Windows dialog manager, addressed through its
// control ids.
class Win32DialogWindow final : public platform::DialogWindow {
 public:
  explicit Win32DialogWindow(HWND dialog) : m_dialog(dialog) {}

  Text ItemText(int id) const override;
  void SetItemText(int id, const Text& text) override;
  void LimitItemText(int id, std::size_t limit) override;
  void FocusItem(int id) override;
  void SelectAllItemText(int id) override;
  void EndModal(int result) override;
  int ShowMessageBox(const Text& text, const Text& title, unsigned type) override;

 private:
  HWND m_dialog;
};
