// Encodings: detected, kept byte for byte, and hostile bytes judged, never
// a crash and never a change to other fields.
#include <gtest/gtest.h>

#include <random>

#include "cli_harness.h"

namespace {

// Puts a byte order mark before the text and splits each unit into two bytes, so U+FEFF comes out
// as FF FE in little-endian order and FE FF in big-endian. The text must not bring its own mark.
// Units are not checked, which lets a test pass a lone surrogate through.
std::string Utf16(std::u16string_view text, bool big_endian) {
  std::string bytes;
  std::u16string units(1, u'\uFEFF');
  units += text;
  for (const char16_t unit : units) {
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? hi : lo;
    bytes += big_endian ? lo : hi;
  }
  return bytes;
}

TEST(CliEncoding, EachEncodingComesBackAsItWent) {
  struct Case {
    const char* name;
    std::string input;
    std::string output;
  };
  // 名前,番号 / 株式会社テスト,１２３４５６７８９０１２ in code page 932.
  const std::string sjis_header = "\x96\xbc\x91\x4f,\x94\xd4\x8d\x86";
  // Trail bytes that are ASCII letters are escaped as well: \x65 is the letter e, and written as a
  // letter it would be read as one more hex digit of the \x83 before it.
  const std::string sjis_row = "\x8a\x94\x8e\xae\x89\xef\x8e\xd0\x83\x65\x83\x58\x83\x67,"
                               "\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\x82\x55\x82\x56\x82\x57\x82\x58\x82\x4f\x82\x50\x82\x51";
  const std::u16string header16 = u"名前,番号\r\n", row16 = u"株式会社テスト,１２３４５６７８９０１２\r\n";
  // The base is read from full-width digits, but the field itself keeps them; only the added
  // number has ASCII digits. A byte order mark in the input comes back once, at the start.
  const std::vector<Case> cases = {
      {"utf-8", "名前,番号\r\n株式会社テスト,１２３４５６７８９０１２\r\n",
       "名前,番号,corporate_number\r\n株式会社テスト,１２３４５６７８９０１２,7123456789012\r\n"},
      {"utf-8 with BOM", "\xEF\xBB\xBF名前,番号\n株式会社テスト,１２３４５６７８９０１２\n",
       "\xEF\xBB\xBF名前,番号,corporate_number\n株式会社テスト,１２３４５６７８９０１２,7123456789012\n"},
      {"utf-16le", Utf16(header16 + row16, false),
       Utf16(u"名前,番号,corporate_number\r\n株式会社テスト,１２３４５６７８９０１２,7123456789012\r\n", false)},
      {"utf-16be", Utf16(header16 + row16, true),
       Utf16(u"名前,番号,corporate_number\r\n株式会社テスト,１２３４５６７８９０１２,7123456789012\r\n", true)},
      {"cp932", sjis_header + "\r\n" + sjis_row + "\r\n",
       sjis_header + ",corporate_number\r\n" + sjis_row + ",7123456789012\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CliHarness cli;
    cli.stdin_bytes = c.input;
    // The column name is given in UTF-8 whatever the input is, so finding it shows that the header
    // was decoded with the right encoding.
    const CliRun run = RunAtEveryReadSize(cli, {"complete", "--csv", "番号"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.output);
  }
}

TEST(CliEncoding, NamesAreWrittenInTheInputsEncoding) {
  CliHarness cli;
  cli.stdin_bytes = "\x94\xd4\x8d\x86\r\n835678256246\r\n";  // 番号 in code page 932
  const CliRun run = cli.Run({"complete", "--csv", "番号", "--name", "法人番号"});
  EXPECT_EQ(run.out, "\x94\xd4\x8d\x86,\x96\x40\x90\x6c\x94\xd4\x8d\x86\r\n835678256246,5835678256246\r\n");
  // The header 番号 takes 4 bytes, so the next 5 are the comma and two double-byte characters. Both
  // are extensions of code page 932, and ⅰ has two codes there, of which FA40 is the one to be
  // written.
  EXPECT_EQ(cli.Run({"complete", "--csv", "番号", "--name", "ⅰ①"}).out.substr(4, 5), ",\xFA\x40\x87\x40");
}

TEST(CliEncoding, ADeclaredEncodingWins) {
  CliHarness cli;
  cli.stdin_bytes = "\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\x82\x55\x82\x56\x82\x57\x82\x58\x82\x4f\x82\x50\x82\x51\n";
  EXPECT_EQ(cli.Run({"complete"}).out, "7123456789012\n");  // detected as code page 932
  // 0x82 cannot begin a character in UTF-8, so the bytes that were good a moment ago fail on the
  // first line. The status is 1, as for other bad records, not 2.
  const CliRun run = cli.Run({"complete", "--encoding", "utf-8"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.substr(0, 19), "-:1: bad-encoding: ");
}

TEST(CliEncoding, BadBytesSpoilOnlyTheirOwnRecord) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  // Each case has good records around or before the bad one, which must still be completed or
  // judged. The broken lead byte C3 costs one U+FFFD and the ( after it survives, while ED A0 80,
  // a surrogate in UTF-8 form, costs three. The NUL case gives its length, 13 digits + NUL + line
  // feed = 15, because a plain literal would end at the NUL. In the column case the stray byte is
  // not in the base, yet the whole record counts as bad.
  const std::vector<Case> cases = {
      {"invalid UTF-8", "123456789012\n\xC3\x28 12\n\xED\xA0\x80\n123456789012\n", {"complete"},
       "7123456789012\n\n\n7123456789012\n", "-:2: bad-encoding: \uFFFD( 12\n-:3: bad-encoding: \uFFFD\uFFFD\uFFFD\n"},
      {"NUL bytes", std::string("7123456789012\0\n", 15) + "7123456789012\n", {"check"}, "-:1: not-a-number: 7123456789012\\x00\n",
       "2 records read, 1 invalid\n"},
      {"a lead byte before the line end", "\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\x82\x55\x82\x56\x82\x57\x82\x58\x82\x4f\x82\x50\x82\x51\n\x82\n835678256246\n",
       {"complete", "--encoding", "cp932"}, "7123456789012\n\n5835678256246\n", "-:2: bad-encoding: \uFFFD\n"},
      {"a field in another column", "a,123456789012\n\xFF,123456789012\nb,123456789012\n", {"complete", "--csv", "2", "--no-header"},
       "a,123456789012,7123456789012\n\xFF,123456789012,\nb,123456789012,7123456789012\n", "-:2: bad-encoding: 123456789012\n"},
      {"a lone surrogate in UTF-16", Utf16(u"123456789012\n\xD800\x31\n835678256246\n", false), {"complete"},
       Utf16(u"7123456789012\n\n5835678256246\n", false), "-:2: bad-encoding: \uFFFD1\n"},
      {"UTF-16 cut in the middle of a unit", Utf16(u"123456789012\n1", false) + "\x32", {"complete"},
       Utf16(u"7123456789012\n\n", false), "-:2: bad-encoding: 1\uFFFD\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CliHarness cli;
    cli.stdin_bytes = c.input;
    const CliRun run = RunAtEveryReadSize(cli, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// A byte or two that no encoding explains do not decide the encoding of a
// whole input: they spoil their own records only.
TEST(CliEncoding, DetectionOutlastsAFewBadBytes) {
  // 名前,番号 / 株式会社テスト,１２３４５６７８９０１２ in code page 932.
  const std::string header = "\x96\xbc\x91\x4f,\x94\xd4\x8d\x86\r\n";
  const std::string row = "\x8a\x94\x8e\xae\x89\xef\x8e\xd0\x83\x65\x83\x58\x83\x67,"
                          "\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\x82\x55\x82\x56\x82\x57\x82\x58\x82\x4f\x82\x50\x82\x51";
  const std::string added = ",corporate_number\r\n";
  struct Case {
    const char* name;
    std::string input;
    std::string out;
    std::string err;
  };
  // The header is cut by 2 bytes, its \r\n, so that the added name can go before the line ending.
  // In the second case the lone last byte has no column 2, and that is what gets reported, ahead
  // of its encoding; the byte itself is still written unchanged.
  const std::vector<Case> cases = {
      {"a stray byte in Shift_JIS", header + row + "\r\n\xFF" + row + "\r\n" + row + "\r\n",
       header.substr(0, header.size() - 2) + added + row + ",7123456789012\r\n\xFF" + row + ",\r\n" + row +
           ",7123456789012\r\n",
       "-:3: bad-encoding: \uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19\uFF10\uFF11\uFF12\n"},
      {"Shift_JIS cut off in a character", header + row + "\r\n" + row + "\r\n\x82",
       header.substr(0, header.size() - 2) + added + row + ",7123456789012\r\n" + row + ",7123456789012\r\n\x82,",
       "-:4: bad-csv (no column 2): \uFFFD\n"},
      {"a stray byte in UTF-8", "名前,番号\n株式会社テスト,１２３４５６７８９０１２\n\xFF株式会社,123456789012\n",
       "名前,番号,corporate_number\n株式会社テスト,１２３４５６７８９０１２,7123456789012\n\xFF株式会社,123456789012,\n",
       "-:3: bad-encoding: 123456789012\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CliHarness cli;
    cli.stdin_bytes = c.input;
    const CliRun run = RunAtEveryReadSize(cli, {"complete", "--csv", "番号"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  // A character that the end of the sample cuts off counts against neither.
  CliHarness cli;
  // The rows of 16 bytes fill the input past 64 KiB; the cut to 65535 bytes then leaves room for
  // just one more byte in the sample, so 0x82 falls inside it and its trail byte 0x50 outside.
  cli.stdin_bytes = header + row + "\r\n";
  while (cli.stdin_bytes.size() < (64 << 10)) cli.stdin_bytes += "1,123456789012\r\n";
  cli.stdin_bytes.resize((64 << 10) - 1);
  cli.stdin_bytes += "\x82\x50\r\n";  // its first byte is the sample's last
  const CliRun run = cli.Run({"complete", "--csv", "番号"});
  // Comparing the header is enough: under a wrong encoding its Japanese column name would not be
  // found.
  EXPECT_EQ(run.out.substr(0, header.size() - 2 + added.size()), header.substr(0, header.size() - 2) + added);
}

// A UTF-16 input that ends in half a code unit (as `echo >>` leaves): the
// half unit is bad-encoding, and what is added after it stays on whole units.
TEST(CliEncoding, UnevenUtf16StaysAligned) {
  CliHarness cli;
  // The added line feed is a single byte, so the input has an odd length and its last byte is half
  // a unit.
  cli.stdin_bytes = Utf16(u"名前,番号\r\n株式会社,123456789012\r\n", false) + "\n";
  CliRun run = RunAtEveryReadSize(cli, {"complete", "--csv", "番号"});
  EXPECT_EQ(run.status, 1);
  // The odd byte is the one thing not kept: a whole U+FFFD takes its place. Copied as it was, it
  // would shift the comma after it by one byte and make every later unit unreadable.
  EXPECT_EQ(run.out, Utf16(u"名前,番号,corporate_number\r\n株式会社,123456789012,7123456789012\r\n\uFFFD,", false));
  EXPECT_EQ(run.err, "-:3: bad-encoding: \uFFFD\n");

  cli.stdin_bytes = Utf16(u"7123456789012\n", true) + "\n";
  run = RunAtEveryReadSize(cli, {"check", "--all"});
  EXPECT_EQ(run.out, Utf16(u"7123456789012\tok\n\uFFFD\tbad-encoding\n", true));
}

TEST(CliEncoding, InputsInDifferentEncodingsAreNotMixed) {
  CliHarness cli;
  cli.files["utf8.txt"] = "123456789012\n";
  cli.files["utf16.txt"] = Utf16(u"123456789012\n", false);
  // The first input sets the encoding. The second is refused and gives status 2, but the third is
  // still read, hence two numbers in the output.
  const CliRun run = cli.Run({"complete", "utf8.txt", "utf16.txt", "utf8.txt"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "7123456789012\n7123456789012\n");
  EXPECT_EQ(run.err, "pelinor-cli: utf16.txt: its encoding utf-16le differs from the first input's utf-8; check it on its own\n");
}

TEST(CliEncoding, RandomBytesGiveVerdictsNotCrashes) {
  // The seed is fixed and the standard defines this engine's sequence, so each run sees the same
  // noise.
  std::mt19937 random(20261215);
  std::string noise(1 << 18, '\0');
  for (char& byte : noise) byte = static_cast<char>(random() & 0xFF);
  for (const std::string& bom : {std::string(), std::string("\xFF\xFE"), std::string("\xEF\xBB\xBF")}) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"check"}, {"complete"}, {"check", "--csv", "2", "--no-header"}, {"complete", "--encoding", "cp932"}}) {
      CliHarness cli;
      cli.stdin_bytes = bom + noise;
      // An odd read size makes the blocks end in the middle of UTF-16 units and at changing places
      // in the noise.
      cli.read_size = 4093;
      const CliRun run = cli.Run(args);
      EXPECT_EQ(run.status, 1) << args.front() << " " << args.size();
      EXPECT_FALSE(run.err.empty());
    }
  }
  // The quick validity check answers as the decoder does, slice by slice.
  for (const Encoding encoding : {Encoding::kUtf8, Encoding::kCp932, Encoding::kUtf16Le}) {
    // The step 61 has no factor in common with 64, so the slice lengths at % 64 run through every
    // value from 0 to 63. The loop bound keeps each slice within the noise.
    for (std::size_t at = 0; at + 64 < noise.size(); at += 61) {
      std::string slice = noise.substr(at, at % 64);
      for (std::size_t i = 0; i < slice.size(); i += 3) slice[i] &= 0x7F;  // some ASCII among the noise
      ASSERT_EQ(IsValidText(encoding, slice), Decode(encoding, slice, [](char32_t) {})) << NameOf(encoding) << " " << at;
    }
  }
  // Random slices of some length are seldom valid, so these two pin the positive answer: a
  // four-byte character in UTF-8, and single-byte katakana beside double-byte characters in code
  // page 932.
  EXPECT_TRUE(IsValidText(Encoding::kUtf8, "株式会社 ABC\xF0\x9F\x98\x80"));
  EXPECT_TRUE(IsValidText(Encoding::kCp932, "\x8a\x94\x8e\xae ABC \xb6\xcc"));
}

}  // namespace
