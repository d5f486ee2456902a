#pragma once

// Whether the user's display language is Japanese, from the environment's
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG (null where unset) as gettext reads
// them: LANGUAGE's first language, except in the C locale, then the first
// of the others that is set. True where they do not tell: none set, or the
// C or POSIX locale.
bool JapaneseByEnvironment(const char* language, const char* lc_all, const char* lc_messages, const char* lang);

// The same for the program's windows, as the platform tells it: the
// environment on Linux, the user's display language on Windows.
bool AfxUserLanguageIsJapanese();
