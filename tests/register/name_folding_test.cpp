// Names that a person would call the same fold alike; names that differ in
// anything else stay apart.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/text.h"
#include "register/name_folding.h"

namespace {

struct NamePair {
  const char* supplier;
  const char* registered;
};

TEST(NameFolding, SpellingsOfOneNameMatch) {
  const NamePair same[] = {
      {"株式会社サンプル", "株式会社サンプル"},
      {"(株)サンプル", "株式会社サンプル"},
      {"（株）サンプル", "株式会社サンプル"},
      {"㈱サンプル", "株式会社サンプル"},
      {"ｻﾝﾌﾟﾙ(株)", "サンプル株式会社"},
      {"ガギグゲゴ　パピプペポ ヴ", "ｶﾞｷﾞｸﾞｹﾞｺﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟｳﾞ"},
      {"有限会社 テスト", "(有)テスト"},
      {"㈲テスト", "有限会社テスト"},
      {"ABC Holdings 123", "ＡＢＣＨｏｌｄｉｎｇｓ１２３"},
      {"株式会社Ｔ＆Ｍ", "㈱T&M"},
      {"ﾃｽﾄ･ｼｮｯﾌﾟ", "テスト・ショップ"},
      // Kanji that Shift_JIS cannot hold, against the forms it writes
      // instead, and the other way round.
      {"髙﨑商事株式会社", "高崎商事株式会社"},
      {"高崎商事株式会社", "髙﨑商事株式会社"},
      {"株式会社德島", "株式会社徳島"},
      {"濵田商店", "濱田商店"},
      {"黑田工業", "黒田工業"},
      {"昻栄", "昂栄"},
      {"\uFA19戸製作所", "神戸製作所"},  // a compatibility ideograph
      {"\uFA11", "崎"},
      // The other legal forms, where they stand.
      {"合同会社サンプル", "(同)サンプル"},
      {"サンプル合同会社", "サンプル（同）"},
      {"一般社団法人サンプル", "(一社)サンプル"},
      {"サンプル一般社団法人", "サンプル（一社）"},
      {"一般財団法人サンプル", "（一財）サンプル"},
      {"サンプル一般財団法人", "サンプル(一財)"},
      {"(資)高橋商店", "合資会社髙橋商店"},
      {"㈴サンプル", "合名会社サンプル"},
      {"（公社）サンプル協会", "公益社団法人サンプル協会"},
      {"(公財)サンプル財団", "公益財団法人サンプル財団"},
      {"(特非)サンプル", "特定非営利活動法人サンプル"},
      {"(医)サンプル会", "医療法人サンプル会"},
      {"(福)サンプル会", "社会福祉法人サンプル会"},
      {"(学)サンプル学園", "学校法人サンプル学園"},
      // Letters' case, after full-width letters are made ASCII.
      {"ABC", "abc"},
      {"ｓａｍｐｌｅ Ｌtd", "SAMPLE LTD"},
      // Middle dots separate words as spaces do, and spaces are dropped.
      {"テスト・ショップ", "テストショップ"},
      {"ﾃｽﾄ･ｼｮｯﾌﾟ", "テストショップ"},
      {"A・B", "A B"},
  };
  for (const auto& c : same) EXPECT_EQ(FoldName(c.supplier), FoldName(c.registered)) << c.supplier << " / " << c.registered;
}

TEST(NameFolding, OtherDifferencesStay) {
  const NamePair different[] = {
      {"株式会社サンプル", "サンプル株式会社"},  // the legal form before or after the name is part of it
      {"株式会社サンプル", "有限会社サンプル"},
      {"株式会社サンプル", "合同会社サンプル"},
      {"合同会社サンプル", "サンプル合同会社"},
      {"(同)サンプル", "サンプル(同)"},
      {"一般社団法人サンプル", "一般財団法人サンプル"},
      {"(一社)サンプル", "サンプル(一社)"},
      {"(一財)サンプル", "(一社)サンプル"},
      {"(資)サンプル", "(名)サンプル"},
      {"公益社団法人サンプル", "一般社団法人サンプル"},
      {"(株)サンプル", "サンプル"},
      {"株式会社サンプル商事", "株式会社サンプル"},
      {"ハ", "バ"},
      {"ﾊﾟ", "バ"},
      {"株式会社サンプル1", "株式会社サンプル２"},
      // Both kanji of each pair are in Shift_JIS: the register keeps the
      // one the company registered.
      {"渡邉商店", "渡辺商店"},
      {"濱田商店", "浜田商店"},
  };
  for (const auto& c : different) EXPECT_NE(FoldName(c.supplier), FoldName(c.registered)) << c.supplier << " / " << c.registered;
}

TEST(NameFolding, AnEmptyCellMatchesAnyName) {
  const NamePair cases[] = {
      {"", "株式会社サンプル"},
      {" 　", "株式会社サンプル"},
      {"株式会社サンプル", "株式会社サンプル"},
  };
  for (const auto& c : cases) EXPECT_TRUE(NameMatches(c.supplier, c.registered)) << c.supplier << " / " << c.registered;
  EXPECT_FALSE(NameMatches("株式会社サンプル", ""));
  EXPECT_FALSE(NameMatches("株式会社サンプル", "株式会社テスト"));
}

// The folds by the table against the plain path, which works each
// character out: every character of the Basic Multilingual Plane alone,
// after kana a voicing mark may join (and others) and before each voicing
// mark; then
// random names of the characters folding treats apart, with invalid
// sequences and characters beyond the plane, which the plain path folds.
void ExpectBothPathsAgree(const std::string& text) {
  std::string folded;
  if (FoldNameByTable(text, folded)) {
    EXPECT_EQ(folded, FoldNamePlain(text)) << text;
  }
  if (FoldReadingByTable(text, folded)) {
    EXPECT_EQ(folded, FoldReadingPlain(text)) << text;
  }
  EXPECT_EQ(FoldName(text), FoldNamePlain(text)) << text;
  EXPECT_EQ(FoldReading(text), FoldReadingPlain(text)) << text;
  KeyFolder folder;
  EXPECT_EQ(folder.NameKey(text), NameCore(FoldNamePlain(text))) << text;
  EXPECT_EQ(folder.ReadingKey(text), FoldReadingPlain(text)) << text;
}

std::string Utf8(char32_t cp) {
  std::string text;
  AppendUtf8(cp, text);
  return text;
}

TEST(NameFolding, TheTableFoldsEveryCharacterAsThePlainPath) {
  const std::string bases[] = {"", "カ", "ウ", "ハ", "ｶ", "か", "ッ", "A"};
  const std::string marks[] = {"", "゛", "゜", "\u3099", "\u309A", "ﾞ", "ﾟ"};
  for (char32_t cp = 1; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // no character: a surrogate
    std::vector<std::string> texts;
    for (const std::string& base : bases) texts.push_back(base + Utf8(cp));
    for (const std::string& mark : marks) texts.push_back(Utf8(cp) + mark);
    for (const std::string& text : texts) {
      std::string folded;
      ASSERT_TRUE(FoldNameByTable(text, folded) && FoldReadingByTable(text, folded)) << text;  // the table folds it
      ExpectBothPathsAgree(text);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(NameFolding, TheTableAndThePlainPathAgreeOnRandomNames) {
  const std::vector<std::string> pieces = {
      "株式会社", "(株)", "（株）", "㈱", "有限会社", "(有)", "㈲", "合同会社", "(同)", "一般社団法人", "(一社)",
      "合資会社", "㈾", "合名会社", "(名)", "公益財団法人", "(公財)", "特定非営利活動法人", "医療法人", "社会福祉法人",
      "学校法人", "合", "株", "社", "(", ")", "\x01", "\x01K", "サ", "ン", "プ", "ル", "ｻ", "ﾝ", "ﾌ", "ﾟ", "ﾞ", "゛",
      "゜", "\u3099", "\u309A", "カ", "ハ", "ウ", "ッ", "ァ", "か", "は", "ぁ", "ゃ", "ヵ", "ヶ", "ー", " ", "　", "\t",
      "\u00A0", "・", "･", "A", "z", "Ｚ", "ａ", "１", "&", "＆", "髙", "﨑", "德", "\uFA19", "高", "商", "事",
      "カブシキガイシヤ", "ユウゲンガイシヤ", "イツパンシヤダンホウジン", "é", "\u0800", "\uFFFD", "\uFFFF",
      "\U0001F600", "\U00020B9F",                                      // beyond the plane
      "\x80", "\xC0\x80", "\xE3\x81", "\xED\xA0\x80", "\xE0\x80\xAF", "\xF4\x90\x80\x80", "\xFF"};  // invalid
  std::mt19937 random(2027);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1), length(0, 12);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    for (std::size_t i = length(random); i > 0; --i) text += pieces[piece(random)];
    ExpectBothPathsAgree(text);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(NameFolding, TheTableLeavesInvalidTextAndCharactersBeyondThePlaneToThePlainPath) {
  for (const char* text : {"サンプル\xE3\x81", "\xC0\x80", "\xED\xA0\x80", "サンプル\U0001F600"}) {
    std::string folded;
    EXPECT_FALSE(FoldNameByTable(text, folded)) << text;
    EXPECT_FALSE(FoldReadingByTable(text, folded)) << text;
    ExpectBothPathsAgree(text);
  }
  std::string folded;
  EXPECT_TRUE(FoldNameByTable("株式会社サンプル商事", folded));
  EXPECT_EQ(folded, "\x01Kサンプル商事");
}

}  // namespace
