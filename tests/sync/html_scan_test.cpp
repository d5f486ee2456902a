// The small HTML reader the listing readers stand on: elements with end
// tags left out, attributes in any order and quoting, sections after a
// heading, text with tags and references taken out, doDownload's arguments.
#include <gtest/gtest.h>

#include "sync/html_scan.h"

namespace {

TEST(HtmlScan, FindsElementsAndTheirAttributes) {
  const std::string html =
      "<FORM id=appForm METHOD='post' action=\"/download/zenken/index.html\">"
      "<input type=\"hidden\" name=\"event\" value=\"download\">"
      "<input value=\"a&amp;b\" name='tok' type=hidden />"
      "</form><form id=\"other\"></form>";
  const std::vector<HtmlElement> forms = FindElements(html, "form");
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(forms[0].Attribute("id"), "appForm");
  EXPECT_EQ(forms[0].Attribute("Method"), "post");
  EXPECT_EQ(forms[0].Attribute("action"), "/download/zenken/index.html");
  EXPECT_FALSE(forms[0].Attribute("target"));
  const std::vector<HtmlElement> inputs = FindElements(forms[0].inner, "input");
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[1].Attribute("value"), "a&b");
  EXPECT_EQ(inputs[1].Attribute("type"), "hidden");
  EXPECT_TRUE(FindElements(forms[1].inner, "input").empty());
}

TEST(HtmlScan, EndsElementsWhoseEndTagIsLeftOut) {
  const std::string rows =
      "<table><tr><th>一<td>a<tr><th>二</th><td>b</td></tr><tr><th>三<td>c</table><p>after";
  const std::vector<HtmlElement> found = FindElements(rows, "tr", {"tr", "table"});
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(HtmlText(found[0].inner), "一 a");
  EXPECT_EQ(HtmlText(found[1].inner), "二 b");
  EXPECT_EQ(HtmlText(found[2].inner), "三 c");
  const std::string list = "<dl><dt>全国<dd><a>1</a><dd><a>2</a></dl>";
  EXPECT_EQ(FindElements(list, "dt", {"dd", "dl"}).size(), 1u);
  EXPECT_EQ(HtmlText(FindElements(list, "dt", {"dd", "dl"})[0].inner), "全国");
  EXPECT_EQ(FindElements(list, "dd", {"dt", "dd", "dl"}).size(), 2u);
}

TEST(HtmlScan, SkipsCommentsScriptsAndStyles) {
  const std::string html =
      "<!-- <h2 id=\"csv-unicode\">old</h2> --><script>var s = '<h2 id=\"csv-unicode\">';</script>"
      "<style>h2{}</style><h2 class=title id=\"csv-sjis\">S</h2>s<h2 id=\"csv-unicode\">U</h2>unicode part"
      "<h2 id=\"xml-unicode\">X</h2>x";
  const std::optional<std::string_view> section = SectionAfter(html, "h2", "csv-unicode");
  ASSERT_TRUE(section);
  EXPECT_EQ(*section, "U</h2>unicode part");
  EXPECT_EQ(SectionAfter(html, "h2", "xml-unicode"), "X</h2>x");
  EXPECT_FALSE(SectionAfter(html, "h2", "csv_unicode"));
  EXPECT_EQ(HtmlText(html), "S s U unicode part X x");
}

TEST(HtmlScan, TextWithReferencesDecodedAndSpacesFolded) {
  EXPECT_EQ(HtmlText("  令和8年<b>10月</b>30日&#x66F4;&#26032;  "), "令和8年 10月 30日更新");
  EXPECT_EQ(HtmlText("a&nbsp;&nbsp;b\xE3\x80\x80" "c\r\n\td"), "a b c d");
  EXPECT_EQ(HtmlText("&lt;&amp;&gt;&quot;&#39;&unknown; &"), "<&>\"'&unknown; &");
  EXPECT_EQ(HtmlText("1 < 2"), "1 < 2");
  EXPECT_EQ(HtmlText(""), "");
}

TEST(HtmlScan, ReadsTheArgumentsOfEachCall) {
  using Calls = std::vector<std::vector<std::string>>;
  EXPECT_EQ(CallArguments("return doDownload(28341);", "doDownload"), (Calls{{"28341"}}));
  EXPECT_EQ(CallArguments("return doDownload('5075','2','01');", "doDownload"), (Calls{{"5075", "2", "01"}}));
  EXPECT_EQ(CallArguments("doDownload( \"4469\" , '01' ) ; doDownload(1)", "doDownload"),
            (Calls{{"4469", "01"}, {"1"}}));
  EXPECT_EQ(CallArguments("mydoDownload(1); doDownload (2)", "doDownload"), (Calls{{"2"}}));
  EXPECT_EQ(CallArguments("javascript:doDownload('7')", "doDownload"), (Calls{{"7"}}));
  EXPECT_EQ(CallArguments("window.doDownload(8)", "doDownload"), (Calls{{"8"}}));
  EXPECT_EQ(CallArguments("doDownload()", "doDownload"), (Calls{{}}));
  EXPECT_EQ(CallArguments("doDownload('a,b', 3)", "doDownload"), (Calls{{"a,b", "3"}}));
  EXPECT_TRUE(CallArguments("doDownload(1", "doDownload").empty());
  EXPECT_TRUE(CallArguments("download(1)", "doDownload").empty());
}

}  // namespace
