// What the Qt back end makes of the dialog template: window kind, size,
// layout in dialog units, font, placement, focus and screen-reader names.

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <gtest/gtest.h>

#include <cmath>

#include "res/resource.h"
#include "tests/dialog/dialog_driver.h"

namespace {

// Gives the active modal window. That is the main dialog only while no message box is up, since a
// QMessageBox is a QDialog too and would be returned instead.
QDialog* TheDialog() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

// Returns the first descendant carrying the id, or null when there is none; a widget with no
// controlId property counts as 0.
QWidget* Control(QDialog* dialog, int id) {
  for (QWidget* child : dialog->findChildren<QWidget*>()) {
    if (child->property("controlId").toInt() == id) return child;
  }
  return nullptr;
}

// The scenario reads the widgets directly and leaves the dialog open; RunDialog ends it
// afterwards.
TEST(QtWindow, TitledFixedWindowWithoutCloseBoxOrSystemMenu) {
  RunMainDialog([](DialogDriver&) {
    QDialog* dialog = TheDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pelinor"));
    const Qt::WindowFlags flags = dialog->windowFlags();
    // Qt::Dialog includes the Qt::Window bit, so testing that bit alone would pass for a dialog
    // too; comparing the whole masked type tells the two apart.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window) << "a window of its own, with a taskbar entry";
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    // This hint turns off Qt's default title bar hints, so that the buttons ruled out below are
    // not added on their own.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "no sizing";
  });
}

TEST(QtWindow, LaidOutInDialogUnitsOfAJapaneseGothicFont) {
  RunMainDialog([](DialogDriver&) {
    QDialog* dialog = TheDialog();
    ASSERT_NE(dialog, nullptr);
    // QFontInfo tells which font is really in use after substitution, whereas QFont would only
    // repeat what was asked for.
    const QFontInfo font(dialog->font());
    EXPECT_EQ(font.pointSize(), 9);
    EXPECT_TRUE(font.family().contains(QStringLiteral("Gothic")) || font.family() == QStringLiteral("MS UI Gothic"))
        << font.family().toStdString();

    // Base units of the dialog font: average letter width (whole pixels, as
    // the dialog manager rounds it) and line height.
    const QFontMetrics metrics(dialog->font());
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The 52 letters are measured as one string: 312 pixels, for instance, give a base of 312 / 52
    // = 6.
    const double baseX = std::lround(letters / 52.0);
    const double baseY = metrics.height();
    const auto near = [](int pixels, double expected) { return std::abs(pixels - expected) <= 1.0; };

    // At a base of 6 the width comes to 177 * 6 / 4 = 265.5, so 265 and 266 both pass.
    EXPECT_TRUE(near(dialog->width(), 177 * baseX / 4)) << dialog->width();
    EXPECT_TRUE(near(dialog->height(), 113 * baseY / 8)) << dialog->height();
    // Positions and sizes are in dialog units, converted in the loop below. Ids 1 and 2 are the
    // buttons that calculate and close.
    const struct {
      int id;
      int x, y, width, height;
    } layout[] = {
        {IDC_BASE_NUMBER, 7, 18, 101, 14}, {IDC_RESULT_LABEL, 7, 47, 57, 8}, {IDC_RESULT, 7, 60, 101, 14},
        {1, 7, 92, 100, 14},               {2, 123, 7, 47, 14},
    };
    for (const auto& expected : layout) {
      SCOPED_TRACE(expected.id);
      const QRect actual = Control(dialog, expected.id)->geometry();
      EXPECT_TRUE(near(actual.x(), expected.x * baseX / 4)) << actual.x();
      EXPECT_TRUE(near(actual.y(), expected.y * baseY / 8)) << actual.y();
      EXPECT_TRUE(near(actual.width(), expected.width * baseX / 4)) << actual.width();
      EXPECT_TRUE(near(actual.height(), expected.height * baseY / 8)) << actual.height();
    }
  });
}

// At every scale and font resolution (the suite runs again under
// QT_SCALE_FACTOR and QT_FONT_DPI), each caption fits its control whole.
TEST(QtWindow, EveryTextFitsItsControl) {
  RunMainDialog([](DialogDriver&) {
    QDialog* dialog = TheDialog();
    ASSERT_NE(dialog, nullptr);
    const QFontMetrics metrics(dialog->font());
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      SCOPED_TRACE(label->text().toStdString());
      // The text is measured as one unwrapped line, and contentsRect leaves out the label's frame
      // and margins, so a caption that needs wrapping fails here.
      EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width());
      EXPECT_LE(metrics.height(), label->contentsRect().height());
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      SCOPED_TRACE(button->text().toStdString());
      // The caption, with the frame and margins the style draws around it.
      EXPECT_LE(button->sizeHint().width() - button->style()->pixelMetric(QStyle::PM_ButtonMargin) * 2,
                button->width());
      EXPECT_LE(metrics.height(), button->height());
    }
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
      EXPECT_LE(metrics.height(), edit->height());
    }
  });
}

TEST(QtWindow, OpensCentredOnThePrimaryScreen) {
  RunMainDialog([](DialogDriver&) {
    QDialog* dialog = TheDialog();
    ASSERT_NE(dialog, nullptr);
    // The available area leaves out space the desktop reserves, such as a taskbar, so the centre
    // can differ from that of the full screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame geometry includes the title bar and borders, so the window is centred and
    // contained as the user sees it.
    const QPoint offset = dialog->frameGeometry().center() - area.center();
    // The Manhattan length adds both distances: 25 across and 10 down make 35 and pass, 25 and 20
    // make 45 and fail.
    EXPECT_LE(offset.manhattanLength(), 40) << offset.x() << "," << offset.y();
    EXPECT_TRUE(area.contains(dialog->frameGeometry()));
  });
}

TEST(QtWindow, LabelsTakeNoFocusAndNameTheirFields) {
  RunMainDialog([](DialogDriver&) {
    QDialog* dialog = TheDialog();
    ASSERT_NE(dialog, nullptr);
    for (QLabel* label : dialog->findChildren<QLabel*>()) EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);

    const auto accessibleName = [&](int id) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Control(dialog, id));
      // Without an accessible interface the name comes back empty, which fails the comparisons
      // below instead of dereferencing null.
      return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(accessibleName(IDC_BASE_NUMBER), QStringLiteral("法人番号(12桁の入力)"));
    EXPECT_EQ(accessibleName(IDC_RESULT), QStringLiteral("計算結果（13桁）"));
    EXPECT_EQ(accessibleName(1), QStringLiteral("チェックディジット計算"));
    EXPECT_EQ(accessibleName(2), QStringLiteral("閉じる"));
  });
}

}  // namespace
