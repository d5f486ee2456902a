#pragma once

#include <windows.h>

#include "framework/platform_controls.h"

// A combo box of a dialog, driven through its messages (CB_).
class Win32ComboBox final : public platform::ComboBox {
 public:
  explicit Win32ComboBox(HWND box) : m_box(box) {}

  void ResetContent() override;
  int AddString(const Text& text) override;
  int Count() const override;
  int Selection() const override;
  int Select(int index) override;
  Text ItemText(int index) const override;

 private:
  HWND m_box;
};

// A progress bar of a dialog, driven through its messages (PBM_).
class Win32ProgressBar final : public platform::ProgressBar {
 public:
  explicit Win32ProgressBar(HWND bar) : m_bar(bar) {}

  void SetRange(int lower, int upper) override;
  int SetPos(int position) override;
  int Pos() const override;

 private:
  HWND m_bar;
};
