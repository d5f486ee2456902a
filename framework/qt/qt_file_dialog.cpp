#include "qt_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

#include "framework/win_constants.h"
#include "qt_text.h"

namespace {

// "CSV (*.csv)" and "*.csv" as Qt takes a filter: the name, then its
// patterns in parentheses, split by spaces. "*.*" means every file, as it
// does on Windows, dot or not.
QString QtFilter(const platform::FileDialogRequest::Filter& filter) {
  QString name = ToQString(filter.name).trimmed();
  name.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)$")));  // Qt adds the patterns itself
  QStringList patterns = ToQString(filter.patterns).split(u';', Qt::SkipEmptyParts);
  for (QString& pattern : patterns) {
    pattern = pattern.trimmed();
    if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
  }
  return name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

}  // namespace

Text ShowQtFileDialog(QWidget* parent, const platform::FileDialogRequest& request) {
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  const bool several = request.open && (request.flags & win::kOFN_ALLOWMULTISELECT) != 0;
  dialog.setFileMode(several        ? QFileDialog::ExistingFiles
                     : request.open ? QFileDialog::ExistingFile
                                    : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.flags & win::kOFN_OVERWRITEPROMPT) == 0);
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(ToQString(request.defaultExtension));
  QStringList filters;
  for (const platform::FileDialogRequest::Filter& filter : request.filters) filters << QtFilter(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.fileName.empty()) dialog.selectFile(ToQString(request.fileName));
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // As after a message box, the owner is active again.
  if (parent != nullptr && parent->isVisible()) parent->activateWindow();
  if (!chosen) return {};
  QStringList paths = dialog.selectedFiles();
  if (!several) paths = paths.mid(0, 1);
  for (QString& path : paths) path = QDir::toNativeSeparators(path);
  return paths.join(QChar(u'\0')).toStdU16String();
}
