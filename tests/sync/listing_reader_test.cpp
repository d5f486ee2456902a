// The listing readers on pages of each shape: the shapes the sites are
// known in, each uncertain point either way, and each change of shape
// named by the part that no longer reads.
#include <gtest/gtest.h>

#include "sync/corporate_listing.h"
#include "sync/invoice_listing.h"

namespace {

// A corporate page: the form, and a section per format. `sections` holds
// what goes after each h2 (sjis, unicode, xml).
std::string CorporatePage(const std::string& unicode_section, const std::string& form_extra = "",
                          const std::string& token_input =
                              "<input type=\"hidden\" name=\"jp.go.nta.houjin_bangou.framework.web.common."
                              "CNSFWTokenProcessor.request.token\" value=\"4b1e-77\">") {
  // The hidden fields go out in the order token, event, `form_extra`, selDlFileNo, and the tests
  // index the sent fields by that order. The Shift-JIS section before and the XML section after
  // each carry an 全国 row and a date of their own, with the numbers 28340 and 28342, so a reader
  // that strays into a neighbouring section gives itself away by the number it returns.
  return "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>法人番号公表サイト</title></head><body>"
         "<form id=\"appForm\" method=\"post\" action=\"/download/zenken/index.html\">" +
         token_input + "<input type=\"hidden\" name=\"event\" value=\"download\">" + form_extra +
         "<input type=\"hidden\" name=\"selDlFileNo\" value=\"\"></form>"
         "<h2 class=\"title\" id=\"csv-sjis\">CSV形式・Shift-JIS</h2><p>令和8年10月30日更新</p>"
         "<dl><dt class=\"mb05\">全国</dt><dd><a href=\"#\" onclick=\"return doDownload(28340);\">zip 239MB</a></dd></dl>"
         "<h2 class=\"title\" id=\"csv-unicode\">CSV形式・Unicode</h2>" +
         unicode_section +
         "<h2 class=\"title\" id=\"xml-unicode\">XML形式・Unicode</h2><p>令和8年10月30日更新</p>"
         "<dl><dt class=\"mb05\">全国</dt><dd><a href=\"#\" onclick=\"return doDownload(28342);\">zip 364MB</a></dd></dl>"
         "</body></html>";
}

// The 全国 number, 28341, lies between those of the neighbouring sections. 東京都 has two links in a
// single row, which must stay together as parts of one region. Tests below search for exact pieces
// of this text to replace them, so a change of spacing or attributes here makes those searches
// fail.
const std::string kFullSection =
    "<p class=\"txtRight\">令和8年10月30日更新</p><div class=\"inBox21\">"
    "<dl><dt class=\"mb05\">全国</dt><dd><a href=\"#\" onclick=\"return doDownload(28341);\">zip 256MB</a></dd></dl>"
    "<dl><dt class=\"mb05\">北海道</dt><dd><a href=\"#\" onclick=\"return doDownload(28344);\">zip 11MB</a></dd></dl>"
    "<dl><dt class=\"mb05\">東京都</dt><dd><a href=\"#\" onclick=\"return doDownload(28401);\">分割1 zip 40MB</a> "
    "<a href=\"#\" onclick=\"return doDownload(28402);\">分割2 zip 38MB</a></dd></dl>"
    "<dl><dt class=\"mb05\">国外</dt><dd><a href=\"#\" onclick=\"return doDownload(28490);\">zip 180KB</a></dd></dl></div>";

// The first row has headings and no link, and must not count as a day. The last date writes year
// one of the era as 元年 in place of a digit, and its size has a decimal point.
const std::string kDifferenceSection =
    "<div class=\"tbl03\"><table><tr><th scope=\"col\">更新年月日</th><th>ファイル</th></tr>"
    "<tr class=\"type2_corpHistory1\"><th>令和8年10月30日</th><td><a href=\"#\" onclick=\"return doDownload(28339);\">zip 180KB</a></td></tr>"
    "<tr class=\"type2_corpHistory2\"><th>令和8年10月29日</th><td><a href=\"#\" onclick=\"return doDownload(28336);\">zip 175KB</a></td></tr>"
    "<tr class=\"type2_corpHistory3\"><th>令和元年5月7日</th><td><a href=\"#\" onclick=\"return doDownload(8001);\">zip 1.5MB</a></td></tr>"
    "</table></div>";

// Keeps the order of the files, so one comparison with a list checks order, count and duplicates
// together.
std::vector<std::string> Numbers(const std::vector<ListedFile>& files) {
  std::vector<std::string> numbers;
  for (const ListedFile& file : files) numbers.push_back(file.number);
  return numbers;
}

TEST(CorporateListing, ReadsTheFullEditionsPage) {
  ListingProblem problem;
  const CorporateFullPage page = ReadCorporateFullPage(CorporatePage(kFullSection), problem);
  // A problem converts to true once a part is named. The test stops here in that case, since the
  // lines below index into lists that may then be empty.
  ASSERT_FALSE(problem) << static_cast<int>(problem.part);
  // 令和8年 is 2018 + 8 = 2026, and the date is held as the number YYYYMMDD.
  EXPECT_EQ(page.edition.date, 20261030u);
  EXPECT_EQ(Numbers(page.edition.files), std::vector<std::string>{"28341"});  // Unicode's, not Shift-JIS's 28340
  EXPECT_EQ(page.edition.files[0].size_text, "256MB");
  // Sizes are read in binary units: 256 × 1,048,576 = 268,435,456 bytes.
  EXPECT_EQ(page.edition.files[0].approximate_bytes, 256ull << 20);
  // The four regions include 全国 itself as the first, which puts 東京都 at index 2.
  ASSERT_EQ(page.regions.size(), 4u);
  EXPECT_EQ(page.regions[2].label, "東京都");
  EXPECT_EQ(Numbers(page.regions[2].files), (std::vector<std::string>{"28401", "28402"}));  // both parts
  EXPECT_EQ(page.form.action, "/download/zenken/index.html");
  EXPECT_TRUE(page.form.post);
  // FieldsFor puts the number into selDlFileNo, which is empty on the page, and returns the other
  // hidden fields with the values they came with.
  const FormFields sent = page.form.FieldsFor("28341");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].second, "4b1e-77");
  EXPECT_EQ(sent[1], (std::pair<std::string, std::string>{"event", "download"}));
  EXPECT_EQ(sent[2], (std::pair<std::string, std::string>{"selDlFileNo", "28341"}));
}

TEST(CorporateListing, ReadsTheDifferencesPage) {
  ListingProblem problem;
  const CorporateDifferencePage page = ReadCorporateDifferencePage(CorporatePage(kDifferenceSection), problem);
  ASSERT_FALSE(problem) << static_cast<int>(problem.part);
  ASSERT_EQ(page.days.size(), 3u);
  EXPECT_EQ(page.days[0].date, 20261030u);
  EXPECT_EQ(Numbers(page.days[0].files), std::vector<std::string>{"28339"});
  // Year one of the era is 2018 + 1 = 2019, so the reader has to take 元 as 1.
  EXPECT_EQ(page.days[2].date, 20190507u);  // 元年
  // 1.5 × 1,048,576 is exactly 1,572,864, so the cast loses nothing.
  EXPECT_EQ(page.days[2].files[0].approximate_bytes, static_cast<std::uint64_t>(1.5 * 1024 * 1024));
}

// Shapes the pages may take that are read all the same.
TEST(CorporateListing, ToleratesWhatIsUncertain) {
  // Changes the first occurrence, in a copy. If the text searched for has gone from the sample the
  // expectation fails; without it a case would run on an unchanged page and prove nothing.
  const auto replace = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::string full_section;
    std::string token_input;
  };
  // The same field as CorporatePage's default, spelled out because the loop below passes a token
  // for each case.
  const std::string usual_token =
      "<input type=\"hidden\" name=\"jp.go.nta.houjin_bangou.framework.web.common.CNSFWTokenProcessor.request.token\" value=\"4b1e-77\">";
  // In the date case the Shift-JIS and XML sections still show 令和8年10月30日. The end-tags case drops
  // `</dt>` and `</dd>` from the 全国 row and `</dd>` from the 北海道 row, so the next tag has to close
  // them. The last case moves the call from onclick to href and puts the number in quotes.
  const Case cases[] = {
      {"attributes the other way round, single quotes",
       kFullSection,
       "<INPUT value='4b1e-77' name='jp.go.nta.houjin_bangou.framework.web.common.CNSFWTokenProcessor.request.token' type='HIDDEN' />"},
      {"a token field of another name", kFullSection, "<input type=hidden name=\"org.example.Token\" value=\"x\">"},
      {"a national file in parts",
       replace(kFullSection, "zip 256MB</a>",
               "分割1 zip 128MB</a><a href=\"#\" onclick=\"return doDownload(28343);\">分割2 zip 128MB</a>"),
       usual_token},
      {"the date outside the section only",
       replace(kFullSection, "<p class=\"txtRight\">令和8年10月30日更新</p>", ""), usual_token},
      {"end tags left out",
       replace(replace(kFullSection, "</dt><dd><a href=\"#\" onclick=\"return doDownload(28341);\">zip 256MB</a></dd>",
                       "<dd><a href=\"#\" onclick=\"return doDownload(28341);\">zip 256MB</a>"),
               "</a></dd></dl><dl><dt class=\"mb05\">東京都", "</a></dl><dl><dt class=\"mb05\">東京都"),
       usual_token},
      {"the link in href", replace(kFullSection, "href=\"#\" onclick=\"return doDownload(28341);\"",
                                   "href=\"javascript:doDownload('28341')\""),
       usual_token},
  };
  for (const Case& c : cases) {
    ListingProblem problem;
    const CorporateFullPage page = ReadCorporateFullPage(CorporatePage(c.full_section, "", c.token_input), problem);
    EXPECT_FALSE(problem) << c.what << ": part " << static_cast<int>(problem.part) << " " << problem.detail;
    // This holds for the section without a date too: the reader then takes the date the rest of
    // the page agrees on.
    EXPECT_EQ(page.edition.date, 20261030u) << c.what;
    // Guards the index on the next line. A failure ends the whole test, so the later cases are not
    // tried.
    ASSERT_FALSE(page.edition.files.empty()) << c.what;
    // In the case with two parts the page gives 28341 before 28343, so the first file is still the
    // one looked for.
    EXPECT_EQ(page.edition.files[0].number, "28341") << c.what;
  }
  // Extra hidden fields go back as they came.
  ListingProblem problem;
  const CorporateFullPage page =
      ReadCorporateFullPage(CorporatePage(kFullSection, "<input type=\"hidden\" name=\"lang\" value=\"ja\">"), problem);
  ASSERT_FALSE(problem);
  // Token, event, lang and selDlFileNo: the usual three and the extra one.
  EXPECT_EQ(page.form.FieldsFor("1").size(), 4u);
}

// A page whose shape changed: the part that does not read is named.
TEST(CorporateListing, NamesThePartThatDoesNotRead) {
  // Works on the whole page, so a first match may lie in the Shift-JIS section. The cases that
  // mean the Unicode section therefore include its id, 28341 or the `<div` after its date in the
  // text they search for.
  const auto replaced = [](const std::string& from, const std::string& to) {
    std::string page = CorporatePage(kFullSection);
    const std::size_t at = page.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? page : page.replace(at, from.size(), to);
  };
  // Without a form, the words decide: a maintenance notice gives kMaintenance, other text kForm. A
  // form that lacks selDlFileNo counts as no form, and an empty token as no token. In the last two
  // cases the call has a second argument or a letter before the digits, and the number is refused
  // instead of being picked out.
  const struct {
    std::string page;
    ListingPart part;
  } cases[] = {
      {"<html><body><p>ただいまメンテナンス中です</p></body></html>", ListingPart::kMaintenance},
      {"<html><body><p>Not Found</p></body></html>", ListingPart::kForm},
      {replaced("name=\"selDlFileNo\"", "name=\"fileNo\""), ListingPart::kForm},
      {replaced("value=\"4b1e-77\"", "value=\"\""), ListingPart::kToken},
      {replaced("id=\"csv-unicode\"", "id=\"csvUnicode\""), ListingPart::kSection},
      {replaced("令和8年10月30日更新</p><div", "</p><div"), ListingPart::kNone},  // the other sections still say it
      {replaced("<dt class=\"mb05\">全国</dt><dd><a href=\"#\" onclick=\"return doDownload(28341);\">",
                "<dt class=\"mb05\">全国(準備中)</dt><dd><a href=\"#\" onclick=\"return doDownload(28341);\">"),
       ListingPart::kNationalRow},
      {replaced("doDownload(28341)", "doDownload('28341','x')"), ListingPart::kFileNumber},
      {replaced("doDownload(28341)", "doDownload(N28341)"), ListingPart::kFileNumber},
  };
  for (const auto& c : cases) {
    ListingProblem problem;
    // The page returned is dropped, as the part named is what counts here; kNone stands for a page
    // that read.
    ReadCorporateFullPage(c.page, problem);
    EXPECT_EQ(problem.part, c.part) << c.page.substr(0, 300);
  }
  // Two different dates before 「更新」 in the page, none in the section.
  std::string two_dates = replaced("<p class=\"txtRight\">令和8年10月30日更新</p>", "");
  // Searching from the end finds the XML section's date, so the page now says 30 October in one
  // section and 30 September in the other. The length to replace is in bytes, not characters,
  // which is why it is taken from the text itself.
  two_dates.replace(two_dates.rfind("令和8年10月30日更新"), std::string("令和8年10月30日更新").size(),
                    "令和8年9月30日更新");
  ListingProblem problem;
  ReadCorporateFullPage(two_dates, problem);
  // With the section silent, the reader accepts a date the other sections share but does not
  // choose between two.
  EXPECT_EQ(problem.part, ListingPart::kUpdateDate);

  // A table with no links holds no days, which is a problem of the table. A row with a link needs
  // a full date: 10月30日 lacks the year, and the third sample has no heading cell. One date in two
  // rows is refused, whereas two links within one row are two files of that day.
  const struct {
    std::string section;
    ListingPart part;
  } days[] = {
      {"<table><tr><th>日付</th><th>ファイル</th></tr></table>", ListingPart::kDifferenceTable},
      {"<table><tr><th>10月30日</th><td><a onclick=\"return doDownload(1);\">zip</a></td></tr></table>",
       ListingPart::kDifferenceDate},
      {"<table><tr><td><a onclick=\"return doDownload(1);\">zip</a></td></tr></table>", ListingPart::kDifferenceDate},
      {"<table><tr><th>令和8年10月30日</th><td><a onclick=\"return doDownload(1);\">a</a></td></tr>"
       "<tr><th>令和8年10月30日</th><td><a onclick=\"return doDownload(2);\">b</a></td></tr></table>",
       ListingPart::kDifferenceTable},
      {"<table><tr><th>令和8年10月30日</th><td><a onclick=\"return doDownload(1);\">a</a>"
       "<a onclick=\"return doDownload(2);\">b</a></td></tr></table>",
       ListingPart::kNone},
  };
  for (const auto& c : days) {
    ListingProblem found;
    // The Shift-JIS and XML links still stand around the section and must not be taken for days;
    // the first sample would otherwise not be found empty.
    const CorporateDifferencePage page = ReadCorporateDifferencePage(CorporatePage(c.section), found);
    EXPECT_EQ(found.part, c.part) << c.section;
    if (c.part == ListingPart::kNone) {
      EXPECT_EQ(page.days.at(0).files.size(), 2u);  // every link of a day
    }
  }
}

// The XML table has a 法人 row of its own, number 5090 with format code 11. It stays on the page
// when the CSV table is empty or has another id, so a reader that fell back on it would be caught.
std::string InvoiceFullHtml(const std::string& csv_rows, const std::string& table_id = "DLtableCsv") {
  return "<html><head><meta charset=\"utf-8\"></head><body><p>令和8年9月1日更新</p>"
         "<h3 id=\"csv-filtyp\">CSV</h3><table id=\"" + table_id + "\">" + csv_rows +
         "</table><table id=\"DLtableXml\"><tr><th>法人</th><td>"
         "<a href=\"#\" onclick=\"return doDownload('5090','2','11');\">分割1</a></td></tr></table></body></html>";
}

// Each call gives the file number, the person kind and the format code, in that order. The kinds
// come as 2, 3, 1 and the first numbers as 5075, 5071, 5080, so a reader that sorted them would
// fail. Cutting the text before 個人 takes away kind 1.
const std::string kInvoiceRows =
    "<tr><th>法人</th><td><a href=\"#\" onclick=\"return doDownload('5075','2','01');\">分割1 zip 21MB</a>"
    "<a href=\"#\" onclick=\"return doDownload('5071','2','01');\">分割2</a>"
    "<a href=\"#\" onclick=\"return doDownload('5080','2','01');\">分割3</a></td></tr>"
    "<tr><th>人格のない社団等</th><td><a href=\"#\" onclick=\"return doDownload('5076','3','01');\">zip 1MB</a></td></tr>"
    "<tr><th>個人</th><td><a href=\"#\" onclick=\"return doDownload('5078','1','01');\">zip 30MB</a></td></tr>";

TEST(InvoiceListing, ReadsTheFullEditionsPage) {
  ListingProblem problem;
  const InvoiceFullPage page = ReadInvoiceFullPage(InvoiceFullHtml(kInvoiceRows), problem);
  ASSERT_FALSE(problem) << static_cast<int>(problem.part);
  // The order is the page's, and the XML table's 5090 is absent.
  EXPECT_EQ(Numbers(page.edition.files), (std::vector<std::string>{"5075", "5071", "5080", "5076", "5078"}));
  EXPECT_EQ(page.edition.files[0].person_kind, "2");
  EXPECT_EQ(page.edition.files[0].format_code, "01");
  EXPECT_EQ(page.edition.files[4].person_kind, "1");
  // Zero marks a date not known. The day in the page's 更新 line goes into `published` instead, and
  // the date has to come from the files later.
  EXPECT_EQ(page.edition.date, 0u);  // not on the page
  EXPECT_EQ(page.edition.published, 20260901u);

  // The id is compared with its case, so DLtableCSV is not the table. Kind 4 is none of the three
  // known. A call with two arguments cannot be matched to number, kind and format. The last two
  // samples lack one kind or all three, and an incomplete edition is refused as a whole.
  const struct {
    std::string page;
    ListingPart part;
  } cases[] = {
      {InvoiceFullHtml(kInvoiceRows, "DLtableCSV"), ListingPart::kCsvTable},
      {"<html><body>システムメンテナンスのお知らせ</body></html>", ListingPart::kMaintenance},
      {InvoiceFullHtml("<tr><td><a onclick=\"return doDownload('5075','4','01');\">x</a></td></tr>"),
       ListingPart::kPersonKind},
      {InvoiceFullHtml("<tr><td><a onclick=\"return doDownload('5075','01');\">x</a></td></tr>"),
       ListingPart::kFileNumber},
      {InvoiceFullHtml(kInvoiceRows.substr(0, kInvoiceRows.find("<tr><th>個人"))), ListingPart::kKindMissing},
      {InvoiceFullHtml(""), ListingPart::kKindMissing},
  };
  for (const auto& c : cases) {
    ListingProblem found;
    ReadInvoiceFullPage(c.page, found);
    EXPECT_EQ(found.part, c.part) << c.page.substr(0, 300);
  }
}

TEST(InvoiceListing, ReadsTheDifferencesPageByItsFormatCode) {
  // The three tables each list 2026-02-10, under the format codes 01, 11 and 21. Taking the rows
  // of the other two would bring that date in again.
  const std::string page =
      "<html><body><h3>CSV形式</h3><table>"
      "<tr><th scope=\"row\">令和8年2月10日</th><td><a href=\"#\" onclick=\"return doDownload('4469','01');\">zip 63KB</a></td></tr>"
      "<tr><th scope=\"row\">令和8年2月9日</th><td><a href=\"#\" onclick=\"return doDownload('4466','01');\">zip 38KB</a></td></tr>"
      "</table><h3>XML形式</h3><table>"
      "<tr><th scope=\"row\">令和8年2月10日</th><td><a href=\"#\" onclick=\"return doDownload('4470','11');\">zip 80KB</a></td></tr>"
      "</table><h3>JSON形式</h3><table>"
      "<tr><th scope=\"row\">令和8年2月10日</th><td><a href=\"#\" onclick=\"return doDownload('4471','21');\">zip 90KB</a></td></tr>"
      "</table></body></html>";
  ListingProblem problem;
  const InvoiceDifferencePage read = ReadInvoiceDifferencePage(page, problem);
  ASSERT_FALSE(problem) << static_cast<int>(problem.part);
  ASSERT_EQ(read.days.size(), 2u);
  EXPECT_EQ(read.days[0].date, 20260210u);
  EXPECT_EQ(Numbers(read.days[0].files), std::vector<std::string>{"4469"});
  EXPECT_EQ(read.days[1].files[0].size_text, "38KB");
  // CSV, XML and JSON side by side in one row: the CSV file.
  const std::string side_by_side =
      "<table><tr><th>令和8年2月10日</th><td><a onclick=\"return doDownload('4470','02');\">XML</a></td>"
      "<td><a onclick=\"return doDownload('4469','01');\">CSV</a></td></tr></table>";
  // The XML link stands first, so taking the first link of the row would give 4470. Its code is 02
  // here and not 11, which means the file has to be chosen for having 01.
  EXPECT_EQ(Numbers(ReadInvoiceDifferencePage(side_by_side, problem).days.at(0).files),
            std::vector<std::string>{"4469"});

  // A call to a function of another name is no link the reader knows, so the table counts as
  // missing. A number without a format code is refused, since nothing then says that the file is
  // CSV.
  const struct {
    std::string page;
    ListingPart part;
  } cases[] = {
      {"<html><body><table><tr><th>日付</th></tr></table></body></html>", ListingPart::kDifferenceTable},
      {"<table><tr><th>令和8年2月10日</th><td><a onclick=\"return dl('4469','01');\">x</a></td></tr></table>",
       ListingPart::kDifferenceTable},
      {"<table><tr><th>2月10日</th><td><a onclick=\"return doDownload('4469','01');\">x</a></td></tr></table>",
       ListingPart::kDifferenceDate},
      {"<table><tr><th>令和8年2月10日</th><td><a onclick=\"return doDownload('4469');\">x</a></td></tr></table>",
       ListingPart::kFileNumber},
      {"<p>メンテナンス</p>", ListingPart::kMaintenance},
  };
  for (const auto& c : cases) {
    ListingProblem found;
    ReadInvoiceDifferencePage(c.page, found);
    EXPECT_EQ(found.part, c.part) << c.page;
  }
}

TEST(ListingSizes, ReadTheSizesThePagesWrite) {
  EXPECT_EQ(ApproximateBytes("zip 256MB"), 256ull << 20);
  // The 2 of 分割2 has no unit after it and is passed over; a space between number and unit is
  // allowed.
  EXPECT_EQ(ApproximateBytes("分割2 zip 38 MB"), 38ull << 20);
  EXPECT_EQ(ApproximateBytes("zip 180KB"), 180ull << 10);
  // 1.2 × 1024³ is 1,288,490,188.8, and the cast drops the fraction, so the function has to cut it
  // off as well, not round up.
  EXPECT_EQ(ApproximateBytes("zip 1.2GB"), static_cast<std::uint64_t>(1.2 * 1024 * 1024 * 1024));
  // The comma groups digits, and a plain B counts single bytes.
  EXPECT_EQ(ApproximateBytes("1,234B"), 1234u);
  // A number without a unit gives no size at all, which keeps an unknown size apart from a small
  // one.
  EXPECT_FALSE(ApproximateBytes("分割1"));
  EXPECT_FALSE(ApproximateBytes("zip"));
}

}  // namespace
