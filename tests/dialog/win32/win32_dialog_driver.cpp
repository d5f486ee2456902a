// The dialog driver on the Win32 back end: keyboard and mouse messages put in
// the thread's queue for the control with the focus, then taken out by a loop
// that hands them to the dialog manager (IsDialogMessage) exactly as the modal
// loop does; message boxes are found among the thread's windows and read
// through their controls.

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "framework/win32/win32_text.h"
#include "tests/dialog/dialog_driver.h"

namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

UINT VirtualKeyOf(Key key) {
  switch (key) {
    case Key::Return: return VK_RETURN;
    case Key::Escape: return VK_ESCAPE;
    case Key::Tab: case Key::BackTab: return VK_TAB;
    case Key::Space: return VK_SPACE;
    case Key::F1: return VK_F1;
    case Key::Home: return VK_HOME;
    case Key::End: return VK_END;
    case Key::Left: return VK_LEFT;
    case Key::Right: return VK_RIGHT;
    case Key::Up: return VK_UP;
    case Key::Down: return VK_DOWN;
    case Key::Backspace: return VK_BACK;
    case Key::Undo: return 'Z';
    case Key::Copy: return 'C';
  }
  return 0;
}

// Holds a modifier key down in the thread's keyboard state, as the dialog
// manager and TranslateMessage read it, for the life of the object.
class ModifierDown {
 public:
  explicit ModifierDown(UINT vk) : m_vk(vk) {
    if (m_vk != 0) Set(0x80);
  }
  ~ModifierDown() {
    if (m_vk != 0) Set(0);
  }
  ModifierDown(const ModifierDown&) = delete;
  ModifierDown& operator=(const ModifierDown&) = delete;

 private:
  void Set(BYTE state) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[m_vk] = state;
    SetKeyboardState(keys);
  }
  UINT m_vk;
};

class Win32DialogDriver;
Win32DialogDriver* g_driver = nullptr;  // the one whose message-box watch runs

class Win32DialogDriver final : public DialogDriver {
 public:
  explicit Win32DialogDriver(HWND dialog) : m_dialog(dialog) {
    g_driver = this;
    // The timer fires in every message loop of the thread, a message box's
    // own included: that is where boxes are read and dismissed.
    m_timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
      if (g_driver != nullptr) g_driver->WatchMessageBoxes();
    });
  }
  ~Win32DialogDriver() override {
    KillTimer(nullptr, m_timer);
    g_driver = nullptr;
  }
  Win32DialogDriver(const Win32DialogDriver&) = delete;
  Win32DialogDriver& operator=(const Win32DialogDriver&) = delete;

  void Type(const Text& text) override {
    // Characters as TranslateMessage makes them; a character outside the BMP
    // arrives as its two halves.
    for (const char16_t unit : text) PostMessageW(Focus(), WM_CHAR, unit, 1);
    Settle();
  }

  void Press(Key key) override {
    const ModifierDown modifier(key == Key::BackTab                    ? VK_SHIFT
                                : key == Key::Undo || key == Key::Copy ? VK_CONTROL
                                                                       : 0);
    PressVirtualKey(VirtualKeyOf(key));
  }

  void Paste(const Text& text) override {
    PutOnClipboard(text);
    const ModifierDown control(VK_CONTROL);
    PressVirtualKey('V');
  }

  void Click(int controlId) override {
    const HWND item = Item(controlId);
    RECT client{};
    GetClientRect(item, &client);
    const LPARAM centre = MAKELPARAM(client.right / 2, client.bottom / 2);
    PostMessageW(item, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageW(item, WM_LBUTTONUP, 0, centre);
    Settle();
  }

  void RequestClose() override {
    PostMessageW(m_dialog, WM_CLOSE, 0, 0);
    Settle();
  }

  Text ItemText(int controlId) override { return ItemTextOf(Item(controlId)); }

  Text ShownText(int controlId) override {
    // An edit draws its text as it is; a static draws '&' as a mnemonic
    // mark unless it has SS_NOPREFIX.
    const HWND item = Item(controlId);
    if (IsMultiLineEdit(item)) return ItemTextOf(item);
    const Text text = WindowText(item);
    if (GetWindowLongW(item, GWL_STYLE) & SS_NOPREFIX) return text;
    Text shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'&' && ++i == text.size()) break;
      shown += text[i];
    }
    return shown;
  }

  bool TextFits(int controlId) override {
    const HWND item = Item(controlId);
    if (IsMultiLineEdit(item)) return EditLinesReached(item);
    // The rectangle the static's text takes in its font, measured as a
    // left-aligned static draws it, word-wrapped.
    RECT place{};
    GetClientRect(item, &place);
    const HDC dc = GetDC(item);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(item, WM_GETFONT, 0, 0));
    const HGDIOBJ before = SelectObject(dc, font);
    RECT needed = place;
    UINT format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_CALCRECT;
    if (GetWindowLongW(item, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
    const Text text = WindowText(item);
    DrawTextW(dc, Wide(text), -1, &needed, format);
    SelectObject(dc, before);
    ReleaseDC(item, dc);
    return needed.right <= place.right && needed.bottom <= place.bottom;
  }

  // A multi-line edit's lines: wrapped inside its width (no horizontal
  // scrolling), and where more than it shows, all reached by its vertical
  // scroll bar.
  static bool EditLinesReached(HWND item) {
    const LONG style = GetWindowLongW(item, GWL_STYLE);
    if (style & (ES_AUTOHSCROLL | WS_HSCROLL)) return false;
    const auto lines = static_cast<int>(SendMessageW(item, EM_GETLINECOUNT, 0, 0));
    RECT place{};
    SendMessageW(item, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&place));
    const HDC dc = GetDC(item);
    const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(item, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, before);
    ReleaseDC(item, dc);
    const int shown = (place.bottom - place.top) / std::max<LONG>(metrics.tmHeight, 1);
    if (lines <= shown) return true;
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    return (style & WS_VSCROLL) && GetScrollInfo(item, SB_VERT, &bar) && bar.nMax - bar.nMin + 1 >= lines &&
           static_cast<int>(bar.nPage) < bar.nMax - bar.nMin + 1;
  }

  void SetItemTextAsProgram(int controlId, const Text& text) override {
    SetWindowTextW(Item(controlId), Wide(text));
  }

  int FocusedItem() override {
    const HWND focus = GetFocus();
    return focus != nullptr && IsChild(m_dialog, focus) ? GetDlgCtrlID(focus) : 0;
  }

  Selection SelectionOf(int controlId) override {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(Item(controlId), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
  }

  bool IsOpen() override { return IsWindow(m_dialog) && IsWindowVisible(m_dialog); }

  std::vector<MessageBoxSeen> TakeMessageBoxes() override { return std::exchange(m_boxes, {}); }

  std::vector<bool> TakeFileDialogs() override { return std::exchange(m_fileDialogs, {}); }

  void AnswerFileDialogsWith(const Text& fileName) override {
    m_fileName = fileName;
    m_nextFileNames.clear();
  }
  void AnswerNextFileDialogsWith(const std::vector<Text>& fileNames) override {
    m_fileName.clear();
    m_nextFileNames = fileNames;
  }
  void AnswerMessageBoxesWith(const std::vector<Key>& keys) override { m_boxKeys = keys; }

  bool IsEnabled(int controlId) override { return IsWindowEnabled(Item(controlId)) != FALSE; }

  bool IsChecked(int controlId) override { return SendMessageW(Item(controlId), BM_GETCHECK, 0, 0) == BST_CHECKED; }

  int ProgressPos(int controlId) override { return static_cast<int>(SendMessageW(Item(controlId), PBM_GETPOS, 0, 0)); }

  void Maximise() override {
    // As the title bar's button sends it.
    PostMessageW(m_dialog, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Settle();
    WaitUntil([&] { return IsZoomed(m_dialog) != FALSE; }, 5000);
  }

  void ResizeClientTo(int width, int height) override {
    RECT frame{};
    RECT client{};
    GetWindowRect(m_dialog, &frame);
    GetClientRect(m_dialog, &client);
    const int extraX = (frame.right - frame.left) - client.right;
    const int extraY = (frame.bottom - frame.top) - client.bottom;
    SetWindowPos(m_dialog, nullptr, 0, 0, width + extraX, height + extraY, SWP_NOMOVE | SWP_NOZORDER);
    Settle();
  }

  ItemPlace ClientSize() override {
    RECT client{};
    GetClientRect(m_dialog, &client);
    return {0, 0, client.right, client.bottom};
  }

  ItemPlace PlaceOf(int controlId) override {
    const HWND item = Item(controlId);
    RECT place{};
    GetWindowRect(item, &place);
    MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&place), 2);
    return {place.left, place.top, place.right - place.left, place.bottom - place.top};
  }

  int ListRowsShown(int controlId) override {
    return static_cast<int>(SendMessageW(Item(controlId), LVM_GETCOUNTPERPAGE, 0, 0));
  }

  bool ListScrollsAcross(int controlId) override {
    // The list view shows its scroll bar across where its columns need it.
    return (GetWindowLongPtrW(Item(controlId), GWL_STYLE) & WS_HSCROLL) != 0;
  }

  int ListRowCount(int controlId) override {
    return static_cast<int>(SendMessageW(Item(controlId), LVM_GETITEMCOUNT, 0, 0));
  }

  Text ListCell(int controlId, int row, int column) override {
    wchar_t text[1024] = {};
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = text;
    cell.cchTextMax = 1024;
    SendMessageW(Item(controlId), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    return ToText(text);
  }

  void ClickListHeading(int controlId, int column) override {
    const auto header = reinterpret_cast<HWND>(SendMessageW(Item(controlId), LVM_GETHEADER, 0, 0));
    RECT heading{};
    SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&heading));
    const LPARAM centre = MAKELPARAM((heading.left + heading.right) / 2, (heading.top + heading.bottom) / 2);
    PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageW(header, WM_LBUTTONUP, 0, centre);
    Settle();
  }

  void DoubleClickListRow(int controlId, int row) override {
    const HWND list = Item(controlId);
    RECT cell{};
    cell.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    const LPARAM centre = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageW(list, WM_LBUTTONUP, 0, centre);
    PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, centre);
    PostMessageW(list, WM_LBUTTONUP, 0, centre);
    Settle();
  }

  bool DropFiles(const std::vector<Text>& paths, int overControlId) override {
    // The shell sends WM_DROPFILES to the window under the pointer or the
    // nearest of its parents that takes dropped files.
    HWND target = overControlId != 0 ? Item(overControlId) : m_dialog;
    while (target != nullptr && (GetWindowLongW(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) == 0) {
      target = target == m_dialog ? nullptr : GetParent(target);
    }
    if (target == nullptr) return false;
    // The drop as the shell makes it: a DROPFILES header, then the wide
    // paths, each ended by a NUL, the list by another.
    std::wstring list;
    for (const Text& path : paths) list.append(Wide(path), path.size()).push_back(L'\0');
    list.push_back(L'\0');
    const HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(drop);
    PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);  // the receiver frees it
    Settle();
    return true;
  }

  Text ClipboardText() override {
    Text text;
    if (!OpenClipboard(m_dialog)) return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
        text = ToText(chars);
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
    return text;
  }

  bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) override {
    const DWORD start = GetTickCount();
    while (!condition()) {
      if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) return false;
      Settle();
    }
    return true;
  }

  void WatchMessageBoxes() {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM self) {
          reinterpret_cast<Win32DialogDriver*>(self)->ReadAndDismissIfMessageBox(window);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
  }

 private:
  HWND Item(int controlId) const {
    const HWND item = GetDlgItem(m_dialog, controlId);
    if (item == nullptr) throw std::runtime_error("no control " + std::to_string(controlId));
    return item;
  }

  HWND Focus() const {
    const HWND focus = GetFocus();
    return focus != nullptr ? focus : m_dialog;
  }

  void PressVirtualKey(UINT vk) {
    const HWND target = Focus();
    const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    PostMessageW(target, WM_KEYDOWN, vk, 1 | (scan << 16));
    // Take the key down out first, so TranslateMessage sees the modifiers
    // still held, then the key up.
    Settle();
    PostMessageW(target, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000);
    Settle();
  }

  // Takes every waiting message out of the queue the way the dialog's modal
  // loop does, until nothing is left for a moment.
  void Settle() {
    for (int quiet = 0; quiet < 3;) {
      MSG message;
      if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_TIMER) quiet = 0;  // the box watch ticks on
        if (!IsWindow(m_dialog) || !IsDialogMessageW(m_dialog, &message)) {
          TranslateMessage(&message);
          DispatchMessageW(&message);
        }
      } else {
        ++quiet;
        Sleep(15);
      }
    }
  }

  void PutOnClipboard(const Text& text) {
    ASSERT_TRUE(OpenClipboard(m_dialog));
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);  // the clipboard owns it now
    CloseClipboard();
  }

  // A dialog with a combo box or an edit among its controls: the common
  // file dialog, not a message box.
  static bool IsFileDialog(HWND window) {
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      const std::wstring kind = ClassOf(child);
      if (_wcsicmp(kind.c_str(), L"ComboBox") == 0 || _wcsicmp(kind.c_str(), L"Edit") == 0) return true;
    }
    return false;
  }

  void ReadAndDismissIfMessageBox(HWND window) {
    // A disabled one is no box to answer: the window a dialog opened from a
    // scenario (and driven by a driver of its own) is modal over.
    if (window == m_dialog || !IsWindowVisible(window) || !IsWindowEnabled(window)) return;
    if (ClassOf(window) != L"#32770") return;
    if (!m_dismissed.insert(window).second) return;  // already read, closing
    if (IsFileDialog(window)) {
      m_fileDialogs.push_back(GetWindow(window, GW_OWNER) == m_dialog && !IsWindowEnabled(m_dialog));
      // The name into the name field (edt1, or the edit of the extended
      // combo box cmb13), then Enter; or Esc. Keys go to the focused
      // control, through the file dialog's own loop.
      Text answer = m_fileName;
      if (!m_nextFileNames.empty()) {
        answer = m_nextFileNames.front();
        m_nextFileNames.erase(m_nextFileNames.begin());
      }
      const UINT key = answer.empty() ? VK_ESCAPE : VK_RETURN;
      HWND name = GetDlgItem(window, 0x480);
      if (name == nullptr) {
        name = reinterpret_cast<HWND>(SendDlgItemMessageW(window, 0x47C, CBEM_GETEDITCONTROL, 0, 0));
      }
      if (key == VK_RETURN && name != nullptr) {
        SetFocus(name);
        SetWindowTextW(name, Wide(answer));
      }
      const HWND focus = GetFocus();
      const HWND target = focus != nullptr && IsChild(window, focus) ? focus : window;
      PostMessageW(target, WM_KEYDOWN, key, 1);
      PostMessageW(target, WM_KEYUP, key, 0xC0000001);
      return;
    }
    MessageBoxSeen seen;
    seen.title = WindowText(window);
    seen.ownedByDialog = GetWindow(window, GW_OWNER) == m_dialog && !IsWindowEnabled(m_dialog);
    const HICON exclamation = LoadIconW(nullptr, IDI_EXCLAMATION);
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      const std::wstring kind = ClassOf(child);
      if (_wcsicmp(kind.c_str(), L"Button") == 0 && IsWindowVisible(child)) {
        seen.buttons.push_back(WindowText(child));
      } else if (_wcsicmp(kind.c_str(), L"Static") == 0) {
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
          seen.exclamationIcon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) == exclamation;
        } else if (GetWindowTextLengthW(child) > 0) {
          seen.text = WindowText(child);
        }
      }
    }
    m_boxes.push_back(std::move(seen));
    // The keys (Enter unless told), to the box's focused button, through the
    // box's own loop, which moves the focus as each comes.
    const HWND focus = GetFocus();
    const HWND target = focus != nullptr && IsChild(window, focus) ? focus : window;
    const std::vector<Key> keys = m_boxKeys.empty() ? std::vector<Key>{Key::Return} : m_boxKeys;
    for (const Key key : keys) {
      PostMessageW(target, WM_KEYDOWN, VirtualKeyOf(key), 1);
      PostMessageW(target, WM_KEYUP, VirtualKeyOf(key), 0xC0000001);
    }
  }

  HWND m_dialog;
  UINT_PTR m_timer = 0;
  std::vector<MessageBoxSeen> m_boxes;
  std::vector<bool> m_fileDialogs;
  Text m_fileName;  // what file dialogs are answered with; empty: Esc
  std::vector<Text> m_nextFileNames;  // what the next ones are answered with, before m_fileName
  std::vector<Key> m_boxKeys;  // what message boxes are answered with; empty: Enter
  std::set<HWND> m_dismissed;
};

// The dialog window of this thread with this title, once it is shown.
HWND FindDialog(const Text& caption) {
  struct Search {
    const Text& caption;
    HWND found = nullptr;
  } search{caption};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM context) {
        auto& search = *reinterpret_cast<Search*>(context);
        if (IsWindowVisible(window) && WindowText(window) == search.caption) {
          search.found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct PendingScenario {
  const std::function<void(DialogDriver&)>* scenario = nullptr;
  const Text* caption = nullptr;
  DialogRun* run = nullptr;
  UINT_PTR timer = 0;
};
PendingScenario g_pending;

void CALLBACK StartScenario(HWND, UINT, UINT_PTR, DWORD) {
  const HWND dialog = FindDialog(*g_pending.caption);
  if (dialog == nullptr) return;  // not shown yet: the timer comes again
  // The scenario may run a dialog of its own, which takes g_pending over.
  const PendingScenario pending = g_pending;
  KillTimer(nullptr, pending.timer);
  Win32DialogDriver driver(dialog);
  (*pending.scenario)(driver);
  pending.run->closedDuringScenario = !driver.IsOpen();
  if (driver.IsOpen()) EndDialog(dialog, -1);
}

}  // namespace

DialogRun RunDialog(const std::function<std::intptr_t()>& doModal, const Text& caption,
                    const std::function<void(DialogDriver&)>& scenario) {
  DialogRun run;
  // Run from another dialog's scenario: that one's driver leaves the windows
  // alone until this one is done, and then takes them up again.
  Win32DialogDriver* const outer = std::exchange(g_driver, nullptr);
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, StartScenario);
  g_pending = {&scenario, &caption, &run, timer};
  run.result = doModal();
  KillTimer(nullptr, timer);
  g_driver = outer;
  return run;
}
