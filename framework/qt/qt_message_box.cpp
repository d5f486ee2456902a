#include "qt_message_box.h"

#include <QMessageBox>

#include "framework/win_constants.h"

namespace {

QMessageBox::Icon IconOf(unsigned type) {
  switch (type & win::kMB_ICONMASK) {
    case win::kMB_ICONHAND: return QMessageBox::Critical;
    case win::kMB_ICONQUESTION: return QMessageBox::Question;
    case win::kMB_ICONEXCLAMATION: return QMessageBox::Warning;
    case win::kMB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int ShowQtMessageBox(QWidget* parent, const Text& text, const Text& title, unsigned type) {
  const QMessageBox::StandardButtons buttons =
      (type & win::kMB_TYPEMASK) == win::kMB_OKCANCEL ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
  QMessageBox box(IconOf(type), QString::fromStdU16String(title), QString::fromStdU16String(text), buttons, parent);
  box.setTextFormat(Qt::PlainText);
  const int button = box.exec();
  // As with an owned box on Windows, closing it hands the activation back to
  // its owner, whatever the window manager does (or whether there is one).
  if (parent != nullptr && parent->isVisible()) parent->activateWindow();
  return static_cast<int>(button == QMessageBox::Cancel ? win::kIDCANCEL : win::kIDOK);
}
