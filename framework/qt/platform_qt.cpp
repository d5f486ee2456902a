// The Qt 6 Widgets back end of the class-library layer.

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "embedded_resources.h"
#include "framework/platform.h"
#include "template_dialog.h"

namespace platform {

namespace {

// Message box type bits, as the layer passes them.
constexpr unsigned kTypeMask = 0x0F;
constexpr unsigned kOkCancel = 0x01;
constexpr unsigned kIconMask = 0xF0;
constexpr unsigned kIconHand = 0x10;
constexpr unsigned kIconQuestion = 0x20;
constexpr unsigned kIconExclamation = 0x30;
constexpr unsigned kIconAsterisk = 0x40;

QMessageBox::Icon IconOf(unsigned type) {
  switch (type & kIconMask) {
    case kIconHand: return QMessageBox::Critical;
    case kIconQuestion: return QMessageBox::Question;
    case kIconExclamation: return QMessageBox::Warning;
    case kIconAsterisk: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int RunModalDialog(int templateId, DialogEvents& events) {
  TemplateDialog dialog(EmbeddedDialogTemplate(templateId), events);
  if (events.InitDialog(dialog)) dialog.FocusFirstTabStop();
  dialog.PlaceOnPrimaryScreen();
  return dialog.exec();
}

int ShowMessageBox(DialogWindow* owner, const Text& text, const Text& title, unsigned type) {
  QWidget* parent = dynamic_cast<TemplateDialog*>(owner);
  const QMessageBox::StandardButtons buttons =
      (type & kTypeMask) == kOkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
  QMessageBox box(IconOf(type), QString::fromStdU16String(title), QString::fromStdU16String(text), buttons, parent);
  box.setTextFormat(Qt::PlainText);
  const int button = box.exec();
  // As with an owned box on Windows, closing it hands the activation back to
  // its owner, whatever the window manager does (or whether there is one).
  if (parent != nullptr && parent->isVisible()) parent->activateWindow();
  return button == QMessageBox::Cancel ? kCancelCommand : kOkCommand;
}

Text ModuleBaseName() {
  // The name before the last dot, as "Pelinor" of "Pelinor.exe".
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdU16String();
}

}  // namespace platform
