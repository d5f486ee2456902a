/*
 * Judges the language from locale names handed in as arguments, or leaves the question to the
 * platform.
 */
#include "user_language.h"

#include <string_view>

#include "platform.h"

namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// "ja", "ja_JP", "ja_JP.UTF-8", "ja_JP@…".
bool NamesJapanese(std::string_view name) {
  // The size test comes first, so name[2] is read only when it exists; "jav" is refused.
  return name.starts_with("ja") && (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
}

bool IsCLocale(std::string_view name) {
  return name == "C" || name == "POSIX" || name.starts_with("C.") || name.starts_with("C@");
}

}  // namespace

bool JapaneseByEnvironment(const char* language, const char* lc_all, const char* lc_messages, const char* lang) {
  const char* locale = Set(lc_all) ? lc_all : Set(lc_messages) ? lc_messages : Set(lang) ? lang : nullptr;
  // Tested before LANGUAGE, so LANGUAGE=en with LANG=C still gives true.
  if (locale == nullptr || IsCLocale(locale)) return true;
  if (Set(language)) {
    const std::string_view languages(language);
    // "en:ja" is judged by "en" alone.
    return NamesJapanese(languages.substr(0, languages.find(':')));
  }
  return NamesJapanese(locale);
}

bool AfxUserLanguageIsJapanese() { return platform::UserLanguageIsJapanese(); }
