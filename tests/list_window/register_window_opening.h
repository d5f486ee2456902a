#pragma once

// 「登録簿」 as a user opens it: from the list window's button, with no file
// chosen, the list window the application's main window as the program
// makes it (so that 「登録簿」's message boxes are still its own).

#include <functional>

#include "app/list_dialog.h"
#include "app/list_text.h"
#include "tests/dialog/dialog_driver.h"

// Runs `scenario` on 「登録簿」; false where it did not open.
inline bool RunRegisterWindow(const std::function<void(DialogDriver&)>& scenario) {
  bool opened = false;
  CListCheckDlg list(JapaneseWindowMessages());
  CWinApp app(u"Pelinor 一覧チェック");
  app.m_pMainWnd = &list;
  RunDialog([&] { return list.DoModal(); }, u"Pelinor 一覧チェック", [&](DialogDriver& window) {
    RunDialog(
        [&] {
          window.Click(IDC_REGISTERS);
          return 0;
        },
        u"登録簿",
        [&](DialogDriver& registers) {
          opened = true;
          scenario(registers);
        });
  });
  return opened;
}
