/*
 * Posts a button press and release to a control of the active window, and drains the thread's
 * message queue.
 */
#include <windows.h>

#include "posted_click.h"

namespace {

HWND Dialog() { return GetActiveWindow(); }

}  // namespace

void PostClick(int controlId) {
  const HWND control = GetDlgItem(Dialog(), controlId);
  RECT client{};
  GetClientRect(control, &client);
  // A client rectangle starts at 0, 0, so half of right and bottom is its centre.
  const LPARAM centre = MAKELPARAM(client.right / 2, client.bottom / 2);
  PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  PostMessageW(control, WM_LBUTTONUP, 0, centre);
}

void HandleWaitingEvents() {
  // As the dialog's modal loop takes them.
  const HWND dialog = Dialog();
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (dialog == nullptr || !IsDialogMessageW(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}
