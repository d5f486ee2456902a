// Names that a person would call the same fold alike; names that differ in
// anything else stay apart.
#include <gtest/gtest.h>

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

}  // namespace
