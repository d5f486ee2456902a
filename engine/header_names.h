#pragma once

// What a header name says its column holds, as people name the columns of
// their lists: the corporate number (法人番号), the registration number
// (登録番号, T番号, 適格請求書発行事業者登録番号 …), either (事業者番号,
// 法人番号・登録番号), the 12-digit base (会社法人等番号), the row's day
// (請求日, 取引日, 日付 …), the other party's name (取引先, 会社名, 名称,
// 商号 …) or its address (住所, 所在地 …). The list window suggests columns by it; pelinor-cli and the list
// window read a registration number's column by it (number_reading.h).

#include <cstdint>
#include <string>
#include <string_view>

enum class HeaderKind : std::uint8_t {
  kOther,
  kCorporateNumber,     // 法人番号
  kRegistrationNumber,  // 登録番号, T番号, インボイス登録番号 …
  kNumber,              // one or the other, the name not saying which (事業者番号, 法人番号・登録番号)
  kBaseNumber,          // 会社法人等番号: the 12-digit base
  kDate,
  kName,
  kAddress,  // a whole address in one cell
};

// A corporate number, a registration number, or either.
constexpr bool NamesNumbers(HeaderKind kind) {
  return kind == HeaderKind::kCorporateNumber || kind == HeaderKind::kRegistrationNumber || kind == HeaderKind::kNumber;
}

struct HeaderMeaning {
  HeaderKind kind = HeaderKind::kOther;
  // One of the usual names for it, rather than a name that only looks like
  // one (締日 is a day, but 請求日 is the day to judge on).
  bool usual = false;
};

HeaderMeaning MeaningOfHeader(std::string_view utf8_name);

// The name as it is compared: full-width letters and digits as ASCII,
// lower case, without spaces, '_', '-' or '・', and without what stands in
// brackets unless `bracketed` (法人番号(13桁) is 法人番号, but 取引先名(カナ)
// is no name to compare).
std::string FoldedHeader(std::string_view utf8_name, bool bracketed = false);
