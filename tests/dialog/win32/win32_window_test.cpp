// What the Windows dialog manager, with the layer's help, makes of the
// template: placement, window styles, font, and the creation order that gives
// each field its label's name for screen readers.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "framework/win32/win32_text.h"
#include "res/resource.h"
#include "tests/dialog/dialog_driver.h"

namespace {

HWND TheDialog() {
  const HWND active = GetActiveWindow();
  return active;
}

TEST(Win32Window, OpensCentredInThePrimaryWorkArea) {
  RunMainDialog([](DialogDriver&) {
    const HWND dialog = TheDialog();
    ASSERT_NE(dialog, nullptr);
    RECT area{};
    RECT frame{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    ASSERT_TRUE(GetWindowRect(dialog, &frame));
    EXPECT_LE(std::abs((frame.left + frame.right) / 2 - (area.left + area.right) / 2), 1);
    EXPECT_LE(std::abs((frame.top + frame.bottom) / 2 - (area.top + area.bottom) / 2), 1);
    EXPECT_GE(frame.left, area.left);
    EXPECT_GE(frame.top, area.top);
  });
}

TEST(Win32Window, CaptionOnlyWindowWithATaskbarButtonInItsFont) {
  RunMainDialog([](DialogDriver&) {
    const HWND dialog = TheDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(dialog), u"Pelinor");
    const auto style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE));
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_EQ(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
    EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    LOGFONTW font{};
    ASSERT_NE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font), 0);
    EXPECT_STREQ(font.lfFaceName, L"MS UI Gothic");
  });
}

// Screen readers name a field after the label created right before it.
TEST(Win32Window, EachFieldComesRightAfterItsLabel) {
  RunMainDialog([](DialogDriver&) {
    const HWND dialog = TheDialog();
    ASSERT_NE(dialog, nullptr);
    const auto textBefore = [&](int id) {
      return WindowText(GetWindow(GetDlgItem(dialog, id), GW_HWNDPREV));
    };
    EXPECT_EQ(textBefore(IDC_BASE_NUMBER), u"法人番号(12桁の入力)");
    EXPECT_EQ(textBefore(IDC_RESULT), u"計算結果（13桁）");
  });
}

}  // namespace
