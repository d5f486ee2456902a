// The window's language from the environment, as gettext reads it, with
// Japanese where nothing tells.

#include <gtest/gtest.h>

#include "framework/user_language.h"

namespace {

struct Environment {
  const char* language;
  const char* lc_all;
  const char* lc_messages;
  const char* lang;
  bool japanese;
};

TEST(UserLanguage, FromTheEnvironmentAsGettextReadsIt) {
  const Environment cases[] = {
      {nullptr, nullptr, nullptr, nullptr, true},                   // nothing tells
      {nullptr, nullptr, nullptr, "C.UTF-8", true},                 // the C locale tells nothing
      {nullptr, nullptr, nullptr, "POSIX", true},
      {"en_US", nullptr, nullptr, "C", true},                       // LANGUAGE is ignored in the C locale
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", true},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", false},
      {nullptr, nullptr, nullptr, "de_DE", false},
      {nullptr, nullptr, nullptr, "jam", false},                    // not "ja"
      {nullptr, "en_GB.UTF-8", nullptr, "ja_JP.UTF-8", false},      // LC_ALL first
      {nullptr, "", "en_GB.UTF-8", "ja_JP.UTF-8", false},           // an empty one is unset
      {nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8", true},       // LC_MESSAGES before LANG
      {"en_US:ja", nullptr, nullptr, "ja_JP.UTF-8", false},         // LANGUAGE's first language
      {"ja:en", nullptr, nullptr, "en_US.UTF-8", true},
      {"", nullptr, nullptr, "en_US.UTF-8", false},
  };
  for (const Environment& c : cases) {
    EXPECT_EQ(JapaneseByEnvironment(c.language, c.lc_all, c.lc_messages, c.lang), c.japanese)
        << (c.language ? c.language : "-") << " " << (c.lc_all ? c.lc_all : "-") << " "
        << (c.lc_messages ? c.lc_messages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
