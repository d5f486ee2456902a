// The Win32 back end of the class-library layer: the dialog manager builds the
// window from the executable's dialog resource and runs its modal loop.

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "framework/platform.h"
#include "framework/win_constants.h"
#include "system_function.h"
#include "win32_dialog_layout.h"
#include "win32_dialog_window.h"
#include "win32_file_dialog.h"
#include "win32_message_box.h"
#include "win32_text.h"

// The one list of values agrees with the system's headers.
static_assert(win::kIDOK == IDOK && win::kIDCANCEL == IDCANCEL && win::kMB_ICONEXCLAMATION == MB_ICONEXCLAMATION &&
              win::kEM_LIMITTEXT == EM_LIMITTEXT && win::kWS_TABSTOP == WS_TABSTOP && win::kDS_MODALFRAME == DS_MODALFRAME &&
              win::kES_AUTOHSCROLL == ES_AUTOHSCROLL && win::kBS_DEFPUSHBUTTON == BS_DEFPUSHBUTTON);
static_assert(win::kBS_AUTOCHECKBOX == BS_AUTOCHECKBOX && win::kBS_GROUPBOX == BS_GROUPBOX &&
              win::kCBS_DROPDOWNLIST == CBS_DROPDOWNLIST && win::kCBS_SORT == CBS_SORT &&
              win::kLVS_REPORT == LVS_REPORT && win::kLVS_SINGLESEL == LVS_SINGLESEL && win::kPBS_SMOOTH == PBS_SMOOTH &&
              win::kWS_EX_ACCEPTFILES == WS_EX_ACCEPTFILES && win::kCBN_SELCHANGE == CBN_SELCHANGE &&
              win::kNM_DBLCLK == NM_DBLCLK && win::kBST_CHECKED == BST_CHECKED && win::kWM_APP == WM_APP &&
              win::kWM_NOTIFY == WM_NOTIFY && win::kLVCFMT_RIGHT == LVCFMT_RIGHT &&
              win::kLVNI_SELECTED == LVNI_SELECTED && win::kLVNI_FOCUSED == LVNI_FOCUSED && static_cast<int>(win::kCB_ERR) == CB_ERR &&
              win::kOFN_OVERWRITEPROMPT == OFN_OVERWRITEPROMPT && win::kOFN_FILEMUSTEXIST == OFN_FILEMUSTEXIST &&
              win::kEN_CHANGE == EN_CHANGE && win::kES_MULTILINE == ES_MULTILINE && win::kEN_KILLFOCUS == EN_KILLFOCUS && win::kWM_CLOSE == WM_CLOSE);

namespace {

struct ModalDialog {
  platform::DialogEvents& events;
  int templateId;
  std::optional<Win32DialogWindow> window;
  std::optional<Win32DialogLayout> layout;  // a resizable dialog's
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

// The paths of files dropped on the window; frees the drop.
std::vector<Text> DroppedFiles(HDROP drop) {
  static const auto query = SystemFunction<decltype(DragQueryFileW)>(L"shell32.dll", "DragQueryFileW");
  static const auto finish = SystemFunction<decltype(DragFinish)>(L"shell32.dll", "DragFinish");
  std::vector<Text> paths;
  if (query == nullptr || finish == nullptr) return paths;
  const UINT count = query(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(query(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(query(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(ToText(path));
  }
  finish(drop);
  return paths;
}

// A list view's notifications: the back end sorts and copies itself; a
// double click goes to the dialog.
void ListViewNotification(ModalDialog& modal, const NMHDR& header) {
  Win32ListView* list = modal.window->ListView(static_cast<int>(header.idFrom));
  if (list == nullptr) return;
  const int id = static_cast<int>(header.idFrom);
  switch (header.code) {
    case LVN_COLUMNCLICK:
      list->SortBy(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      break;
    case LVN_KEYDOWN:
      if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == 'C' && GetKeyState(VK_CONTROL) < 0) {
        list->CopySelectedRows();
      }
      break;
    case NM_DBLCLK: {
      const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
      modal.events.Notify(id, win::kNM_DBLCLK, activate.iItem, activate.iSubItem);
      break;
    }
    default:
      break;
  }
}

// Whole-row selection in every list view, as the Linux build has it.
void PrepareListViews(Win32DialogWindow& window, HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    window.ListView(GetDlgCtrlID(child));
  }
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* modal = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message != WM_INITDIALOG && (modal == nullptr || !modal->window)) return FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      modal = reinterpret_cast<ModalDialog*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      modal->window.emplace(dialog);
      PrepareListViews(*modal->window, dialog);
      modal->layout = Win32DialogLayout::Read(dialog, modal->templateId);
      CentreInWorkArea(dialog);
      // TRUE: the dialog manager focuses the first tab stop.
      const bool focusFirst = modal->events.InitDialog(*modal->window);
      if (modal->layout) modal->layout->FillLastColumns();
      return focusFirst ? TRUE : FALSE;
    }
    case WM_COMMAND:
      // Buttons and check boxes, Enter (IDOK), Esc or a close request
      // (IDCANCEL), combo boxes; what the dialog has no use for (an edit's
      // notifications, say) is left to the dialog manager.
      return modal->events.Command(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_SIZE:
      if (modal->layout) modal->layout->Apply(dialog);
      return FALSE;
    case WM_GETMINMAXINFO:
      if (!modal->layout) return FALSE;
      modal->layout->LimitTracking(*reinterpret_cast<MINMAXINFO*>(lParam));
      return TRUE;
    case WM_CLOSE:
      // The title bar's close or Alt+F4: the dialog's OnClose, which
      // cancels unless the dialog says otherwise.
      modal->events.Close();
      return TRUE;
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      wchar_t name[64] = {};
      GetClassNameW(header.hwndFrom, name, 64);
      if (_wcsicmp(name, WC_LISTVIEWW) == 0) ListViewNotification(*modal, header);
      return FALSE;
    }
    case WM_DROPFILES:
      modal->events.DropFiles(DroppedFiles(reinterpret_cast<HDROP>(wParam)));
      return TRUE;
    case WM_DESTROY:
      modal->window->Destroying();
      return FALSE;
    default:
      // Messages posted through the window's poster.
      if (message >= WM_APP && message <= 0xBFFF) {
        modal->events.Message(message, wParam, lParam);
        return TRUE;
      }
      return FALSE;
  }
}

}  // namespace

namespace platform {

int RunModalDialog(int templateId, DialogEvents& events) {
  // The progress bar's and list view's window classes.
  static const auto initCommonControls =
      SystemFunction<decltype(InitCommonControlsEx)>(L"comctl32.dll", "InitCommonControlsEx");
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
  if (initCommonControls != nullptr) initCommonControls(&classes);
  ModalDialog modal{events, templateId, std::nullopt, std::nullopt};
  // Owned by the active window, the dialog it was opened from, which takes
  // no input until it closes (as Qt's application-modal dialogs have it);
  // the program's first dialog has none.
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), GetActiveWindow(),
                                         DialogProc, reinterpret_cast<LPARAM>(&modal));
  return static_cast<int>(result);
}

int ShowMessageBox(const Text& text, const Text& title, unsigned type) {
  return ShowWin32MessageBox(GetActiveWindow(), text, title, type);
}

Text ShowFileDialog(const FileDialogRequest& request) { return ShowWin32FileDialog(GetActiveWindow(), request); }

bool UserLanguageIsJapanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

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
