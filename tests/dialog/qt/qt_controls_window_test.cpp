// What the Qt back end makes of the list window's controls in a template:
// which widget each becomes, how it is set up, and where it stands, in
// dialog units of the dialog's font like the other controls.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QTableView>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/dialog/controls/controls_dialog.h"
#include "tests/dialog/dialog_driver.h"

namespace {

// Looks the widget up by its controlId property, among nested children too. A widget without that
// property reads as 0, so an id of 0 would match the first untagged child. An unknown id gives
// null, which the caller has to check.
QWidget* Control(QDialog* dialog, int id) {
  for (QWidget* child : dialog->findChildren<QWidget*>()) {
    if (child->property("controlId").toInt() == id) return child;
  }
  return nullptr;
}

// A failed ASSERT leaves only the scenario lambda; RunDialog then ends the dialog, so DoModal
// still returns while program is alive.
TEST(QtControlsWindow, EachControlIsItsWidgetAtItsPlace) {
  CControlsTestDlg program;
  RunDialog([&] { return program.DoModal(); }, u"Controls", [](DialogDriver&) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    const QFontMetrics metrics(dialog->font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // A horizontal dialog unit is a quarter of the average letter width, a vertical one an eighth
    // of the line height. With letters averaging 6 pixels, x = 40 stands at 40 * 6 / 4 = 60
    // pixels.
    const double baseX = std::lround(metrics.horizontalAdvance(letters) / 52.0);
    const double baseY = metrics.height();
    // Pixels are whole but converted units need not be: 7 units at a base of 6 make 10.5, so both
    // 10 and 11 pass.
    const auto near = [](int pixels, double expected) { return std::abs(pixels - expected) <= 1.0; };

    const auto combo = [](QWidget* w) {
      const auto* box = qobject_cast<QComboBox*>(w);
      return box != nullptr && !box->isEditable();
    };
    const auto check = [](QWidget* w) {
      const auto* box = qobject_cast<QCheckBox*>(w);
      return box != nullptr && box->text() == QStringLiteral("登録と照合する");
    };
    const auto progress = [](QWidget* w) {
      const auto* bar = qobject_cast<QProgressBar*>(w);
      return bar != nullptr && !bar->isTextVisible() && bar->minimum() == 0 &&
             bar->maximum() == CControlsTestDlg::kSteps;
    };
    const auto report = [](QWidget* w) {
      // The cast gives null for another widget class, so the null test has to come before anything
      // reads the list.
      const auto* list = qobject_cast<QTableView*>(w);
      return list != nullptr && list->verticalHeader()->isHidden() && !list->showGrid() &&
             list->selectionBehavior() == QAbstractItemView::SelectRows &&
             list->selectionMode() == QAbstractItemView::ExtendedSelection && list->model()->columnCount() == 2;
    };
    const struct {
      int id;
      std::function<bool(QWidget*)> is;
      int x, y, width, height;  // dialog units; a combo box's height is its font's
    } layout[] = {
        {IDC_KIND, combo, 40, 7, 100, -1},         {IDC_MATCH, check, 150, 8, 90, 10},
        {IDC_PROGRESS, progress, 14, 36, 292, 10}, {IDC_LIST, report, 7, 60, 306, 110},
    };
    for (const auto& expected : layout) {
      SCOPED_TRACE(expected.id);
      QWidget* control = Control(dialog, expected.id);
      ASSERT_NE(control, nullptr);
      EXPECT_TRUE(expected.is(control));
      // geometry() counts from the parent widget, so the template's coordinates match only for
      // controls whose parent starts at the dialog's origin.
      const QRect actual = control->geometry();
      EXPECT_TRUE(near(actual.x(), expected.x * baseX / 4)) << actual.x();
      EXPECT_TRUE(near(actual.y(), expected.y * baseY / 8)) << actual.y();
      EXPECT_TRUE(near(actual.width(), expected.width * baseX / 4)) << actual.width();
      if (expected.height > 0) {
        EXPECT_TRUE(near(actual.height(), expected.height * baseY / 8)) << actual.height();
      } else {
        // The combo box's row carries -1, so its height is held to its own size hint and to at
        // least one line of text.
        EXPECT_EQ(actual.height(), control->sizeHint().height());
        EXPECT_LE(metrics.height(), actual.height());
      }
    }
    const auto groups = dialog->findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0]->title(), QStringLiteral("進み具合"));
    EXPECT_EQ(groups[0]->focusPolicy(), Qt::NoFocus);
  });
}

}  // namespace
