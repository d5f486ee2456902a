// Every fast kernel against its plain reference, on random and adversarial
// input: the table-driven text checks against the decoders, the sixteen-
// byte CSV scan against its plain loops, and the lane for lines of plain
// digits against the general path (the same lines in UTF-16, which never
// takes the lane). One test build compiles the plain paths alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "text/csv_scan.h"
#include "core/text.h"
#include "memory_source.h"
#include "text/encoding.h"
#include "text/fast_paths.h"
#include "text/record_reader.h"
#include "text/text_check.h"

namespace {

// Random text from pieces chosen to meet the kernels' edges: multi-byte
// characters, their broken halves and overlong forms, quotes, separators
// and every line ending.
std::string RandomText(std::mt19937& random, const std::vector<std::string>& pieces, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
  return text;
}

TEST(FastPaths, TextChecksAgreeWithTheDecoders) {
  std::mt19937 random(3);
  const std::vector<std::string> utf8 = {"a", "0", " ", "あ", "漢", "é", "😀", "\xE3\x81", "\x81", "\xC0\xAF", "\xED\xA0\x80",
                                         "\xF4\x90\x80\x80", "\xFF", std::string(15, 'x'), std::string(17, 'y')};
  const std::vector<std::string> cp932 = {"a", "0", "\x82\xA0", "\x88\x9F", "\xB1", "\x81", "\x85\x40", "\xFD", "\xA0",
                                          std::string(16, 'z'), "\x82"};
  for (int i = 0; i < 20000; ++i) {
    for (const auto& [encoding, pieces] : {std::pair{Encoding::kUtf8, &utf8}, std::pair{Encoding::kCp932, &cp932}}) {
      const std::string text = RandomText(random, *pieces, random() % 24);
      const bool decodes = Decode(encoding, text, [](char32_t) {});
      ASSERT_EQ(IsValidText(encoding, text), decodes) << NameOf(encoding) << ": " << testing::PrintToString(text);
    }
  }
}

// Every UTF-8 kernel this processor has, and the one IsValidText uses,
// against the plain loop.
bool Utf8Agrees(const std::string& text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const bool plain = text_check::ValidUtf8Plain(at, at + text.size());
  return text_check::ValidUtf8(at, at + text.size()) == plain &&
         text_check::ValidUtf8By(text_check::Utf8Kernel::kSsse3, at, at + text.size()) == plain &&
         text_check::ValidUtf8By(text_check::Utf8Kernel::kAvx2, at, at + text.size()) == plain;
}

bool Cp932Agrees(const std::string& text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  return text_check::ValidCp932(at, at + text.size()) == text_check::ValidCp932Plain(at, at + text.size());
}

// The UTF-8 kernels against their plain loop: every byte pair, and three-
// and four-byte sequences of every lead with second bytes of every value,
// each placed so that it straddles a block's edge (16 or 32 bytes); then
// random text of every length around the blocks.
TEST(FastPaths, Utf8KernelAgreesWithThePlainLoop) {
  for (const auto kernel : {text_check::Utf8Kernel::kSsse3, text_check::Utf8Kernel::kAvx2}) {
    if (!text_check::Available(kernel)) std::cout << "this processor or build lacks UTF-8 kernel " << static_cast<int>(kernel) << "\n";
  }
  const std::string ascii(40, 'a');
  const std::vector<unsigned char> thirds = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xE3, 0xF4, 0xFF};
  for (unsigned first = 0; first < 256; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      const std::string pair = {static_cast<char>(first), static_cast<char>(second)};
      for (const std::size_t offset : {0, 14, 15, 16, 30, 31, 32}) {
        ASSERT_TRUE(Utf8Agrees(ascii.substr(0, offset) + pair)) << first << " " << second << " at " << offset;
        ASSERT_TRUE(Utf8Agrees(ascii.substr(0, offset) + pair + ascii)) << first << " " << second << " at " << offset;
      }
      if (first < 0xC0) continue;
      for (const unsigned char third : thirds) {
        for (const unsigned char fourth : {0x41, 0x80, 0xBF, 0xC3}) {
          const std::string sequence = pair + static_cast<char>(third) + static_cast<char>(fourth);
          for (const std::size_t offset : {0, 13, 14, 15, 29, 30, 31}) {
            ASSERT_TRUE(Utf8Agrees(ascii.substr(0, offset) + sequence + "あ")) << first << " " << second << " " << +third;
            ASSERT_TRUE(Utf8Agrees(ascii.substr(0, offset) + sequence.substr(0, 3))) << first << " " << second << " " << +third;
          }
        }
      }
    }
  }
  std::mt19937 random(11);
  const std::vector<std::string> pieces = {"a", "0", ",", "\"", "\n", "あ", "漢", "é", "😀", "\xE3\x81", "\x81", "\xC0\xAF",
                                           "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\x9F\xBF", "\xF0\x8F\xBF\xBF",
                                           "\xF4\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xF5\x80\x80\x80", "\xFF",
                                           std::string(15, 'x'), std::string(16, 'y')};
  std::size_t valid = 0;
  for (int i = 0; i < 40000; ++i) {
    const std::string text = RandomText(random, pieces, random() % (i % 2 == 0 ? 8 : 60));
    ASSERT_TRUE(Utf8Agrees(text)) << testing::PrintToString(text);
    valid += text_check::ValidUtf8Plain(reinterpret_cast<const unsigned char*>(text.data()),
                                        reinterpret_cast<const unsigned char*>(text.data() + text.size()));
  }
  EXPECT_GT(valid, 1000u);  // both answers were asked for often
  EXPECT_LT(valid, 39000u);
}

// The code page's bitmap against its table: every pair at a block's edge,
// after ASCII, half-width katakana or another pair, cut off at the end too;
// then random text.
TEST(FastPaths, Cp932KernelAgreesWithThePlainLoop) {
  for (unsigned first = 0; first < 256; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      const std::string pair = {static_cast<char>(first), static_cast<char>(second)};
      for (const std::string before : {"", "abc", "\xB1", "\x82\xA0", "\x82"}) {
        ASSERT_TRUE(Cp932Agrees(before + pair)) << first << " " << second << " after " << testing::PrintToString(before);
        ASSERT_TRUE(Cp932Agrees(before + pair + "z")) << first << " " << second;
        ASSERT_TRUE(Cp932Agrees(before + pair.substr(0, 1))) << first;
      }
    }
  }
  std::mt19937 random(13);
  const std::vector<std::string> pieces = {"a", "0", "\x82\xA0", "\x88\x9F", "\xB1", "\x81", "\x85\x40", "\xFD", "\xA0", "\x80",
                                           "\x87\x40", "\xED\x40", "\xFC\x4B", "\xEF\x40", std::string(16, 'z'), "\x82"};
  for (int i = 0; i < 40000; ++i) {
    const std::string text = RandomText(random, pieces, random() % 30);
    ASSERT_TRUE(Cp932Agrees(text)) << testing::PrintToString(text);
  }
  // Long runs of bytes that may lead a pair, whose pairing carries from one
  // block of the kernel to the next, and a rare fault somewhere in them.
  const std::vector<std::string> leads = {"\x82\xA0", "\x88\x9F", "\x81\x81", "\xE0\xE0", "\x9F\xFC", "\x83\x40", "\xB1",
                                          "\x81", "a", "\xEA\xA4", "\x81\xAD", "\xFC\xFC", "\x80", "\xFD"};
  std::size_t valid = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text = RandomText(random, {leads.begin(), leads.begin() + 6}, random() % 120);
    if (random() % 2 == 0) text.insert(random() % (text.size() + 1), leads[random() % leads.size()]);
    ASSERT_TRUE(Cp932Agrees(text)) << testing::PrintToString(text);
    valid += text_check::ValidCp932Plain(reinterpret_cast<const unsigned char*>(text.data()),
                                         reinterpret_cast<const unsigned char*>(text.data() + text.size()));
  }
  EXPECT_GT(valid, 2000u);  // both answers were asked for often
  EXPECT_LT(valid, 18000u);
}

TEST(FastPaths, CsvScanAgreesWithThePlainLoops) {
  std::mt19937 random(5);
  const std::vector<std::string> pieces = {"a", "7123456789012", ",", ";", "\"", "\r\n", "\n", "\r", "あ", " ", "\t",
                                           std::string(15, 'b'), std::string(16, 'c'), std::string(33, 'd')};
  for (int i = 0; i < 3000; ++i) {
    const std::string text = RandomText(random, pieces, random() % 30);
    const char* const end = text.data() + text.size();
    for (const char* at = text.data(); at <= end; ++at) {
      for (const auto& [delimiter, cr] : {std::pair{',', '\n'}, std::pair{';', '\r'}, std::pair{'\t', '\n'}}) {
        ASSERT_EQ(csv_scan::NextSpecial(at, end, delimiter, cr), csv_scan::NextSpecialPlain(at, end, delimiter, cr))
            << testing::PrintToString(text) << " from " << (at - text.data());
      }
      ASSERT_EQ(csv_scan::NextQuotedSpecial(at, end), csv_scan::NextQuotedSpecialPlain(at, end))
          << testing::PrintToString(text) << " from " << (at - text.data());
    }
  }
}

// The masks of a window of the CSV reader, at every offset and length.
TEST(FastPaths, CsvStructureAgreesWithThePlainLoop) {
  std::mt19937 random(19);
  const std::vector<std::string> pieces = {"a", ",", ";", "\"", "\n", "\r", "あ", std::string(15, 'b'), "\x80", "\xFF"};
  for (int i = 0; i < 2000; ++i) {
    const std::string text = RandomText(random, pieces, 10 + random() % 50);
    for (std::size_t from = 0; from < text.size(); ++from) {
      const std::size_t size = std::min<std::size_t>(64, text.size() - from);
      for (const char delimiter : {',', ';', '\t'}) {
        const csv_scan::Structure fast = csv_scan::StructureOf(text.data() + from, size, delimiter);
        const csv_scan::Structure plain = csv_scan::StructurePlain(text.data() + from, size, delimiter);
        ASSERT_EQ(fast.quotes, plain.quotes) << testing::PrintToString(text) << " from " << from;
        ASSERT_EQ(fast.separators, plain.separators) << testing::PrintToString(text) << " from " << from;
        ASSERT_EQ(fast.lfs, plain.lfs) << testing::PrintToString(text) << " from " << from;
        ASSERT_EQ(fast.crs, plain.crs) << testing::PrintToString(text) << " from " << from;
      }
    }
  }
}

// What TakeRecord makes of the record at `at`: where its LF is, the LFs in
// its quotes and its separators, or "not taken".
template <class Take>
std::string TakenRecord(const std::string& text, std::size_t at, char delimiter, Take take) {
  std::uint64_t newlines = 0;
  csv_scan::Separators separators;
  const char* lf = take(text.data() + at, text.data() + text.size(), delimiter, newlines, separators);
  if (lf == nullptr) return "not taken";
  std::string taken = std::to_string(lf - text.data()) + " " + std::to_string(newlines) + ":";
  for (std::size_t i = 0; i < separators.count; ++i) {
    taken += " " + std::to_string(at + separators.fields[i].first) + "-" + std::to_string(at + separators.fields[i].second);
  }
  taken += " " + std::to_string(at + separators.last_from) + "-";
  return taken;
}

// The AVX2 and AVX-512 masks and records against SSE2's, at every start in random CSV.
TEST(FastPaths, CsvRecordKernelsAgree) {
#ifdef PELINOR_AVX2_RECORDS
  if (!csv_scan::HasAvx2()) GTEST_SKIP() << "this processor lacks AVX2";
  std::mt19937 random(37);
  for (int i = 0; i < 10000; ++i) {
    const std::uint64_t bits = static_cast<std::uint64_t>(random()) << 32 ^ random() ^ (i % 2 == 0 ? 0 : random() << 13);
    ASSERT_EQ(csv_scan::avx2::PrefixXorOf(bits), csv_scan::PrefixXor(bits)) << bits;
  }
  // Runs of separators: more than eight in a window, a whole window of
  // them, and more in a record than a record taken whole may have.
  const std::vector<std::string> pieces = {"a", ",", ";", "\"", "\"\"", "\n", "\r\n", "\r", "あ", std::string(30, 'b'),
                                           "\"" + std::string(40, 'c') + "\"", "\"x\ny\"", "\"\"\r", std::string(11, ','),
                                           std::string(64, ','), std::string(130, ',')};
  std::size_t taken = 0, starts = 0, avx512_starts = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::string text = RandomText(random, pieces, random() % 40);
    for (const char delimiter : {',', ';'}) {
      for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t size = std::min<std::size_t>(64, text.size() - at);
        const csv_scan::Structure sse2 = csv_scan::StructureOf(text.data() + at, size, delimiter);
        const csv_scan::Structure avx2 = csv_scan::avx2::StructureOf(text.data() + at, size, delimiter);
        ASSERT_EQ(sse2.quotes, avx2.quotes);
        ASSERT_EQ(sse2.separators, avx2.separators);
        ASSERT_EQ(sse2.lfs, avx2.lfs);
        ASSERT_EQ(sse2.crs, avx2.crs);
        const std::string by_sse2 = TakenRecord(text, at, delimiter, [](auto&&... args) { return csv_scan::sse2::TakeRecord(args...); });
        const std::string by_avx2 = TakenRecord(text, at, delimiter, [](auto&&... args) { return csv_scan::avx2::TakeRecord(args...); });
        ASSERT_EQ(by_sse2, by_avx2) << testing::PrintToString(text) << " from " << at;
        if (csv_scan::HasAvx512()) {
          const csv_scan::Structure avx512 = csv_scan::avx512::StructureOf(text.data() + at, size, delimiter);
          ASSERT_EQ(sse2.quotes, avx512.quotes);
          ASSERT_EQ(sse2.separators, avx512.separators);
          ASSERT_EQ(sse2.lfs, avx512.lfs);
          ASSERT_EQ(sse2.crs, avx512.crs);
          const std::string by_avx512 =
              TakenRecord(text, at, delimiter, [](auto&&... args) { return csv_scan::avx512::TakeRecord(args...); });
          ASSERT_EQ(by_sse2, by_avx512) << testing::PrintToString(text) << " from " << at;
          ++avx512_starts;
        }
        ++starts;
        taken += by_sse2 != "not taken";
      }
    }
  }
  EXPECT_GT(taken, starts / 10);  // records taken and records left both
  EXPECT_LT(taken, starts * 9 / 10);
  if (avx512_starts == 0) std::cout << "this processor lacks AVX-512: its CSV record kernel was not tested\n";
#else
  GTEST_SKIP() << "this build has no AVX2 kernel for CSV records";
#endif
}

// Every record of `input` as the reader gives it: its fields (in units),
// line, whether a quote broke it, its length and ending's length in units.
// With `check_text`, the reader checks text ahead, and each record says
// whether its text is valid (never called so where it is not), and the
// last line says whether the reading failed.
std::vector<std::string> ReadRecordsFrom(ByteSource& source, Encoding encoding, char delimiter, bool check_text = false) {
  RecordReader reader(source, encoding, true);
  reader.SetDelimiter(delimiter);
  if (check_text) reader.CheckTextAhead();
  const std::size_t width = UnitWidth(encoding);
  std::vector<std::string> records;
  Record record;
  while (reader.Next(record)) {
    std::ostringstream shown;
    shown << record.line << (record.broken_quote ? " broken " : " ") << record.bytes.size() / width << "+"
          << record.ending.size() / width << ":";
    for (const auto& [from, to] : record.fields) shown << " " << from / width << "-" << to / width;
    if (check_text) {
      const bool valid = IsValidText(encoding, record.bytes);
      EXPECT_TRUE(valid || !record.valid_text) << "line " << record.line;
      shown << (valid ? " valid" : " invalid");
    }
    records.push_back(shown.str());
  }
  if (check_text) records.push_back(reader.failed() ? "failed" : "read");
  return records;
}

std::vector<std::string> ReadRecords(const std::string& input, Encoding encoding, char delimiter, std::size_t read_size) {
  MemorySource source(input, read_size);
  return ReadRecordsFrom(source, encoding, delimiter);
}

// Bytes from memory that do not say their size, as a pipe's: read on the
// reader's own thread, never ahead.
class UnsizedSource final : public MemorySource {
 public:
  using MemorySource::MemorySource;
  std::optional<std::uint64_t> Size() const override { return std::nullopt; }
};

// A large file is read ahead on another thread while its records are
// taken, and its text checked on others: records, their text's verdicts, a
// read failing part way, must all come out as from a pipe, read on the
// reader's thread alone, in reads of every size around the reader's own.
TEST(FastPaths, ReadAheadReadsAsThePipeReads) {
  std::mt19937 random(41);
  const std::vector<std::string> utf8 = {"\"株式会社ミライ\"", "\"x\ny\"", "\"a,b\"", "7123456789012", "\"g\"\"h\"",
                                         "q\"r", "\xE6\x9D", "\xFF", std::string(70, 'k'), ""};
  const std::vector<std::string> cp932 = {"\"\x8A\x94\x8E\xAE\"", "\"x\ny\"", "\"a,b\"", "7123456789012", "\"g\"\"h\"",
                                          "q\"r", "\x82", "\x80", std::string(70, 'k'), ""};
  for (const auto& [encoding, pieces] : {std::pair{Encoding::kUtf8, utf8}, std::pair{Encoding::kCp932, cp932}}) {
    std::string input;
    while (input.size() < (std::size_t{6} << 20)) {  // past the size from which a file is read ahead
      for (std::size_t field = 1 + random() % 10; field > 0; --field) {
        // Faults rarely, so that most stretches of text are valid.
        const std::size_t piece = random() % 50 == 0 ? 5 + random() % 3 : random() % 5 == 0 ? 8 : random() % 5;
        input += pieces[piece];
        if (field > 1) input += ',';
      }
      input += random() % 3 == 0 ? "\n" : "\r\n";
    }
    for (const std::size_t read_size : {std::numeric_limits<std::size_t>::max(), std::size_t{(512 << 10) - 1}, std::size_t{4099}}) {
      for (const std::size_t fail_at : {std::numeric_limits<std::size_t>::max(), std::size_t{5'000'003}}) {
        MemorySource file(input, read_size, fail_at);
        UnsizedSource pipe(input, read_size, fail_at);
        const std::vector<std::string> ahead = ReadRecordsFrom(file, encoding, ',', true);
        const std::vector<std::string> alone = ReadRecordsFrom(pipe, encoding, ',', true);
        ASSERT_EQ(ahead, alone) << NameOf(encoding) << ", reads of " << read_size << ", failing at " << fail_at;
        EXPECT_EQ(ahead.back(), fail_at < input.size() ? "failed" : "read");
        EXPECT_GT(ahead.size(), 20000u);
      }
    }
  }
}

// Records read whole from bit masks (bytes) against the unit loop (the same
// CSV in UTF-16): quotes, separators and line ends at every place around a
// 64-byte window's edge, doubled quotes split by it, quotes out of place,
// CR LF split between two reads, and records cut off by the buffer. ASCII
// only, so that a byte is a unit.
TEST(FastPaths, WholeCsvRecordsAgreeWithTheUnitLoop) {
  std::mt19937 random(23);
  std::vector<std::string> fields = {"", "a", "7123456789012", "\"7123456789012\"", "\"a,b\"", "\"a;b\"", "\"x\ny\"",
                                     "\"x\r\ny\"", "\"kaisha\"\r", "\"g\"\"h\"\"\"", "\"\"", "\"\"\"\"", "a\rb"};
  fields.push_back(std::string(150, ','));  // two make more separators than a record taken whole may have
  for (const std::size_t length : {31, 62, 63, 64, 65, 127}) {
    fields.push_back(std::string(length, 'k'));
    fields.push_back("\"" + std::string(length, 'm') + "\"");
    fields.push_back("\"" + std::string(length, 'n') + "\"\"\"");
  }
  const std::vector<std::string> faults = {"\"", "x\"y", "\"q\"z", "\r", "\"\r\r", "\"\"\"", "\n"};
  std::size_t records = 0, broken = 0;
  for (int i = 0; i < 3000; ++i) {
    const char delimiter = random() % 4 == 0 ? ';' : ',';
    std::string input;
    for (std::size_t row = random() % 12; row > 0; --row) {
      for (std::size_t field = 1 + random() % 8; field > 0; --field) {
        input += fields[random() % fields.size()];
        if (field > 1) input += random() % 8 == 0 ? ',' : delimiter;
      }
      if (random() % 6 == 0) input.insert(random() % (input.size() + 1), faults[random() % faults.size()]);
      input += random() % 3 == 0 ? "\n" : "\r\n";
    }
    if (random() % 4 == 0 && !input.empty()) input.pop_back();  // a last record without its LF, or a lone CR at the end
    std::string utf16;
    ASSERT_TRUE(EncodeText(Encoding::kUtf16Le, input, utf16));
    const std::size_t read_size = random() % 2 == 0 ? input.size() + 1 : 1 + random() % 200;
    const std::vector<std::string> fast = ReadRecords(input, Encoding::kUtf8, delimiter, read_size);
    const std::vector<std::string> units = ReadRecords(utf16, Encoding::kUtf16Le, delimiter, read_size * 2);
    ASSERT_EQ(fast, units) << testing::PrintToString(input) << " read " << read_size << " at a time";
    records += fast.size();
    for (const std::string& record : fast) broken += record.find("broken") != std::string::npos;
  }
  EXPECT_GT(broken, records / 20);  // well-formed records and broken ones both
  EXPECT_LT(broken, records / 2);
}

// The reader checks the text of whole stretches at once, on other threads
// for a large input in code page 932: a record it calls valid must be valid alone, a fault
// anywhere (a lead byte before a line end, a pair cut by a read's end, a
// byte no character has, one at the start of a record a stretch begins
// inside) leaves its record to be checked alone, and most records of a
// clean input need no check of their own.
TEST(FastPaths, StretchChecksNeverCallAFaultValid) {
  std::mt19937 random(31);
  const std::vector<std::string> utf8 = {"a", ",", "\"", "\r\n", "\n", "あ", "株式会社", "\"x\ny\"", std::string(40, 'k')};
  const std::vector<std::string> cp932 = {"a", ",", "\"", "\r\n", "\n", "\x82\xA0", "\x8A\x94\x8E\xAE", "\xB1", std::string(40, 'k')};
  // A fault at the start of a long record of many lines, which a stretch's
  // start may fall inside.
  std::string lines;
  for (int i = 0; i < 500; ++i) lines += "abc,def\n";
  const std::vector<std::string> utf8_faults = {"\xE3\x81", "\xFF", "\x80", "\xE3", "\xC0\xAF", "\"\xE3" + lines + "\""};
  const std::vector<std::string> cp932_faults = {"\x82", "\x85\x40", "\xFD", "\x80", "\x81\x7F", "\"\x82" + lines + "\""};
  for (const Encoding encoding : {Encoding::kUtf8, Encoding::kCp932}) {
    const auto& pieces = encoding == Encoding::kUtf8 ? utf8 : cp932;
    const auto& faults = encoding == Encoding::kUtf8 ? utf8_faults : cp932_faults;
    for (const std::size_t size : {std::size_t{300} << 10, std::size_t{9} << 20}) {
      for (const std::size_t fault_every : {std::size_t{0}, std::size_t{5000}, std::size_t{1000}, std::size_t{300}, std::size_t{100}}) {
        std::string input;
        while (input.size() < size) {
          input += pieces[random() % pieces.size()];
          if (fault_every != 0 && random() % fault_every == 0) input += faults[random() % faults.size()];
        }
        MemorySource source(input, 1 + random() % (size / 3));
        RecordReader reader(source, encoding, true);
        reader.CheckTextAhead();
        Record record;
        std::size_t records = 0, flagged = 0, invalid = 0;
        while (reader.Next(record)) {
          ++records;
          if (record.overlong) reader.DrainOverlong(record, [](std::string_view) {});
          const bool valid = !record.overlong && IsValidText(encoding, record.bytes);
          invalid += !valid;
          if (!record.valid_text) continue;
          ++flagged;
          ASSERT_TRUE(valid) << NameOf(encoding) << " record " << records << ": " << testing::PrintToString(std::string(record.bytes));
        }
        // Without threads every stretch is checked before its records are
        // read; with them, one a thread has not finished leaves its records
        // to be checked alone. The plain build checks no stretches.
        if (!kFastPaths) {
          EXPECT_EQ(flagged, 0u);
        } else if (fault_every == 0) {
          EXPECT_GT(flagged, size < (std::size_t{1} << 20) ? records * 9 / 10 : 0) << NameOf(encoding) << " " << size;
        } else {
          EXPECT_GT(invalid, 0u) << NameOf(encoding) << " " << size;
        }
      }
    }
  }
}

TEST(FastPaths, DigitLaneAgreesWithTheGeneralPath) {
  std::mt19937 random(9);
  const std::vector<std::string> lines = {"7123456789012", "7123456789013", "T7123456789012", "123456789012",
                                          "12345678901",   "", "712345678901a", "7123-4567-89012", " 7123456789012",
                                          "０１２３４５６７８９０１"};
  for (int i = 0; i < 200; ++i) {
    std::string input;
    const std::size_t count = random() % 40;
    for (std::size_t k = 0; k < count; ++k) {
      std::string line = lines[random() % lines.size()];
      if (random() % 2 == 0) {  // random digits: bases, and numbers whose check digit is right one time in nine
        line = random() % 2 == 0 ? "" : "T";
        for (std::size_t d = 12 + random() % 2; d-- > 0;) line += static_cast<char>('0' + random() % 10);
      } else if (i % 2 == 0) {  // runs of valid numbers, as most lists are
        std::string base;
        int sum = 0;
        for (int d = 0; d < 12; ++d) {
          base += static_cast<char>('0' + random() % 10);
          sum += (base.back() - '0') * (d % 2 == 0 ? 2 : 1);  // weights 2, 1, ... from the left of twelve
        }
        line = static_cast<char>('0' + 9 - sum % 9) + base;
      }
      input += line + (random() % 3 == 0 ? "\r\n" : "\n");
    }
    if (random() % 4 == 0 && !input.empty()) input.pop_back();  // no ending on the last line
    std::string utf16;
    ASSERT_TRUE(EncodeText(Encoding::kUtf16Le, input, utf16));
    // check writes only the lines it reports unless --all: its lane then
    // writes nothing for a good line.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"complete"}, std::vector<std::string>{"check", "--all"},
                                                 std::vector<std::string>{"check"}}) {
      const std::string& command = args[0];
      CliHarness cli;
      cli.files["in.txt"] = input;
      cli.files["in16.txt"] = "\xFF\xFE" + utf16;
      std::vector<std::string> fast = args, general = args;
      fast.push_back("in.txt");
      general.push_back("in16.txt");
      const CliRun lane = cli.Run(fast), other = cli.Run(general);
      // Records come back in the input's encoding; reports (check alone
      // writes nothing else) in UTF-8, naming the file.
      std::string other_out;
      if (args.size() == 1 && command == "check") {
        other_out = other.out;
      } else {
        std::u16string units;  // after its BOM
        for (std::size_t at = 2; at + 1 < other.out.size(); at += 2) {
          units += static_cast<char16_t>(static_cast<unsigned char>(other.out[at]) | static_cast<unsigned char>(other.out[at + 1]) << 8);
        }
        other_out = ToUtf8(units);
      }
      for (std::size_t at; (at = other_out.find("in16.txt")) != std::string::npos;) other_out.replace(at, 8, "in.txt");
      ASSERT_EQ(lane.status, other.status) << command << ": " << testing::PrintToString(input);
      ASSERT_EQ(lane.out, other_out) << command << ": " << testing::PrintToString(input);
      std::string other_err = other.err, lane_err = lane.err;
      for (std::size_t at; (at = other_err.find("in16.txt")) != std::string::npos;) other_err.replace(at, 8, "in.txt");
      ASSERT_EQ(lane_err, other_err) << command << ": " << testing::PrintToString(input);
    }
  }
}

// The CSV reader takes fields ending in a separator whole where units are
// bytes; in UTF-16 it goes unit by unit. Random CSV, quotes in and out of
// place, line breaks inside quotes and every line ending, must read alike.
TEST(FastPaths, WholeCsvFieldsAgreeWithTheUnitLoop) {
  std::mt19937 random(17);
  const std::vector<std::string> pieces = {"a", "7123456789012", "\"7123456789012\"", ",", ",", ";", "\"", "\"\"", "\"a,b\"",
                                           "\"\n\"", "\"x\ny\"", "\r\n", "\n", "\r", "あ", "\"株式会社\"", " ", "\t",
                                           std::string(15, 'b'), std::string(17, 'c'), "\"" + std::string(20, 'd') + "\"",
                                           "\"" + std::string(14, 'e') + "\n" + std::string(14, 'f') + "\"\r\n", "\"g\"\"h\"\"\"",
                                           "\"\"", std::string(31, 'k') + ","};
  for (int i = 0; i < 2000; ++i) {
    std::string input = RandomText(random, pieces, random() % 40);
    if (random() % 3 == 0) input.erase(std::remove(input.begin(), input.end(), '\r'), input.end());  // no lone CR: the fast reader's case
    std::string utf16;
    ASSERT_TRUE(EncodeText(Encoding::kUtf16Le, input, utf16));
    const std::string column = std::to_string(1 + random() % 3);
    const std::string delimiter = random() % 4 == 0 ? ";" : ",";
    CliHarness cli;
    cli.files["in.csv"] = input;
    cli.files["in16.csv"] = "\xFF\xFE" + utf16;
    const CliRun bytes = cli.Run({"check", "--all", "--csv", column, "--no-header", "--delimiter", delimiter, "in.csv"});
    const CliRun units = cli.Run({"check", "--all", "--csv", column, "--no-header", "--delimiter", delimiter, "in16.csv"});
    std::u16string text;  // after its BOM
    for (std::size_t at = 2; at + 1 < units.out.size(); at += 2) {
      text += static_cast<char16_t>(static_cast<unsigned char>(units.out[at]) | static_cast<unsigned char>(units.out[at + 1]) << 8);
    }
    ASSERT_EQ(bytes.status, units.status) << testing::PrintToString(input);
    ASSERT_EQ(bytes.out, ToUtf8(text)) << testing::PrintToString(input);
    std::string units_err = units.err;
    for (std::size_t at; (at = units_err.find("in16.csv")) != std::string::npos;) units_err.replace(at, 8, "in.csv");
    ASSERT_EQ(bytes.err, units_err) << testing::PrintToString(input);
  }
}

}  // namespace
