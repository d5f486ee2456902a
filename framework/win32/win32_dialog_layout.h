#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "framework/dynamic_layout.h"

// A resizable dialog's dynamic layout, read from its AFX_DIALOG_LAYOUT
// resource and applied by the layer's one rule (framework/dynamic_layout.h)
// as the dialog manager's window is resized; never smaller than it opened.
class Win32DialogLayout {
 public:
  // The layout of dialog templateId as it has just been created; nothing
  // for a dialog without a sizing border or without a layout resource.
  static std::optional<Win32DialogLayout> Read(HWND dialog, int templateId);

  // WM_SIZE: every control where the rule puts it for the client's size.
  void Apply(HWND dialog) const;
  // A report list's last column takes the width the list has beyond the
  // others: once its columns are made, and whenever the list is resized.
  void FillLastColumns() const;
  // WM_GETMINMAXINFO: the window's size as it opened is its smallest.
  void LimitTracking(MINMAXINFO& limits) const;

 private:
  struct Control {
    HWND window;
    layout::Place place;  // in the client area, as the template made it
    layout::ControlLayout layout;
  };
  std::vector<Control> m_controls;
  SIZE m_client{};  // the client area's size as it opened
  SIZE m_frame{};   // the window's
};
