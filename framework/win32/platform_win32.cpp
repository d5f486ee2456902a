// The Win32 back end of the class-library layer: the dialog manager builds the
// window from the executable's dialog resource and runs its modal loop.

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "framework/platform.h"
#include "framework/win_constants.h"
#include "win32_dialog_window.h"
#include "win32_text.h"

// The one list of values agrees with the system's headers.
static_assert(win::kIDOK == IDOK && win::kIDCANCEL == IDCANCEL && win::kMB_ICONEXCLAMATION == MB_ICONEXCLAMATION &&
              win::kEM_LIMITTEXT == EM_LIMITTEXT && win::kWS_TABSTOP == WS_TABSTOP && win::kDS_MODALFRAME == DS_MODALFRAME &&
              win::kES_AUTOHSCROLL == ES_AUTOHSCROLL && win::kBS_DEFPUSHBUTTON == BS_DEFPUSHBUTTON);

namespace {

struct ModalDialog {
  platform::DialogEvents& events;
  std::optional<Win32DialogWindow> window;
};

// Opens the dialog centred in the primary monitor's work area and wholly
// inside it, which the dialog manager does not do for a template at 0,0.
void CentreInWorkArea(HWND dialog) {
  RECT area{};
  RECT frame{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) || !GetWindowRect(dialog, &frame)) return;
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  LONG x = area.left + (area.right - area.left - width) / 2;
  LONG y = area.top + (area.bottom - area.top - height) / 2;
  x = std::max(area.left, std::min(x, area.right - width));
  y = std::max(area.top, std::min(y, area.bottom - height));
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* modal = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      modal = reinterpret_cast<ModalDialog*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      modal->window.emplace(dialog);
      CentreInWorkArea(dialog);
      // TRUE: the dialog manager focuses the first tab stop.
      return modal->events.InitDialog(*modal->window) ? TRUE : FALSE;
    }
    case WM_COMMAND:
      // Buttons, Enter (IDOK) and Esc or a close request (IDCANCEL); edit
      // notifications carry other codes and are left to the dialog manager.
      if (modal != nullptr && HIWORD(wParam) == BN_CLICKED) {
        modal->events.Command(LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

namespace platform {

int RunModalDialog(int templateId, DialogEvents& events) {
  ModalDialog modal{events, std::nullopt};
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), nullptr, DialogProc,
                                         reinterpret_cast<LPARAM>(&modal));
  return static_cast<int>(result);
}

int ShowMessageBox(const Text& text, const Text& title, unsigned type) {
  return MessageBoxW(GetActiveWindow(), Wide(text), Wide(title), type);
}

Text ModuleBaseName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // a long path: try a larger buffer
  }
  const std::size_t folder = path.find_last_of(L"\\/");
  std::wstring name = folder == std::wstring::npos ? path : path.substr(folder + 1);
  // The name before the last dot, as "Pelinor" of "Pelinor.exe".
  if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0) name.resize(dot);
  return ToText(name);
}

}  // namespace platform
