/*
 * Prints a line to stderr when Qt's font database lists no family for Japanese; the database needs
 * a QGuiApplication to exist first.
 */
#include "font_check.h"

#include <QFontDatabase>
#include <QStringList>
#include <cstdio>

void WarnIfNoFontCoversTheTexts(const char* program) {
  if (!QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) return;
  std::fprintf(stderr,
               "%s: no installed font shows Japanese text, so the window's labels will be empty boxes; "
               "install one, e.g. sudo apt install fonts-ipafont-gothic\n",
               program);
}
