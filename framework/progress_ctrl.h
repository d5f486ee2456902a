#pragma once

#include "wnd.h"

namespace platform {
class ProgressBar;
}

// A progress bar of a dialog, bound with DDX_Control. Its range is 0 to 100
// until the program sets another.
class CProgressCtrl : public CWnd {
 public:
  void SetRange32(int nLower, int nUpper);
  // Moves the bar, held inside the range; returns the previous position.
  int SetPos(int nPos);
  int GetPos() const;

 private:
  platform::ProgressBar* Bar() const;
};
