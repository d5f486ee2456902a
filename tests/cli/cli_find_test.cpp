// find: the first candidate of each way of writing a name (every folding
// rule, either order of the legal form, readings, beginnings, words inside
// a name), namesakes told apart by address and closed ones ranked last,
// both registers, TSV and JSON, and a name index missing or damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_harness.h"
#include "invoice_rows.h"
#include "cli/cli_messages.h"
#include "engine/messages.h"
#include "nta_rows.h"
#include "text/encoding.h"
#include "register/register_folder.h"
#include "register/row_fields.h"
#include "test_temporary_path.h"

namespace {

namespace fs = std::filesystem;

// Builds small registers from CSV text, imports them through the command line into a temporary
// folder, and compares what find prints, warns and returns with expected text. The fixture gives
// each test an empty folder and a harness whose in-memory files serve as the command's input, so
// an import has to come before any search. Searches by argument check ranking, match labels,
// filters and refusals. Searches over a list take both the input and the expected answer from one
// table of rows, so the two cannot drift apart. The numbers below are shared by the imported rows
// and the expectations.
const std::uint64_t kSample = NumberOfBase(100000000001), kSampleAfter = NumberOfBase(100000000002),
                    kTakahashiMinato = NumberOfBase(100000000003), kTakahashiClosed = NumberOfBase(100000000004),
                    kTakahashiYokohama = NumberOfBase(100000000005), kMirai = NumberOfBase(100000000006),
                    kLogistics = NumberOfBase(100000000007), kTrading = NumberOfBase(100000000008),
                    kTradingCancelled = NumberOfBase(100000000009), kFuji = NumberOfBase(100000000010),
                    kFujiClosed = NumberOfBase(100000000011);

std::string N(std::uint64_t number) { return std::to_string(number); }

class CliFind : public ::testing::Test {
 protected:
  // Removing the folder here as well as in TearDown clears what an interrupted run left behind, so
  // the import starts from an empty register.
  void SetUp() override {
    folder_ = TestTemporaryPath("pelinor-cli-find").string();
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Imports the nine corporations that the expectations below rely on. It returns void because
  // ASSERT_EQ leaves the function with a plain return when it fails.
  void ImportCorporations() {
    struct Row {
      std::uint64_t number;
      const char* name;
      const char* furigana;
      const char* prefecture;
      const char* city;
      // Empty for a corporation in force, so those rows can leave it out.
      const char* close_date = "";
    };
    // The rows differ in just the respect a test needs. The two サンプル companies differ in the side
    // of the legal form, the Minato 髙橋 uses a variant of the 高 in the other two, and the two 富士商会
    // share name, reading and prefecture but not city or state. Another row with one of these
    // names can turn a "found" into "ambiguous" in the list tests.
    const Row rows[] = {
        {kSample, "株式会社サンプル", "サンプル", "東京都", "千代田区"},
        {kSampleAfter, "サンプル株式会社", "サンプル", "大阪府", "大阪市北区"},
        {kTakahashiMinato, "株式会社髙橋商店", "タカハシショウテン", "東京都", "港区"},
        {kTakahashiClosed, "株式会社高橋商店", "タカハシショウテン", "東京都", "新宿区", "2024-03-31"},
        {kTakahashiYokohama, "株式会社高橋商店", "タカハシショウテン", "神奈川県", "横浜市中区"},
        {kMirai, "有限会社みらい工業", "ミライコウギョウ", "北海道", "札幌市中央区"},
        {kLogistics, "株式会社東京サンプル物流", "トウキョウサンプルブツリュウ", "東京都", "江東区"},
        {kFuji, "株式会社富士商会", "フジショウカイ", "静岡県", "静岡市葵区"},
        {kFujiClosed, "株式会社富士商会", "フジショウカイ", "静岡県", "浜松市中区", "2020-06-30"},
    };
    std::string csv;
    for (const Row& row : rows) {
      NtaRowText text;
      text.number = N(row.number);
      text.name = row.name;
      text.furigana = row.furigana;
      text.prefecture = row.prefecture;
      text.city = row.city;
      text.close_date = row.close_date;
      // A closed row needs the process and close cause together with its date. Rows in force keep
      // the defaults of NtaRowText for both.
      if (*row.close_date) {
        text.process = "21";
        text.close_cause = "01";
      }
      csv += text.Csv();
    }
    // The key is the file name the command is given on the next line, so the two must be the same.
    cli_.files["13_tokyo_all_20261130.csv"] = csv;
    const CliRun run = cli_.Run({"register", "import", "--register-dir", folder_, "13_tokyo_all_20261130.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
  }

  // Adds two issuers with one name, one registered and one cancelled, to the same folder. Tests
  // that need both registers call it after ImportCorporations.
  void ImportInvoiceIssuers() {
    InvoiceRowText registered;
    registered.number = RegistrationNumberText(kTrading);
    registered.name = "株式会社サンプル商事";
    // Copied after the name is set, so the two are namesakes. The registered one keeps the default
    // address of InvoiceRowText, which the expected output shows as 東京都千代田区.
    InvoiceRowText cancelled = registered;
    cancelled.sequence = 2;
    cancelled.number = RegistrationNumberText(kTradingCancelled);
    cancelled.process = "04";
    cancelled.updated = "2024-02-01";
    cancelled.disposal = "2024-01-31";
    cancelled.address = "大阪府大阪市北区梅田２丁目";
    // The cancelled row is written first, so output with the registered one on top cannot come
    // from simply keeping the file's order.
    cli_.files["j_all_20261130_001.csv"] = cancelled.Csv() + registered.Csv();
    const CliRun run = cli_.Run({"register", "import", "--register-dir", folder_, "j_all_20261130_001.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
  }

  // Splits output at newlines and drops them. A final newline adds no empty entry: "a\nb\n" gives
  // two lines, and empty text gives none.
  std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // A line's fields.
  std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Each turn takes the text up to the next tab and restarts just past it. Empty fields are
    // kept, so "a\t\tb" gives "a", "" and "b", and what follows the last tab is added after the
    // loop. The result therefore has at least one field.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    return fields;
  }

  // Tests that change the language or files per case work on a copy of this, so that one case does
  // not affect the next.
  CliHarness cli_;
  std::string folder_;
};

TEST_F(CliFind, FirstCandidateOfEachWayOfWritingAName) {
  ImportCorporations();
  struct Case {
    // The name must come first and options after it, because the checks compare the first output
    // field with args.front().
    std::vector<std::string> args;
    std::uint64_t first;
    const char* match;
  };
  // Kana matters for the label: ミライ matches the start of the reading ミライコウギョウ, while みらい matches
  // the start of the name みらい工業 and is a prefix. A city may be given by its beginning, as 横浜市
  // finds 横浜市中区. "other-form" is expected where the legal form stands on the other side and the
  // filters leave no company written that way.
  const Case cases[] = {
      {{"株式会社サンプル"}, kSample, "exact"},
      {{"サンプル株式会社"}, kSampleAfter, "exact"},
      // The legal form written the other way: the one written so first.
      {{"ｻﾝﾌﾟﾙ(株)"}, kSampleAfter, "folded"},
      {{"（株）サンプル"}, kSample, "folded"},
      {{"㈱ サンプル"}, kSample, "folded"},
      {{"株式会社髙橋商店", "--city", "港区"}, kTakahashiMinato, "exact"},
      {{"高橋商店(株)", "--pref", "東京都", "--city", "港区"}, kTakahashiMinato, "other-form"},
      {{"髙橋商店", "--pref", "神奈川県"}, kTakahashiYokohama, "folded"},
      {{"髙橋商店", "--city", "横浜市"}, kTakahashiYokohama, "folded"},
      {{"みらいこうぎょう"}, kMirai, "reading"},
      {{"ﾐﾗｲｺｳｷﾞｮｳ"}, kMirai, "reading"},
      {{"ミライ"}, kMirai, "reading"},
      {{"みらい"}, kMirai, "prefix"},
      {{"東京サンプル"}, kLogistics, "prefix"},
      {{"サンプル物流"}, kLogistics, "contains"},
      {{"(株)サンプル物流"}, kLogistics, "contains"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"find", "--register-dir", folder_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = cli_.Run(args);
    EXPECT_EQ(run.status, 0) << c.args.front() << ": " << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // These two assertions guard the indexing that follows: front() needs a line, and fields[6]
    // needs all seven fields.
    ASSERT_FALSE(lines.empty()) << c.args.front();
    const std::vector<std::string> fields = Fields(lines.front());
    ASSERT_EQ(fields.size(), 7u) << lines.front();
    EXPECT_EQ(fields[0], c.args.front());
    // Only the top candidate is checked, as weaker matches may follow it.
    EXPECT_EQ(fields[1], N(c.first)) << c.args.front();
    EXPECT_EQ(fields[6], c.match) << c.args.front();
  }
}

TEST_F(CliFind, NamesakesInForceFirstAndClosedLast) {
  ImportCorporations();
  // The same name as written and as folded: those in force first, the one
  // written so before the one folded so, the closed one last.
  const CliRun run = cli_.Run({"find", "--register-dir", folder_, "株式会社高橋商店"});
  ASSERT_EQ(run.status, 0) << run.err;
  // State outranks the kind of match: the Minato company, merely folded, comes before the closed
  // one, whose name is exact. Comparing the whole output also fixes the order and the number of
  // lines.
  EXPECT_EQ(run.out,
            "株式会社高橋商店\t" + N(kTakahashiYokohama) + "\tcorporate\tactive\t株式会社高橋商店\t神奈川県横浜市中区\texact\n" +
                "株式会社高橋商店\t" + N(kTakahashiMinato) + "\tcorporate\tactive\t株式会社髙橋商店\t東京都港区\tfolded\n" +
                "株式会社高橋商店\t" + N(kTakahashiClosed) + "\tcorporate\tclosed\t株式会社高橋商店\t東京都新宿区\texact\n");
  // Only the prefecture and city asked.
  const CliRun tokyo = cli_.Run({"find", "--register-dir", folder_, "--pref", "東京都", "--city", "新宿区", "高橋商店"});
  // The name lacks its legal form, so the match is folded although the characters are the same.
  // The closed company is still listed when it is the only one left by the filters.
  EXPECT_EQ(tokyo.out, "高橋商店\t" + N(kTakahashiClosed) + "\tcorporate\tclosed\t株式会社高橋商店\t東京都新宿区\tfolded\n");
}

TEST_F(CliFind, WholeLinesInTsvAndJsonAndTheLimit) {
  ImportCorporations();
  // One name has candidates and the other has none. The limit of 1 leaves out サンプル株式会社, and status
  // 0 shows that one name with a candidate is enough.
  const CliRun run = cli_.Run({"find", "--register-dir", folder_, "--limit", "1", "(株)サンプル", "存在しない商会"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "(株)サンプル\t" + N(kSample) + "\tcorporate\tactive\t株式会社サンプル\t東京都千代田区\tfolded\n");
  // Written without its legal form, the name is either company's.
  const CliRun either = cli_.Run({"find", "--register-dir", folder_, "--limit", "2", "サンプル"});
  EXPECT_EQ(either.out, "サンプル\t" + N(kSampleAfter) + "\tcorporate\tactive\tサンプル株式会社\t大阪府大阪市北区\tfolded\n" +
                            "サンプル\t" + N(kSample) + "\tcorporate\tactive\t株式会社サンプル\t東京都千代田区\tfolded\n");
  // Belongs to the first run above: the name without a candidate is reported on standard error and
  // adds no line to the output.
  EXPECT_EQ(run.err, ProblemLine(Format(EnglishMessages().find_no_candidate, {"存在しない商会"})));
  const CliRun json = cli_.Run({"find", "--register-dir", folder_, "--json", "--limit", "1", "株式会社サンプル"});
  EXPECT_EQ(json.status, 0);
  // JSON gives one object per line and keeps prefecture and city apart, where TSV joins them into
  // one field.
  EXPECT_EQ(json.out, R"({"name":"株式会社サンプル","number":")" + N(kSample) +
                          R"(","register":"corporate","status":"active","registeredName":"株式会社サンプル","prefecture":"東京都","city":"千代田区","match":"exact"})"
                          "\n");
  // With no candidate for any name the status is 1, unlike the mixed run above.
  const CliRun none = cli_.Run({"find", "--register-dir", folder_, "存在しない商会"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  // The limit must be a positive whole number. "-1" is read as the value of --limit, since the
  // message quotes it, and not as another option.
  for (const char* limit : {"0", "x", "-1"}) {
    const CliRun bad = cli_.Run({"find", "--register-dir", folder_, "--limit", limit, "サンプル"});
    EXPECT_EQ(bad.status, 2) << limit;
    EXPECT_NE(bad.err.find(Format(EnglishCliMessages().bad_limit, {limit})), std::string::npos) << bad.err;
  }
}

// A name, prefecture or city that is not UTF-8 is a bad argument: said on
// standard error as a person can read it, nothing searched or written.
TEST_F(CliFind, TextThatIsNotUtf8IsRefusedAndNeverWrittenOut) {
  ImportCorporations();
  // Here what is the argument blamed and shown is its text as printed. A sequence cut short
  // becomes a single U+FFFD, so \xE3\x82 gives one mark and not two. In "\xC3(" the bracket is no
  // continuation byte, so it survives after the mark.
  const struct {
    std::vector<std::string> args;
    const char* what;
    const char* shown;
  } cases[] = {
      {{"株式会社サンプル\xFF"}, "NAME", "株式会社サンプル\uFFFD"},
      {{"--json", "株式会社\xFFサンプル"}, "NAME", "株式会社\uFFFDサンプル"},
      // A valid name before it: nothing of it is written either.
      {{"株式会社サンプル", "サンプル\xE3\x82"}, "NAME", "サンプル\uFFFD"},
      {{"--pref", "東京\xE9\x83", "サンプル"}, "--pref", "東京\uFFFD"},
      {{"--city", "\xC3(", "サンプル"}, "--city", "\uFFFD("},
  };
  for (const auto& c : cases) {
    for (const bool japanese : {false, true}) {
      std::vector<std::string> args = {"find", "--register-dir", folder_};
      args.insert(args.end(), c.args.begin(), c.args.end());
      // A fresh copy, so the language chosen for this turn stays out of the next.
      CliHarness cli = cli_;
      cli.japanese = japanese;
      const CliRun run = cli.Run(args);
      SCOPED_TRACE(c.shown + std::string(japanese ? " (Japanese)" : ""));
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      const CliMessages& cm = japanese ? JapaneseCliMessages() : EnglishCliMessages();
      // Comparing all of standard error shows that one problem line and the usage hint are printed
      // and nothing else.
      EXPECT_EQ(run.err, ProblemLine(Format(cm.not_utf8, {c.what, c.shown})) + std::string(cm.usage_hint) + "\n");
      EXPECT_TRUE(IsValidText(Encoding::kUtf8, run.err)) << run.err;
    }
  }
}

TEST_F(CliFind, BothRegistersOrTheOneChosen) {
  ImportCorporations();
  ImportInvoiceIssuers();
  const std::string registered = "株式会社サンプル商事\t" + RegistrationNumberText(kTrading) +
                                 "\tinvoice\tregistered\t株式会社サンプル商事\t東京都千代田区\texact\n";
  const std::string cancelled = "株式会社サンプル商事\t" + RegistrationNumberText(kTradingCancelled) +
                                "\tinvoice\tcancelled\t株式会社サンプル商事\t大阪府大阪市北区\texact\n";
  // Without a register option both are searched. No corporation has this name, so both lines come
  // from the invoice register, the registered issuer first.
  const CliRun both = cli_.Run({"find", "--register-dir", folder_, "株式会社サンプル商事"});
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, registered + cancelled);
  const CliRun invoices = cli_.Run({"find", "--register-dir", folder_, "--invoice", "サンプル"});
  for (const std::string& line : Lines(invoices.out)) EXPECT_EQ(Fields(line)[2], "invoice") << line;
  // The loop above would pass on empty output, so the count makes sure both issuers were listed.
  // The corporations named サンプル must not appear.
  EXPECT_EQ(Lines(invoices.out).size(), 2u) << invoices.out;
  // The name exists only among the issuers, so limiting the search to corporations finds nothing
  // and gives status 1.
  const CliRun corporations = cli_.Run({"find", "--register-dir", folder_, "--corporate", "株式会社サンプル商事"});
  EXPECT_EQ(corporations.status, 1);
  EXPECT_EQ(corporations.out, "");
}

TEST_F(CliFind, RegisterInfoStatesTheNameIndexsSizeAgainstTheRegisters) {
  ImportCorporations();
  const CliRun info = cli_.Run({"register", "info", "--register-dir", folder_});
  ASSERT_EQ(info.status, 0) << info.err;
  const fs::path names = fs::path(folder_) / "names.1.idx";
  // Both sizes are read from disk after the import, so the expected text follows the files and not
  // fixed figures.
  const std::uint64_t names_size = fs::file_size(names), register_size = fs::file_size(IndexFilePath(folder_, 1));
  char megabytes[32];
  std::snprintf(megabytes, sizeof megabytes, "%.1f", static_cast<double>(names_size) / 1e6);
  // Multiplying before dividing keeps the integer percentage from falling to 0 when the name index
  // is the smaller file. It is rounded down: 250 bytes against 400 give 62.
  EXPECT_NE(info.out.find(Format(EnglishMessages().name_index_written,
                                 {megabytes, std::to_string(names_size * 100 / register_size), names.string()})),
            std::string::npos)
      << info.out;
}

TEST_F(CliFind, ANameIndexMissingOrDamagedIsRefused) {
  ImportCorporations();
  const std::string names = (fs::path(folder_) / "names.1.idx").string();
  {
    // Opening for both reading and writing keeps the contents, where writing alone would truncate
    // the file. The enclosing block closes the stream, so the byte is on disk before the command
    // runs.
    std::fstream file(names, std::ios::in | std::ios::out | std::ios::binary);
    // One byte inside the index is overwritten and the length stays as it was, so the damage has
    // to be noticed from the contents.
    file.seekp(200);
    file.put('\x7f');
  }
  const Messages& m = EnglishMessages();
  const CliRun damaged = cli_.Run({"find", "--register-dir", folder_, "株式会社サンプル"});
  EXPECT_EQ(damaged.status, 2);
  EXPECT_EQ(damaged.out, "");
  EXPECT_EQ(damaged.err, ProblemLine(Format(m.name_index_refused, {names, m.index_damaged, " --register-dir " + folder_})));
  fs::remove(names);
  // The same harness goes on in Japanese, so the second refusal is checked in the other language.
  // The fixture is rebuilt for each test, so the setting ends here.
  cli_.japanese = true;
  const Messages& ja = JapaneseMessages();
  const CliRun missing = cli_.Run({"find", "--register-dir", folder_, "株式会社サンプル"});
  EXPECT_EQ(missing.status, 2);
  // The message for a missing name index gives the path of the register's index, where the one for
  // damage gives the path of the name index itself.
  EXPECT_EQ(missing.err, ProblemLine(Format(ja.name_index_missing,
                                            {IndexFilePath(folder_, 1), " --register-dir " + folder_})));
}

// A supplier list: each record as it came, the number found and how.
struct ListRow {
  std::string cells;  // name, address, number, joined by the list's separator
  // The answer expected in the added column, empty when no single company is settled on. The
  // number already in the list is part of cells.
  std::string number;
  const char* match;
};

// Gives each record with its expected answer, for either separator. The cells hold no separator,
// quote or line break, so they can be joined without quoting.
std::vector<ListRow> SupplierRows(char separator) {
  const auto row = [&](std::string name, std::string address, std::string filled, std::string number, const char* match) {
    return ListRow{name + separator + address + separator + filled, std::move(number), match};
  };
  return {
      row("(株)サンプル", "東京都千代田区丸の内１", "", N(kSample), "found"),
      // Namesakes told apart by the address, or left ambiguous without it.
      row("サンプル", "大阪府大阪市北区梅田１", "", N(kSampleAfter), "found"),
      row("サンプル", "", "", "", "ambiguous"),
      row("株式会社高橋商店", "神奈川県横浜市中区山下町１", "", N(kTakahashiYokohama), "found"),
      row("株式会社高橋商店", "", "", "", "ambiguous"),
      row("高橋商店", "東京都新宿区西新宿１", "", N(kTakahashiClosed), "found"),
      // An active corporation beside a closed namesake.
      row("株式会社富士商会", "", "", N(kFuji), "found"),
      // The legal form on the other side: another company's name.
      row("富士商会(株)", "", "", "", "not-found"),
      // Another legal form is another company: never found.
      row("株式会社みらい工業", "", "", "", "not-found"),
      row("みらいこうぎょう", "", "", N(kMirai), "found"),
      row("存在しない商会", "", "", "", "not-found"),
      row("株式会社東京サンプル物流", "", "1234567890123", "", "filled"),
  };
}

// Writes the list as input, or with the two answer columns when answered is true. The original
// cells are the same in both, which is what lets the output be compared byte for byte.
std::string ListText(const std::vector<ListRow>& rows, char separator, bool answered) {
  std::string text = std::string("取引先") + separator + "住所" + separator + "法人番号";
  // The separator is made a string first, because adding a char to a literal would move the
  // pointer instead of joining text.
  if (answered) text += std::string(1, separator) + "number" + separator + "match";
  text += "\r\n";
  for (const ListRow& row : rows) {
    text += row.cells;
    if (answered) text += std::string(1, separator) + row.number + separator + row.match;
    text += "\r\n";
  }
  return text;
}

// The text in an encoding, with its BOM where asked.
std::string Encoded(Encoding encoding, const std::string& utf8, bool bom) {
  std::string bytes = bom ? std::string(BomOf(encoding)) : std::string();
  // EXPECT_TRUE and not ASSERT_TRUE, since an assertion cannot return from a function that has a
  // value to give back.
  EXPECT_TRUE(EncodeText(encoding, utf8, bytes));
  return bytes;
}

TEST_F(CliFind, AListAnsweredInEveryEncodingByteForByte) {
  ImportCorporations();
  const std::vector<ListRow> rows = SupplierRows(',');
  const struct {
    Encoding encoding;
    bool bom;
  } encodings[] = {{Encoding::kUtf8, false}, {Encoding::kUtf8, true}, {Encoding::kUtf16Le, true},
                   {Encoding::kUtf16Be, true}, {Encoding::kCp932, false}};
  for (const auto& [encoding, bom] : encodings) {
    SCOPED_TRACE(std::string(NameOf(encoding)) + (bom ? " with BOM" : ""));
    CliHarness cli = cli_;
    cli.files["suppliers.csv"] = Encoded(encoding, ListText(rows, ',', false), bom);
    // No encoding is passed, so the command has to work it out from the bytes. Columns are named
    // by their header text, which must be decoded first.
    const CliRun run = RunAtEveryReadSize(cli, {"find", "--register-dir", folder_, "--csv", "取引先", "--address-column",
                                                "住所", "--number-column", "法人番号", "suppliers.csv"});
    EXPECT_EQ(run.status, 1);  // some not found
    // The answer comes back in the list's own encoding, with a BOM exactly where the input had
    // one.
    EXPECT_EQ(run.out, Encoded(encoding, ListText(rows, ',', true), bom));
    const Messages& m = EnglishMessages();
    EXPECT_NE(run.err.find(Format(m.find_ambiguous, {"suppliers.csv", "4", "サンプル", ""})), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(N(kSample) + " (株式会社サンプル, 東京都千代田区, active)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(Format(m.find_none_the_same, {"suppliers.csv", "10", "株式会社みらい工業", ""})),
              std::string::npos) << run.err;
    // Of 12 rows, six are found and one was already filled, which makes 7. Two are ambiguous and
    // three not found.
    EXPECT_NE(run.err.find(Format(m.find_summary, {"12", "7", "2", "3"})), std::string::npos) << run.err;
  }
}

// A list's name with bytes invalid in the list's encoding is passed on as
// it came, not-found, and said as such rather than looked up as a guess.
TEST_F(CliFind, AListsNameWithBadBytesIsSaidAndNotLookedUp) {
  ImportCorporations();
  const struct {
    Encoding encoding;
    std::string bad;  // bytes invalid in it, after the name
  } cases[] = {{Encoding::kUtf8, "\xFF"}, {Encoding::kUtf8, "\xE3\x82"}, {Encoding::kCp932, "\xFD"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(NameOf(c.encoding));
    // The bad bytes follow a name that would be found by itself, so a command that dropped them
    // and searched the rest would give a number here.
    const std::string bad_row = Encoded(c.encoding, "株式会社サンプル", false) + c.bad;
    // A good row follows the bad one, to show that the line break after a cut sequence is kept and
    // the next row is still answered.
    const std::string list = Encoded(c.encoding, "取引先\r\n", false) + bad_row + "\r\n" +
                             Encoded(c.encoding, "株式会社サンプル\r\n", false);
    CliHarness cli = cli_;
    cli.files["suppliers.csv"] = list;
    // The encoding is stated, so the bad bytes cannot lead to a different one being chosen.
    const CliRun run = cli.Run({"find", "--register-dir", folder_, "--encoding", std::string(NameOf(c.encoding)), "--csv",
                                "1", "suppliers.csv"});
    EXPECT_EQ(run.status, 1);
    // The bad row is compared as raw bytes, followed by an empty number and not-found.
    EXPECT_EQ(run.out, Encoded(c.encoding, "取引先,number,match\r\n", false) + bad_row +
                           Encoded(c.encoding, ",,not-found\r\n株式会社サンプル," + N(kSample) + ",found\r\n", false));
    const Messages& m = EnglishMessages();
    EXPECT_NE(run.err.find(ProblemLine(Format(m.find_name_bad_bytes, {"suppliers.csv", "2", NameOf(c.encoding),
                                                                      "株式会社サンプル\uFFFD"}))),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find(m.find_no_candidate.substr(4)), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(Format(m.find_summary, {"2", "1", "0", "1"})), std::string::npos) << run.err;
    EXPECT_TRUE(IsValidText(Encoding::kUtf8, run.err)) << run.err;
  }
}

TEST_F(CliFind, ATsvListAndRowsFilledLookedUpAgainWithRefill) {
  ImportCorporations();
  std::vector<ListRow> rows = SupplierRows('\t');
  cli_.files["suppliers.tsv"] = ListText(rows, '\t', false);
  const CliRun run = cli_.Run({"find", "--register-dir", folder_, "--tsv", "1", "--address-column", "2",
                               "--number-column", "3", "suppliers.tsv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, ListText(rows, '\t', true));
  // Only the expectation changes, as the stored file was made earlier. With --refill the filled
  // row is looked up too, and its old number stays in its own cell while the one found goes into
  // the added column.
  rows.back().number = N(kLogistics);
  rows.back().match = "found";
  const CliRun refilled = cli_.Run({"find", "--register-dir", folder_, "--tsv", "1", "--address-column", "2",
                                    "--number-column", "3", "--refill", "suppliers.tsv"});
  EXPECT_EQ(refilled.out, ListText(rows, '\t', true));

  // Every name found: status 0.
  cli_.files["found.csv"] = "取引先\n株式会社サンプル\nみらいこうぎょう\n";
  const CliRun all = cli_.Run({"find", "--register-dir", folder_, "--csv", "取引先", "found.csv"});
  EXPECT_EQ(all.status, 0) << all.err;
  // This list ends its lines with a bare newline, and so does the answer, where the lists above
  // keep their CR LF.
  EXPECT_EQ(all.out, "取引先,number,match\n株式会社サンプル," + N(kSample) + ",found\nみらいこうぎょう," + N(kMirai) + ",found\n");
}

TEST_F(CliFind, AListOfRegistrationNumbersWithInvoice) {
  ImportCorporations();
  ImportInvoiceIssuers();
  cli_.files["suppliers.csv"] = "取引先\r\n(株)サンプル商事\r\n";
  const CliRun run = cli_.Run({"find", "--register-dir", folder_, "--invoice", "--csv", "1", "suppliers.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The registered one beside the cancelled namesake.
  EXPECT_EQ(run.out, "取引先,registration_number,match\r\n(株)サンプル商事," + RegistrationNumberText(kTrading) + ",found\r\n");
}

TEST_F(CliFind, ListOptionsOutsideAList) {
  ImportCorporations();
  // Both options describe columns of a list, so with a plain name they are refused, and the
  // message names the option.
  for (const char* option : {"--address-column", "--number-column"}) {
    const CliRun run = cli_.Run({"find", "--register-dir", folder_, option, "2", "サンプル"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(Format(EnglishCliMessages().find_list_needs, {option})), std::string::npos) << run.err;
  }
  // The reverse case: --pref filters a search by argument and is refused with a list.
  const CliRun pref = cli_.Run({"find", "--register-dir", folder_, "--csv", "1", "--pref", "東京都", "list.csv"});
  EXPECT_EQ(pref.status, 2);
}

}  // namespace
