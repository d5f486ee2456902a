/*
 * Parses a dialog template from the embedded script and header on its first request and answers
 * later requests from a cache. A failed read throws before anything is stored, so the next call
 * tries again.
 */
#include "embedded_resources.h"

#include <QFile>
#include <map>

namespace {

std::string ReadEmbedded(const char* path) {
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly)) {
    throw resource_script::ScriptError(std::string("the program's resources are not embedded: ") + path + " is missing");
  }
  return file.readAll().toStdString();
}

}  // namespace

const resource_script::DialogTemplate& EmbeddedDialogTemplate(int templateId) {
  // Parsed once per template; the script does not change while the program runs.
  static std::map<int, resource_script::DialogTemplate> parsed;
  if (const auto it = parsed.find(templateId); it != parsed.end()) return it->second;
  const std::string script = ReadEmbedded(kEmbeddedScriptPath);
  const std::string header = ReadEmbedded(kEmbeddedHeaderPath);
  // The returned reference stays valid as more templates are added, since std::map does not move
  // its elements.
  return parsed.emplace(templateId, resource_script::ParseDialogTemplate(script, header, templateId)).first->second;
}
