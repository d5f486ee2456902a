/*
 * Loads Qt's Japanese texts for Japanese users; the caller must keep the translator alive, since
 * Qt stores only its address.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "framework/platform.h"

bool LoadQtTranslations(QTranslator& translator) {
  if (!platform::UserLanguageIsJapanese()) return false;
  if (!translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  return QCoreApplication::installTranslator(&translator);
}
