// Writes register files in the NTA's exact CSV shape, made up row by row
// from a seed: full-width names and addresses, quoted text with commas,
// closed and merged companies with their successors, foreign addresses.
// Never real data. With --expect FILE it also writes, per corporation,
// NUMBER<TAB>STATUS<TAB>NAME, the answers a lookup must give. With `row`
// it writes the rows of corporations the caller names instead (given_rows.h).
//
//   nta_generator --rows N [--first I] [--encoding utf-8|cp932] [--bom] [--lf]
//                 [--date YYYY-MM-DD] [--expect FILE] > file.csv
//   nta_generator row SEQ NUMBER PROCESS LATEST NAME UPDATED [CLOSED CAUSE SUCCESSOR]
//   nta_generator row < fields.tsv
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "text/encoding.h"
#include "given_rows.h"
#include "nta_rows.h"
#include "text/wide_text.h"

namespace {

struct Options {
  std::uint64_t rows = 1000, first = 0;
  Encoding encoding = Encoding::kUtf8;
  bool bom = false, crlf = true;
  std::string date = "2026-11-30";
  std::string expect;
};

// Row i's corporate number: distinct for every i (7919 is prime to 9e11),
// in no particular order.
std::uint64_t NumberOf(std::uint64_t i) { return NumberOfBase(100000000000 + (i * 7919 + 12345) % 900000000000); }

std::string FullWidthDigits(std::uint64_t value) {
  const std::string ascii = std::to_string(value);
  std::string text;
  for (const char c : ascii) text += "\xEF\xBC" + std::string(1, static_cast<char>(0x90 + (c - '0')));  // U+FF10
  return text;
}

constexpr const char* kNames[] = {"サンプル商事", "テスト製作所", "みらい工業", "東京テクノ", "さくら物産", "ＡＢＣホールディングス"};
constexpr const char* kKana[] = {"サンプルショウジ", "テストセイサクショ", "ミライコウギョウ", "トウキョウテクノ", "サクラブッサン", "エービーシーホールディングス"};
constexpr const char* kPrefectures[] = {"東京都", "大阪府", "北海道", "福岡県", "愛知県", "京都府"};
constexpr const char* kCities[] = {"千代田区", "大阪市北区", "札幌市中央区", "福岡市博多区", "名古屋市中区", "京都市左京区"};

std::string Row(std::uint64_t i, const Options& options, std::string& expect) {
  const std::uint64_t number = NumberOf(i);
  const std::size_t k = i % 6;
  const bool closed = i % 50 == 7, merged = i % 97 == 11, foreign = i % 200 == 3, limited = i % 5 == 1;
  std::string name = (limited ? std::string("有限会社") : std::string("株式会社")) + kNames[k] + FullWidthDigits(i);
  if (i % 40 == 9) name += "，本店";  // commas inside quotes, both widths
  if (i % 40 == 19) name += ", 支店";
  const std::string process = merged ? "71" : closed ? "21" : "01";
  const std::string close_date = merged || closed ? "2025-03-31" : "";
  const std::string cause = merged ? "11" : closed ? "01" : "";
  const std::string successor = merged ? std::to_string(NumberOf(i + 1)) : "";
  NtaRowText row;
  row.sequence = i + 1;
  row.number = std::to_string(number);
  row.process = process;
  row.updated = options.date;
  row.name = name;
  row.kind = limited ? "302" : "301";
  if (foreign) {
    row.address_outside = "アメリカ合衆国カリフォルニア州" + FullWidthDigits(i);
  } else {
    row.prefecture = kPrefectures[k];
    row.city = kCities[k];
    row.street = FullWidthDigits(i % 9 + 1) + "丁目" + FullWidthDigits(i % 300) + "番地";
    row.prefecture_code = std::to_string(k + 10);
    row.post_code = std::to_string(1000000 + i % 9000000);
  }
  row.close_date = close_date;
  row.close_cause = cause;
  row.successor = successor;
  row.english_name = "Sample " + std::to_string(i) + " Co., Ltd.";
  row.furigana = kKana[k];
  row.crlf = options.crlf;
  if (!options.expect.empty()) {
    expect += std::to_string(number) + "\t" + (merged || closed ? "closed" : "active") + "\t" + name + "\n";
  }
  return row.Csv();
}

int Run(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "row") return WriteGivenRows({args.begin() + 1, args.end()}, stdin, stdout);
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto value = [&] {
      if (i + 1 >= args.size()) std::exit((std::fprintf(stderr, "%s needs a value\n", arg.c_str()), 2));
      return args[++i];
    };
    if (arg == "--rows") options.rows = std::strtoull(value().c_str(), nullptr, 10);
    else if (arg == "--first") options.first = std::strtoull(value().c_str(), nullptr, 10);
    else if (arg == "--encoding") options.encoding = value() == "cp932" ? Encoding::kCp932 : Encoding::kUtf8;
    else if (arg == "--bom") options.bom = true;
    else if (arg == "--lf") options.crlf = false;
    else if (arg == "--date") options.date = value();
    else if (arg == "--expect") options.expect = value();
    else return std::fprintf(stderr, "unknown option %s\n", arg.c_str()), 2;
  }
  std::FILE* expect = !options.expect.empty() ? std::fopen(options.expect.c_str(), "wb") : nullptr;
  std::string out, expected, encoded;
  if (options.bom && options.encoding == Encoding::kUtf8) out += "\xEF\xBB\xBF";
  for (std::uint64_t i = options.first; i < options.first + options.rows; ++i) {
    const std::string row = Row(i, options, expected);
    if (options.encoding == Encoding::kCp932) {
      encoded.clear();
      if (!EncodeText(Encoding::kCp932, row, encoded)) return std::fprintf(stderr, "row %llu is not cp932\n", static_cast<unsigned long long>(i)), 1;
      out += encoded;
    } else {
      out += row;
    }
    if (out.size() > (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
    if (expect != nullptr && expected.size() > (1 << 20)) {
      std::fwrite(expected.data(), 1, expected.size(), expect);
      expected.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (expect != nullptr) {
    std::fwrite(expected.data(), 1, expected.size(), expect);
    std::fclose(expect);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over in UTF-16, and would write "\n" as
// "\r\n" on streams left in text mode.
int wmain(int argc, wchar_t** argv) {
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8FromWide(argv[i]));
  return Run(args);
}
#else
int main(int argc, char** argv) { return Run({argv + 1, argv + argc}); }
#endif
