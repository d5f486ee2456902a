/*
 * Splits an address by cutting views from its front: blanks are skipped, a listed prefecture is
 * taken off, and the city's end is then sought by its marks. The parts point into the caller's
 * text, which must outlive them. AddressIn compares such parts with the ones asked for, both
 * folded by FoldName.
 */
#include "address_parts.h"

#include <algorithm>
#include <string>

#include "name_folding.h"

namespace {

constexpr std::string_view kPrefectures[] = {
    "北海道", "青森県", "岩手県", "宮城県", "秋田県", "山形県", "福島県", "茨城県", "栃木県", "群馬県",
    "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県", "石川県", "福井県", "山梨県", "長野県",
    "岐阜県", "静岡県", "愛知県", "三重県", "滋賀県", "京都府", "大阪府", "兵庫県", "奈良県", "和歌山県",
    "鳥取県", "島根県", "岡山県", "広島県", "山口県", "徳島県", "香川県", "愛媛県", "高知県", "福岡県",
    "佐賀県", "長崎県", "熊本県", "大分県", "宮崎県", "鹿児島県", "沖縄県"};

constexpr std::size_t kKanji = 3;  // bytes of a kanji in UTF-8
constexpr std::size_t kCityScan = 8;  // characters searched for the city's end

// The place of the first `mark` among the first characters of `text`, after
// its first character; npos where none.
std::size_t FindMark(std::string_view text, std::string_view mark, std::size_t from = kKanji) {
  // A byte search is enough, as a UTF-8 character never matches inside another; the mark must
  // begin before byte 24.
  const std::size_t at = text.find(mark, from);
  return at != std::string_view::npos && at < kCityScan * kKanji ? at : std::string_view::npos;
}

}  // namespace

AddressParts SplitAddress(std::string_view address) {
  AddressParts parts;
  std::string_view rest = address;
  while (true) {
    if (rest.starts_with(' ') || rest.starts_with('\t')) rest.remove_prefix(1);
    else if (rest.starts_with("\u3000")) rest.remove_prefix(kKanji);
    else break;
  }
  for (const std::string_view prefecture : kPrefectures) {
    if (rest.starts_with(prefecture)) {
      parts.prefecture = rest.substr(0, prefecture.size());
      rest.remove_prefix(prefecture.size());
      break;
    }
  }
  const std::size_t county = FindMark(rest, "郡"), city = FindMark(rest, "市");
  std::size_t end = std::string_view::npos;
  // Whichever of the two marks comes first decides. Both searches skip the first character, so 郡山市
  // has no county and ends at its 市.
  if (city != std::string_view::npos && (county == std::string_view::npos || city < county)) {
    end = city + kKanji;
    if (rest.substr(end).starts_with("市")) end += kKanji;  // 四日市市, 廿日市市
    // A designated city's ward.
    const std::size_t ward = rest.find("区", end);
    // At most four characters may stand between the city and its 区, and no 町 among them, or the 区
    // belongs to a later part of the address.
    if (ward != std::string_view::npos && ward <= end + 4 * kKanji && rest.substr(end, ward - end).find("町") == std::string_view::npos) {
      end = ward + kKanji;
    }
  } else if (county != std::string_view::npos) {
    // In 西多摩郡奥多摩町 the 郡 is at byte 9 and the 町 at 21, within the limit of 27, so the city is the
    // first 24 bytes. With neither mark in reach the city stays empty.
    const std::size_t town = rest.find("町", county + kKanji), village = rest.find("村", county + kKanji);
    const std::size_t last = std::min(town, village);
    if (last != std::string_view::npos && last <= county + 6 * kKanji) end = last + kKanji;
  } else {
    std::size_t first = std::string_view::npos;
    // npos is the largest value, so a mark that is not found never wins the minimum.
    for (const std::string_view mark : {"区", "町", "村"}) first = std::min(first, FindMark(rest, mark));
    if (first != std::string_view::npos) end = first + kKanji;
  }
  if (end != std::string_view::npos) parts.city = rest.substr(0, end);
  return parts;
}

bool AddressIn(const AddressParts& parts, std::string_view prefecture, std::string_view city) {
  if (!prefecture.empty() && FoldName(parts.prefecture) != FoldName(prefecture)) return false;
  if (!city.empty()) {
    // A city asked by its name alone (横浜市) holds its wards (横浜市中区).
    const std::string asked = FoldName(city), found = FoldName(parts.city);
    // The prefix counts one way only: asking for 横浜市中区 does not match an address that gives just
    // 横浜市.
    if (found != asked && !found.starts_with(asked)) return false;
  }
  return true;
}
