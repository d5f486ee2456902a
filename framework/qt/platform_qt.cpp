// The Qt 6 Widgets back end of the class-library layer.

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <stdexcept>

#include "framework/dialog_template.h"
#include "framework/platform.h"
#include "framework/win_constants.h"
#include "template_dialog.h"

namespace platform {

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

int RunModalDialog(int templateId, DialogEvents& events) {
  const resources::DialogTemplate* dialogTemplate = resources::FindDialogTemplate(templateId);
  if (dialogTemplate == nullptr) throw std::logic_error("no dialog template " + std::to_string(templateId));
  TemplateDialog dialog(*dialogTemplate, events);
  if (events.InitDialog(dialog)) dialog.FocusFirstTabStop();
  dialog.PlaceOnPrimaryScreen();
  return dialog.exec();
}

int ShowMessageBox(DialogWindow* owner, const Text& text, const Text& title, unsigned type) {
  QWidget* parent = owner != nullptr ? dynamic_cast<TemplateDialog*>(owner) : QApplication::activeModalWidget();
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

Text ModuleBaseName() {
  // The name before the last dot, as "Pelinor" of "Pelinor.exe".
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdU16String();
}

}  // namespace platform
