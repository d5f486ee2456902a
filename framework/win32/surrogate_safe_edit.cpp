#include "surrogate_safe_edit.h"

#include <string>

namespace {

constexpr wchar_t kOriginalProcProperty[] = L"Pelinor.EditProc";

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::wstring TextOf(HWND edit) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  return text;
}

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
  const std::wstring text = TextOf(edit);
  return start > 0 && start <= text.size() && IsHighSurrogate(text[start - 1]);
}

// A paste cut at the limit can end in a first half: take that half out again.
void DropLoneHighSurrogateBeforeCaret(HWND edit) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::wstring text = TextOf(edit);
  if (start != end || end == 0 || end > text.size()) return;
  const bool lone = IsHighSurrogate(text[end - 1]) && (end == text.size() || !IsLowSurrogate(text[end]));
  if (!lone) return;
  SendMessageW(edit, EM_SETSEL, end - 1, end);
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
}

LRESULT CALLBACK SurrogateSafeEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto original = reinterpret_cast<WNDPROC>(GetPropW(edit, kOriginalProcProperty));
  switch (message) {
    case WM_CHAR: {
      const auto unit = static_cast<wchar_t>(wParam);
      // No room for both halves: refuse the first, and then the second, which
      // would otherwise stand alone.
      if (IsHighSurrogate(unit) && RoomLeft(edit) < 2) return 0;
      if (IsLowSurrogate(unit) && !HighSurrogateBeforeCaret(edit)) return 0;
      break;
    }
    case WM_PASTE: {
      const LRESULT result = CallWindowProcW(original, edit, message, wParam, lParam);
      DropLoneHighSurrogateBeforeCaret(edit);
      return result;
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
