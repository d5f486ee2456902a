// Every text of every catalogue, the engine's, the command line's and the windows', says
// something in both languages: a field added to one language and forgotten
// in the other would show nothing.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cli/cli_messages.h"
#include "engine/messages.h"
#include "app/window_messages.h"

namespace {

// The string_view fields from `first` to the end of `catalogue`, which holds
// nothing else from there on.
template <typename Catalogue>
std::vector<std::string_view> TextsFrom(const Catalogue& catalogue, const std::string_view& first) {
  static_assert(std::is_standard_layout_v<Catalogue> && std::is_trivially_copyable_v<std::string_view>);
  const auto* begin = reinterpret_cast<const unsigned char*>(&first);
  const auto* end = reinterpret_cast<const unsigned char*>(&catalogue) + sizeof(Catalogue);
  std::vector<std::string_view> texts(static_cast<std::size_t>(end - begin) / sizeof(std::string_view));
  std::memcpy(texts.data(), begin, texts.size() * sizeof(std::string_view));
  return texts;
}

// Every field of a catalogue that holds texts only, from its first, in both
// languages.
template <typename Catalogue>
void ExpectEveryTextSaid(const Catalogue& english, const Catalogue& japanese, std::string_view Catalogue::*first,
                         const char* what) {
  static_assert(sizeof(Catalogue) % sizeof(std::string_view) == 0, "the catalogue holds texts only");
  for (const Catalogue* m : {&english, &japanese}) {
    const std::vector<std::string_view> texts = TextsFrom(*m, m->*first);
    ASSERT_EQ(texts.size(), sizeof(Catalogue) / sizeof(std::string_view));
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_FALSE(texts[i].empty()) << (m == &english ? "English" : "Japanese") << " " << what << " " << i;
    }
  }
}

TEST(Catalogues, EveryTextIsSaidInBothLanguages) {
  ExpectEveryTextSaid(EnglishMessages(), JapaneseMessages(), &Messages::expected_check_digit, "text");
  ExpectEveryTextSaid(EnglishCliMessages(), JapaneseCliMessages(), &CliMessages::app_description, "command-line text");
  for (const WindowMessages* m : {&EnglishWindowMessages(), &JapaneseWindowMessages()}) {
    const char* language = m == &EnglishWindowMessages() ? "English" : "Japanese";
    EXPECT_EQ(m->engine, m == &EnglishWindowMessages() ? &EnglishMessages() : &JapaneseMessages()) << language;
    for (std::size_t i = 0; i < m->verdicts.size(); ++i) EXPECT_FALSE(m->verdicts[i].empty()) << language << " verdict " << i;
    const std::vector<std::string_view> texts = TextsFrom(*m, m->count_separator);
    ASSERT_GT(texts.size(), 50u);
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_FALSE(texts[i].empty()) << language << " text " << i;
  }
}

// The verdicts a window shows are told apart as the keywords are.
TEST(Catalogues, EachVerdictHasWordsOfItsOwn) {
  for (const WindowMessages* m : {&EnglishWindowMessages(), &JapaneseWindowMessages()}) {
    for (std::size_t i = 0; i < kVerdictCount; ++i) {
      for (std::size_t j = i + 1; j < kVerdictCount; ++j) {
        EXPECT_NE(m->verdicts[i], m->verdicts[j]) << KeywordOf(static_cast<Verdict>(i)) << " and "
                                                  << KeywordOf(static_cast<Verdict>(j));
      }
    }
  }
}

// The system's common errors reach the user in the program's words, in the
// window's language; the path around them and any other error stay as said.
TEST(Catalogues, TheSystemsCommonErrorsInTheProgramsWords) {
  const auto system = [](std::errc error) { return std::make_error_code(error).message(); };
  const WindowMessages& ja = JapaneseWindowMessages();
  const WindowMessages& en = EnglishWindowMessages();
#ifdef _WIN32
  const std::string_view no_permission_ja = ja.error_no_permission_or_in_use;
#else
  const std::string_view no_permission_ja = ja.error_no_permission;
#endif
  const struct {
    std::errc error;
    std::string_view words;
  } cases[] = {
      {std::errc::permission_denied, no_permission_ja},
      {std::errc::operation_not_permitted, no_permission_ja},
      {std::errc::no_space_on_device, ja.error_no_space},
      {std::errc::no_such_file_or_directory, ja.error_not_found},
      {std::errc::device_or_resource_busy, ja.error_in_use},
      {std::errc::read_only_file_system, ja.error_read_only},
  };
  for (const auto& c : cases) {
    const std::string said = Format(ja.engine->list_cannot_save, {"/a/b.csv", system(c.error)});
    EXPECT_EQ(InOurWords(said, ja), "/a/b.csv: 保存できません: " + std::string(c.words)) << said;
  }
  EXPECT_EQ(InOurWords("/a/b.csv: cannot save: " + system(std::errc::no_space_on_device), en),
            "/a/b.csv: cannot save: the disk is full");
  const std::string other = "/a/b.csv: 保存できません: " + system(std::errc::io_error);
  EXPECT_EQ(InOurWords(other, ja), other);
}

}  // namespace
