#pragma once

#include <QTranslator>

// Qt's own texts (the file dialogs' Look in, Cancel, the columns of a
// folder's files) in the window's language: Qt's catalogue for Japanese,
// where the language is Japanese and Debian's qt6-translations-l10n holds
// it; Qt's English otherwise. True where it was loaded.
bool LoadQtTranslations(QTranslator& translator);
