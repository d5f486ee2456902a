// Every text of every catalogue, the engine's, the command line's and the
// windows', says something in both languages: a field added to one language
// and forgotten in the other would show nothing.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/window_messages.h"
#include "cli/cli_messages.h"
#include "engine/messages.h"

namespace {

// The string_view fields of `catalogue` from byte `from` to its end, which
// holds nothing else from there on.
template <typename Catalogue>
std::vector<std::string_view> TextsFrom(const Catalogue& catalogue, std::size_t from) {
  static_assert(std::is_standard_layout_v<Catalogue> && std::is_trivially_copyable_v<std::string_view>);
  static_assert(alignof(Catalogue) == alignof(std::string_view), "the texts lie end to end");
  const auto* begin = reinterpret_cast<const unsigned char*>(&catalogue) + from;
  std::vector<std::string_view> texts((sizeof(Catalogue) - from) / sizeof(std::string_view));
  std::memcpy(texts.data(), begin, texts.size() * sizeof(std::string_view));
  return texts;
}

// A window's texts follow the engine's catalogue it speaks beside.
constexpr std::size_t kWindowTextsFrom = sizeof(const Messages*);
static_assert(offsetof(WindowMessages, engine) == 0, "the engine's catalogue comes first, the texts after it");
static_assert(sizeof(Messages) % sizeof(std::string_view) == 0, "Messages holds texts only");
static_assert(sizeof(CliMessages) % sizeof(std::string_view) == 0, "CliMessages holds texts only");
static_assert((sizeof(WindowMessages) - kWindowTextsFrom) % sizeof(std::string_view) == 0,
              "WindowMessages holds texts only after its engine");

TEST(Catalogues, EveryTextIsSaidInBothLanguages) {
  for (const Messages* m : {&EnglishMessages(), &JapaneseMessages()}) {
    const char* language = m == &EnglishMessages() ? "English" : "Japanese";
    const std::vector<std::string_view> texts = TextsFrom(*m, 0);
    ASSERT_GT(texts.size(), kVerdictCount);
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_FALSE(texts[i].empty()) << language << " text " << i;
    for (std::size_t i = 0; i < kVerdictCount; ++i) {
      EXPECT_FALSE(m->verdicts[i].empty()) << language << " " << KeywordOf(static_cast<Verdict>(i));
    }
  }
  for (const CliMessages* m : {&EnglishCliMessages(), &JapaneseCliMessages()}) {
    const char* language = m == &EnglishCliMessages() ? "English" : "Japanese";
    const std::vector<std::string_view> texts = TextsFrom(*m, 0);
    ASSERT_GT(texts.size(), 50u);
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_FALSE(texts[i].empty()) << language << " command-line text " << i;
  }
  for (const WindowMessages* m : {&EnglishWindowMessages(), &JapaneseWindowMessages()}) {
    const char* language = m == &EnglishWindowMessages() ? "English" : "Japanese";
    EXPECT_EQ(m->engine, m == &EnglishWindowMessages() ? &EnglishMessages() : &JapaneseMessages()) << language;
    const std::vector<std::string_view> texts = TextsFrom(*m, kWindowTextsFrom);
    ASSERT_GT(texts.size(), 50u);
    EXPECT_EQ(texts.front().data(), m->count_separator.data()) << language << ": the texts begin after the engine";
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_FALSE(texts[i].empty()) << language << " window text " << i;
  }
}

// The verdicts a window shows are told apart as the keywords are.
TEST(Catalogues, EachVerdictHasWordsOfItsOwn) {
  for (const Messages* m : {&EnglishMessages(), &JapaneseMessages()}) {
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
