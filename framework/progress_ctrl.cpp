/*
 * Forwards progress bar calls to the platform's control, which Bar() looks up by control id on
 * each call; without a window or with id 0, setting does nothing and positions read as 0.
 */
#include "progress_ctrl.h"

#include "platform.h"

platform::ProgressBar* CProgressCtrl::Bar() const {
  platform::DialogWindow* window = DialogWindow();
  return window != nullptr && GetDlgCtrlID() != 0 ? window->ProgressBarItem(GetDlgCtrlID()) : nullptr;
}

void CProgressCtrl::SetRange32(int nLower, int nUpper) {
  if (platform::ProgressBar* bar = Bar()) bar->SetRange(nLower, nUpper);
}

int CProgressCtrl::SetPos(int nPos) {
  platform::ProgressBar* bar = Bar();
  return bar != nullptr ? bar->SetPos(nPos) : 0;
}

int CProgressCtrl::GetPos() const {
  const platform::ProgressBar* bar = Bar();
  return bar != nullptr ? bar->Pos() : 0;
}
