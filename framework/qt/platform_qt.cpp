// The Qt 6 Widgets back end of the class-library layer.

#include <QApplication>
#include <QFileInfo>

#include <cstdlib>
#include <stdexcept>

#include "framework/dialog_template.h"
#include "framework/platform.h"
#include "framework/user_language.h"
#include "qt_file_dialog.h"
#include "qt_message_box.h"
#include "template_dialog.h"

namespace platform {

// Throws std::logic_error for an unknown id before any window is made. Otherwise blocks until the
// dialog ends and returns its result code.
int RunModalDialog(int templateId, DialogEvents& events) {
  const resources::DialogTemplate* dialogTemplate = resources::FindDialogTemplate(templateId);
  if (dialogTemplate == nullptr) throw std::logic_error("no dialog template " + std::to_string(templateId));
  TemplateDialog dialog(*dialogTemplate, events);
  // Runs before exec shows the window, so the controls are filled by the first paint. A false
  // return leaves the focus to whatever InitDialog chose.
  if (events.InitDialog(dialog)) dialog.FocusFirstTabStop();
  dialog.PlaceOnPrimaryScreen();
  return dialog.exec();
}

// With no modal dialog open the parent is null, and the box has no owner.
int ShowMessageBox(const Text& text, const Text& title, unsigned type) {
  return ShowQtMessageBox(QApplication::activeModalWidget(), text, title, type);
}

Text ShowFileDialog(const FileDialogRequest& request) {
  return ShowQtFileDialog(QApplication::activeModalWidget(), request);
}

bool UserLanguageIsJapanese() {
  return JapaneseByEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                               std::getenv("LANG"));
}

// Only the last suffix goes: "tool.v2.exe" gives "tool.v2".
Text ModuleBaseName() {
  // The name before the last dot, as "Pelinor" of "Pelinor.exe".
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdU16String();
}

}  // namespace platform
