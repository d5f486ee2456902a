#include "surrogate_safe_edit.h"

#include <algorithm>
#include <string>

#include "win32_text.h"

namespace {

constexpr wchar_t kOriginalProcProperty[] = L"Pelinor.EditProc";

bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Code units that typing could still add: the limit less the text that stays.
long long RoomLeft(HWND edit) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const auto limit = static_cast<long long>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
  return limit - (GetWindowTextLengthW(edit) - static_cast<long long>(end - start));
}

bool HighSurrogateBeforeCaret(HWND edit) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const Text text = WindowText(edit);
  return start > 0 && start <= text.size() && IsHighSurrogate(text[start - 1]);
}

// The clipboard's text as a single-line edit takes it: up to the first line
// break (the clipboard's text already ends at its NUL), cut to the room left
// without splitting a surrogate pair.
std::wstring FittedClipboardText(HWND edit) {
  std::wstring text;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(edit)) return text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  text = text.substr(0, text.find_first_of(L"\r\n"));
  const long long room = RoomLeft(edit);
  if (static_cast<long long>(text.size()) > room) {
    std::size_t cut = static_cast<std::size_t>(std::max(0LL, room));
    if (cut > 0 && IsLowSurrogate(text[cut]) && IsHighSurrogate(text[cut - 1])) --cut;
    text.resize(cut);
  }
  return text;
}

LRESULT CALLBACK SurrogateSafeEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto original = reinterpret_cast<WNDPROC>(GetPropW(edit, kOriginalProcProperty));
  switch (message) {
    case WM_CHAR: {
      const auto unit = static_cast<wchar_t>(wParam);
      // A character with no room is refused here, before the control, so
      // that its undo stays as it was.
      if (unit >= 0x20 && unit != 0x7F && !IsLowSurrogate(unit) && RoomLeft(edit) < 1) {
        MessageBeep(MB_OK);
        return 0;
      }
      // No room for both halves: refuse the first, and then the second, which
      // would otherwise stand alone.
      if (IsHighSurrogate(unit) && RoomLeft(edit) < 2) return 0;
      if (IsLowSurrogate(unit) && !HighSurrogateBeforeCaret(edit)) return 0;
      break;
    }
    case WM_PASTE: {
      // One replacement that can be undone, cut or not; nothing to paste
      // leaves the field and its undo as they were.
      if (GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) return 0;
      const std::wstring text = FittedClipboardText(edit);
      if (!text.empty()) SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
      return 0;
    }
    case WM_NCDESTROY:
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      RemovePropW(edit, kOriginalProcProperty);
      break;
    default:
      break;
  }
  return CallWindowProcW(original, edit, message, wParam, lParam);
}

}  // namespace

void KeepSurrogatePairsWhole(HWND edit) {
  if (edit == nullptr || GetPropW(edit, kOriginalProcProperty) != nullptr) return;
  const LONG_PTR original = GetWindowLongPtrW(edit, GWLP_WNDPROC);
  SetPropW(edit, kOriginalProcProperty, reinterpret_cast<HANDLE>(original));
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SurrogateSafeEditProc));
}
