/*
 * Judges from a column's header what the column holds: a kind of number, a date, a name or an
 * address. MeaningOfHeader folds the header twice, once without its bracketed text and once with
 * it, and tries the four judges in a fixed order until one knows it. The judges match mainly on
 * the first form and use the second to rule headers out or to see that two numbers are named.
 * Their word lists are compared with folded text, so a new word must be in lower case and
 * half-width ASCII, without spaces, hyphens or underscores.
 */
#include "header_names.h"

#include <algorithm>
#include <initializer_list>

#include "core/text.h"
#include "text/encoding.h"

namespace {

bool Among(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool EndsWithAny(std::string_view name, std::initializer_list<std::string_view> endings) {
  return std::any_of(endings.begin(), endings.end(), [&](std::string_view end) { return name.ends_with(end); });
}

bool HoldsAny(std::string_view name, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(), [&](std::string_view part) { return name.find(part) != name.npos; });
}

// Brackets after full-width ASCII is folded.
bool Opening(char32_t c) { return c == '(' || c == '[' || c == '<' || c == U'【' || c == U'「'; }
// Kinds are not paired: any closing bracket ends any opening one.
bool Closing(char32_t c) { return c == ')' || c == ']' || c == '>' || c == U'】' || c == U'」'; }

// The flag is true where the whole name is a known one and false where only its ending is, so the
// exact lists must be tried before the endings. 会社法人等番号 is the exception: it counts as known
// wherever it stands in the name.
HeaderMeaning NumberMeaning(std::string_view name, std::string_view whole) {
  if (name.find("会社法人等番号") != name.npos) return {HeaderKind::kBaseNumber, true};
  HeaderMeaning found;
  if (Among(name, {"法人番号", "corporatenumber"})) {
    found = {HeaderKind::kCorporateNumber, true};
  } else if (Among(name, {"登録番号", "t番号", "インボイス番号", "インボイス登録番号", "適格請求書発行事業者登録番号",
                          "事業者登録番号", "registrationnumber", "invoiceregistrationnumber"})) {
    found = {HeaderKind::kRegistrationNumber, true};
  } else if (EndsWithAny(name, {"法人番号", "法人no", "corporatenumber"})) {
    // Names that end in one: 取引先法人番号, 仕入先登録番号.
    found = {HeaderKind::kCorporateNumber, false};
  } else if (EndsWithAny(name, {"登録番号", "t番号", "登録no", "registrationnumber"})) {
    found = {HeaderKind::kRegistrationNumber, false};
  } else if (name.ends_with("事業者番号")) {
    found = {HeaderKind::kNumber, false};
  }
  // A column named for both holds both: 法人番号・登録番号, 登録番号(法人番号).
  const bool corporate = HoldsAny(whole, {"法人番号", "法人no", "corporatenumber"});
  const bool registration = HoldsAny(whole, {"登録番号", "t番号", "インボイス", "登録no", "registrationnumber", "invoice"});
  // 登録番号(法人番号) is first taken as a registration number, since its brackets are left out of `name`;
  // `whole` is 登録番号法人番号, which holds both, so the kind becomes kNumber.
  if (NamesNumbers(found.kind) && corporate && registration) found.kind = HeaderKind::kNumber;
  return found;
}

// The exclusions must come first, or the ending 日 would accept 登録日 and 更新日. They look at `whole`,
// so 日付(更新) is ruled out too.
HeaderMeaning DateMeaning(std::string_view name, std::string_view whole) {
  // Days that are not the row's: the register's own, a person's birthday.
  if (HoldsAny(whole, {"番号", "登録", "指定", "更新", "変更", "廃止", "失効", "取消", "閉鎖", "生年", "設立"})) return {};
  if (Among(name, {"日付", "請求日", "取引日", "請求年月日", "取引年月日", "請求日付", "取引日付", "発行日", "伝票日付",
                   "計上日", "売上日", "仕入日", "支払日", "納品日", "date", "invoicedate", "transactiondate"})) {
    return {HeaderKind::kDate, true};
  }
  if (EndsWithAny(name, {"日", "日付", "年月日", "date"})) return {HeaderKind::kDate, false};
  return {};
}

// The later test accepts any name that holds 取引先 or "name", so 取引先コード, 取引先住所 and "filename" have
// to be turned away first.
HeaderMeaning NameMeaning(std::string_view name, std::string_view whole) {
  // Other things about the party, or names of other things.
  if (HoldsAny(whole, {"番号", "コード", "code", "日付", "住所", "所在地", "カナ", "かな", "フリガナ", "ふりがな", "電話",
                      "区分", "担当", "部署", "メール", "商品", "品目", "品名", "ファイル", "file"})) {
    return {};
  }
  if (Among(name, {"取引先", "取引先名", "会社名", "名称", "商号", "法人名", "事業者名", "氏名又は名称", "氏名または名称",
                   "商号又は名称", "仕入先", "仕入先名", "得意先", "得意先名", "請求先", "支払先", "社名", "企業名",
                   "屋号", "name", "companyname", "tradename"})) {
    return {HeaderKind::kName, true};
  }
  if (HoldsAny(name, {"取引先", "会社名", "名称", "商号", "法人名", "事業者名", "社名", "企業名", "名前", "name"})) {
    return {HeaderKind::kName, false};
  }
  return {};
}

// 住所変更日 holds 住所 but is a day, so endings are ruled out here as well as words. 住所1 is listed as a
// full name, while 住所2 is accepted only for holding 住所.
HeaderMeaning AddressMeaning(std::string_view name, std::string_view whole) {
  // Other things about the party, or parts of an address alone.
  if (HoldsAny(whole, {"番号", "コード", "code", "カナ", "かな", "フリガナ", "ふりがな", "メール", "mail", "url", "電話",
                      "郵便", "〒", "都道府県", "市区町村", "番地", "建物"}) ||
      EndsWithAny(name, {"日", "日付"})) {
    return {};
  }
  if (Among(name, {"住所", "所在地", "本店所在地", "本社所在地", "本店住所", "本社住所", "取引先住所", "仕入先住所",
                   "得意先住所", "請求先住所", "会社住所", "住所1", "address"})) {
    return {HeaderKind::kAddress, true};
  }
  if (HoldsAny(name, {"住所", "所在地", "address"})) return {HeaderKind::kAddress, false};
  return {};
}

}  // namespace

std::string FoldedHeader(std::string_view utf8_name, bool bracketed) {
  std::string folded;
  int depth = 0;
  Decode(Encoding::kUtf8, utf8_name, [&](char32_t c) {
    // Comes before the steps below, which know only half-width forms: Ａ (FF21) becomes A (41) and
    // then a, and a full-width bracket becomes one that Opening knows.
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width ASCII
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (Opening(c)) ++depth;
    // Taken before the depth is lowered, so the closing bracket still counts as inside. A bracket
    // never closed drops the rest of the name: 取引先(名称 folds to 取引先 unless `bracketed` is set.
    const bool inside = depth > 0;
    if (Closing(c) && depth > 0) --depth;
    if ((inside && !bracketed) || Opening(c) || Closing(c)) return;
    // Makes corporate_number, Corporate Number and corporate-number the same word.
    if (c == ' ' || c == '\t' || c == U'\u3000' || c == '_' || c == '-' || c == U'・' || c == '.' || c == ':') return;
    // An undecodable character stays as U+FFFD instead of vanishing, so a damaged header does not
    // pass for an exact name.
    AppendUtf8(c == kInvalid ? 0xFFFD : c, folded);
  });
  return folded;
}

HeaderMeaning MeaningOfHeader(std::string_view utf8_name) {
  const std::string name = FoldedHeader(utf8_name), whole = FoldedHeader(utf8_name, true);
  // A header that is empty or wholly in brackets has nothing left to judge.
  if (name.empty()) return {};
  // The order decides where two judges would accept: 取引先請求日 is a date by its ending, though
  // NameMeaning would take it for 取引先.
  for (HeaderMeaning (*meaning)(std::string_view, std::string_view) :
       {NumberMeaning, DateMeaning, NameMeaning, AddressMeaning}) {
    const HeaderMeaning found = meaning(name, whole);
    if (found.kind != HeaderKind::kOther) return found;
  }
  return {};
}
