#include "qt_message_box.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "framework/platform.h"
#include "framework/win_constants.h"

namespace {

// Esc answers as on Windows: Cancel where there is one, the one button of
// an OK box, and nothing in a Yes/No box (Qt would answer No there).
class WindowsLikeMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Cancel) && button(QMessageBox::Cancel) == nullptr && buttons().size() > 1) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
};

QMessageBox::Icon IconOf(unsigned type) {
  switch (type & win::kMB_ICONMASK) {
    case win::kMB_ICONHAND: return QMessageBox::Critical;
    case win::kMB_ICONQUESTION: return QMessageBox::Question;
    case win::kMB_ICONEXCLAMATION: return QMessageBox::Warning;
    case win::kMB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButtons ButtonsOf(unsigned type) {
  switch (type & win::kMB_TYPEMASK) {
    case win::kMB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case win::kMB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

// Yes and No in the window's language, with Y and N as their keys, as the
// Windows box words them.
void NameYesAndNo(QMessageBox& box) {
  const bool japanese = platform::UserLanguageIsJapanese();
  if (QAbstractButton* yes = box.button(QMessageBox::Yes)) {
    yes->setText(japanese ? QStringLiteral("はい(&Y)") : QStringLiteral("&Yes"));
  }
  if (QAbstractButton* no = box.button(QMessageBox::No)) {
    no->setText(japanese ? QStringLiteral("いいえ(&N)") : QStringLiteral("&No"));
  }
}

int IdOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Cancel: return win::kIDCANCEL;
    case QMessageBox::Yes: return win::kIDYES;
    case QMessageBox::No: return win::kIDNO;
    default: return win::kIDOK;
  }
}

}  // namespace

int ShowQtMessageBox(QWidget* parent, const Text& text, const Text& title, unsigned type) {
  WindowsLikeMessageBox box(IconOf(type), QString::fromStdU16String(title), QString::fromStdU16String(text),
                            ButtonsOf(type), parent);
  box.setTextFormat(Qt::PlainText);
  NameYesAndNo(box);
  // Yes is the default, as the first button is on Windows.
  if (QAbstractButton* yes = box.button(QMessageBox::Yes)) box.setDefaultButton(qobject_cast<QPushButton*>(yes));
  const auto button = static_cast<QMessageBox::StandardButton>(box.exec());
  // As with an owned box on Windows, closing it hands the activation back to
  // its owner, whatever the window manager does (or whether there is one).
  if (parent != nullptr && parent->isVisible()) parent->activateWindow();
  return IdOf(button);
}
