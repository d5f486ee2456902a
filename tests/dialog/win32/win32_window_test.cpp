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

// At every system DPI (the suite runs again at 120, 144 and 192 DPI), the
// controls stand where the template puts them, in dialog units of the
// dialog's font at that DPI, and each caption fits its control whole.
TEST(Win32Window, LaidOutInDialogUnitsAndEveryTextFits) {
  RunMainDialog([](DialogDriver&) {
    const HWND dialog = TheDialog();
    ASSERT_NE(dialog, nullptr);
    const struct {
      int id;
      RECT units;  // left, top, right, bottom in dialog units
    } layout[] = {
        {IDC_BASE_NUMBER, {7, 18, 108, 32}}, {IDC_RESULT_LABEL, {7, 47, 64, 55}}, {IDC_RESULT, {7, 60, 108, 74}},
        {IDOK, {7, 92, 107, 106}},           {IDCANCEL, {123, 7, 170, 21}},
    };
    for (const auto& control : layout) {
      SCOPED_TRACE(control.id);
      const HWND item = GetDlgItem(dialog, control.id);
      ASSERT_NE(item, nullptr);
      RECT expected = control.units;
      MapDialogRect(dialog, &expected);
      RECT actual{};
      GetWindowRect(item, &actual);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
      // The dialog manager maps a position and a size each on its own, so
      // an edge may round one pixel away from the mapped rectangle's.
      EXPECT_NEAR(actual.left, expected.left, 1);
      EXPECT_NEAR(actual.top, expected.top, 1);
      EXPECT_NEAR(actual.right, expected.right, 1);
      EXPECT_NEAR(actual.bottom, expected.bottom, 1);

      const Text text = WindowText(item);
      if (text.empty()) continue;
      const HDC dc = GetDC(item);
      const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(item, WM_GETFONT, 0, 0)));
      SIZE extent{};
      GetTextExtentPoint32W(dc, Wide(text), static_cast<int>(text.size()), &extent);
      SelectObject(dc, old);
      ReleaseDC(item, dc);
      RECT client{};
      GetClientRect(item, &client);
      EXPECT_LE(extent.cx, client.right) << "the caption is clipped across";
      EXPECT_LE(extent.cy, client.bottom) << "the caption is clipped down";
    }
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
