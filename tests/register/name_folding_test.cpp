// Names that a person would call the same fold alike; names that differ in
// anything else stay apart.
#include <gtest/gtest.h>

#include "register/name_folding.h"

namespace {

TEST(NameFolding, SpellingsOfOneNameMatch) {
  const struct {
    const char* supplier;
    const char* registered;
  } same[] = {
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
  };
  for (const auto& c : same) EXPECT_EQ(FoldName(c.supplier), FoldName(c.registered)) << c.supplier << " / " << c.registered;
}

TEST(NameFolding, OtherDifferencesStay) {
  const struct {
    const char* supplier;
    const char* registered;
  } different[] = {
      {"株式会社サンプル", "サンプル株式会社"},  // the legal form before or after the name is part of it
      {"株式会社サンプル", "有限会社サンプル"},
      {"株式会社サンプル", "合同会社サンプル"},
      {"(株)サンプル", "サンプル"},
      {"株式会社サンプル商事", "株式会社サンプル"},
      {"ABC", "abc"},
      {"ハ", "バ"},
      {"ﾊﾟ", "バ"},
      {"株式会社サンプル1", "株式会社サンプル２"},
  };
  for (const auto& c : different) EXPECT_NE(FoldName(c.supplier), FoldName(c.registered)) << c.supplier << " / " << c.registered;
}

}  // namespace
