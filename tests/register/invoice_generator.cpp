// Writes a made-up register of invoice issuers in the NTA's exact CSV shape:
// a month-end full set, the difference files of the days after it, and the
// answers a check of a number on a date must give. Never real data. Every
// issuer's history follows from ROWS, SEED and its index alone, so rows are
// written as they are made, millions without holding them.
//
//   invoice_generator ROWS SEED OUTDIR [--date YYYY-MM-DD] [--days N]
//
// Into OUTDIR, named as the NTA names its downloads (DATE: the full set's
// date, 2026-11-30 unless given, as YYYYMMDD):
//   k_all_DATE.csv           individuals: kind 1, no name or kana; with a BOM
//   h_all_DATE_001.csv ...   corporations, over 2 + ROWS / 2,000,000 files;
//                            a BOM on the odd-numbered ones
//   j_all_DATE.csv           associations without legal personality (kind 2);
//                            LF line ends, no BOM
//   diff_YYYYMMDD.csv        the N days after DATE (3 unless given): new
//                            registrations, changes, cancellations, expiries,
//                            deletions; a BOM on every other day's
//   expected.tsv             T-NUMBER<TAB>YYYY-MM-DD<TAB>STATUS (registered,
//                            not-yet-registered, cancelled, expired, deleted,
//                            not-an-issuer) of a register built from all the
//                            files, for sampled numbers on fixed days and on
//                            the days around each of their own dates
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "invoice_rows.h"
#include "nta_rows.h"
#include "register/row_fields.h"

namespace {

// Days since 1970-01-01 of a civil date and back (proleptic Gregorian).
int DayOf(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400, yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}
std::string DateOf(int day, const char* format = "%04d-%02d-%02d") {
  day += 719468;
  const int era = (day >= 0 ? day : day - 146096) / 146097, doe = day - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365, doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153, d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
  char text[16];
  std::snprintf(text, sizeof text, format, yoe + era * 400 + (m <= 2), m, d);
  return text;
}

const int kStart = DayOf(2023, 10, 1);  // the first day anyone was registered

// What happens to an issuer; the Later ones happen in a difference file.
enum Story { kRegistered, kChanged, kInAdvance, kExpired, kCancelled, kReregistered,
             kCancelledLater, kExpiredLater, kChangedLater, kDeletedLater, kStories, kNew = kStories };
constexpr int kPerMille[kStories] = {716, 120, 10, 60, 50, 40, 1, 1, 1, 1};
// The process of the row that tells a story.
constexpr const char* kProcess[kStories + 1] = {"01", "02", "01", "03", "04", "01", "04", "03", "02", "99", "01"};
enum Kind { kIndividual, kCorporation, kAssociation };

struct Period {
  int registered = 0, disposal = 0, expire = 0;  // days; 0: none
};

struct Issuer {
  std::uint64_t index = 0, number = 0, random = 0;
  Kind kind = kCorporation;
  Story story = kRegistered;
  int day = 0;           // the difference file (1 ...) of a Later story or a new registration
  int updated = 0;       // the current row's update date
  int listed = 0;        // ... in the full set, for a Later story
  Period periods[2];     // in order; a cancelled one first where registered again
  int count = 1;
  bool deleted = false;
};

struct Settings {
  std::uint64_t rows = 0, seed = 0, news = 0;
  int date = DayOf(2026, 11, 30), days = 3;
};

std::uint64_t Mix(std::uint64_t x) {  // splitmix64
  x += 0x9E3779B97F4A7C15;
  x = (x ^ x >> 30) * 0xBF58476D1CE4E5B9;
  x = (x ^ x >> 27) * 0x94D049BB133111EB;
  return x ^ x >> 31;
}

// Index i's number: distinct for every i (7919 is prime to 9e11).
std::uint64_t NumberOf(std::uint64_t i, std::uint64_t seed) {
  constexpr std::uint64_t kRange = 900000000000;
  return NumberOfBase(100000000000 + (i % kRange * 7919 % kRange + 12345 + seed % kRange) % kRange);
}

Issuer Make(std::uint64_t i, const Settings& s) {
  Issuer x;
  x.index = i;
  x.number = NumberOf(i, s.seed);
  const std::uint64_t r = x.random = Mix(s.seed * 0x100000001B3 ^ i);
  x.kind = r % 100 < 35 ? kIndividual : r % 100 < 95 ? kCorporation : kAssociation;
  int pick = static_cast<int>(r >> 8 & 0xFFFFF) % 1000, story = 0;
  while (pick >= kPerMille[story]) pick -= kPerMille[story++];
  x.story = static_cast<Story>(story);
  if (i < 3 * kStories) x.story = static_cast<Story>(i % kStories), x.kind = static_cast<Kind>(i / kStories);
  if (i >= s.rows) x.story = kNew;
  x.day = static_cast<int>((r >> 32) % static_cast<std::uint64_t>(s.days)) + 1;
  const std::uint64_t q = Mix(r);  // for the dates
  const int a = static_cast<int>(q & 0xFFF), b = static_cast<int>(q >> 12 & 0xFFF), later = s.date + x.day;
  Period& p = x.periods[0];
  // Half were registered on the first day, having applied before it: their
  // registration is dated after the row's update.
  p.registered = (q >> 24 & 1) != 0 ? kStart : kStart + a % (s.date - kStart - 60);
  x.updated = x.listed = p.registered == kStart ? kStart - 30 - b % 200 : p.registered - b % 20;
  const int after = p.registered + 1 + b % (s.date - p.registered);  // a day up to the full set's
  switch (x.story) {
    case kChanged: x.updated = after; break;
    case kInAdvance: p.registered = s.date + 1 + a % 30, x.updated = s.date - b % 10; break;
    case kExpired: p.expire = x.updated = after; break;
    case kCancelled: p.disposal = x.updated = after; break;
    case kReregistered:
      p.registered = kStart + a % 200, p.disposal = p.registered + 30 + b % 100;
      x.periods[1].registered = p.disposal + 1 + a % 60, x.count = 2;
      x.updated = x.periods[1].registered - a % 60 / 2;  // after the cancellation
      break;
    case kCancelledLater: p.disposal = later - a % 4, x.updated = later; break;  // may be dated back
    case kExpiredLater: p.expire = later - a % 4, x.updated = later; break;
    case kChangedLater: x.updated = later; break;
    case kDeletedLater: x.deleted = true, x.updated = later; break;
    case kNew: p.registered = later + (a % 3 == 0 ? 10 : 0), x.updated = later; break;
    default: break;
  }
  return x;
}

constexpr const char* kNames[] = {"サンプル商事", "テスト製作所", "みらい工業", "東京テクノ", "さくら物産", "ＡＢＣホールディングス"};
constexpr const char* kKana[] = {"サンプルショウジ", "テストセイサクショ", "ミライコウギョウ", "トウキョウテクノ", "サクラブッサン", "エービーシーホールディングス"};
constexpr const char* kGroups[] = {"桜町内会", "みどり会", "ＡＢＣ同窓会", "山の上自治会", "青葉クラブ", "港町商店会"};
constexpr const char* kGroupKana[] = {"サクラチョウナイカイ", "ミドリカイ", "エービーシードウソウカイ", "ヤマノウエジチカイ", "アオバクラブ", "ミナトマチショウテンカイ"};
constexpr const char* kPlaces[][3] = {{"東京都千代田区丸の内１丁目", "13", "101"}, {"大阪府大阪市北区梅田２丁目", "27", "127"},
                                      {"北海道札幌市中央区北一条西", "01", "101"}, {"福岡県福岡市博多区博多駅前", "40", "132"},
                                      {"愛知県名古屋市中区栄３丁目", "23", "106"}, {"京都府京都市左京区吉田", "26", "103"}};

// The row of period `p` as the current (or, `past`, a superseded) state;
// `process` as the row says.
InvoiceRowText RowOf(const Issuer& x, int p, const char* process, bool past) {
  const std::size_t k = x.random >> 48 & 0xFFFF;
  const auto& place = kPlaces[k % 6];
  InvoiceRowText row;
  row.number = RegistrationNumberText(x.number);
  row.process = process;
  // One-character codes, as characters (g++ 12 again).
  row.correct.assign(1, x.story == kChanged && k % 5 == 0 ? '1' : '0');
  row.kind.assign(1, x.kind == kIndividual ? '1' : '2');
  row.latest.assign(1, past ? '0' : '1');
  row.registered = DateOf(x.periods[p].registered);
  row.updated = DateOf(past ? x.periods[p].disposal : x.updated);
  if (x.periods[p].disposal != 0) row.disposal = DateOf(x.periods[p].disposal);
  if (x.periods[p].expire != 0) row.expire = DateOf(x.periods[p].expire);
  const bool foreign = x.kind == kCorporation && (k % 200 == 3 || x.index == kStories);
  if (x.kind == kIndividual) {  // names withheld; an address and a trade name when asked for
    row.address = row.prefecture_code = row.city_code = row.kana = row.name = "";
    if (k % 3 == 0) row.address_request = place[0], row.request_prefecture_code = place[1], row.request_city_code = place[2];
    if (k % 4 == 0) row.trade_name = std::string(kKana[k % 6]) + "商店";
  } else {
    row.name = x.kind == kAssociation ? kGroups[k % 6] : std::string(k % 5 ? "株式会社" : "合同会社") + kNames[k % 6];
    row.kana = x.kind == kAssociation ? kGroupKana[k % 6] : kKana[k % 6];
    row.address = std::string(place[0]) + std::to_string(1 + k % 9) + "番" + std::to_string(1 + x.index % 30) + "号";
    row.prefecture_code = place[1], row.city_code = place[2];
  }
  if (foreign) {
    row.country = k % 2 ? "2" : "3";
    row.address = "アメリカ合衆国カリフォルニア州サンノゼ", row.prefecture_code = row.city_code = "";
    row.address_inside = place[0], row.inside_prefecture_code = place[1], row.inside_city_code = place[2];
  }
  if ((x.story == kChanged || x.story == kChangedLater) && !row.name.empty()) row.popular_name = "旧" + row.name;
  return row;
}

// What the register says of `x` on `day`: by the last period begun by then.
const char* StatusOn(const Issuer& x, int day) {
  if (x.deleted) return "deleted";
  const Period* period = nullptr;
  for (int p = 0; p < x.count; ++p) period = x.periods[p].registered <= day ? &x.periods[p] : period;
  if (period == nullptr) return "not-yet-registered";
  if (period->disposal != 0 && period->disposal <= day) return "cancelled";
  if (period->expire != 0 && period->expire <= day) return "expired";
  return "registered";
}

// A file written through a buffer, its rows numbered.
struct Output {
  std::FILE* file = nullptr;
  std::string buffer;
  std::uint64_t sequence = 0;
  bool crlf = true;

  Output(const std::string& path, bool bom, bool line_feeds_only = false) : file(std::fopen(path.c_str(), "wb")) {
    if (file == nullptr) std::exit((std::perror(path.c_str()), 1));
    if (bom) buffer = "\xEF\xBB\xBF";
    crlf = !line_feeds_only;
  }
  void Add(InvoiceRowText row) {
    row.sequence = ++sequence;
    row.crlf = crlf;
    Write(row.Csv());
  }
  void Write(const std::string& text) {
    buffer += text;
    if (buffer.size() > (1 << 20)) Flush();
  }
  void Flush() {
    if (std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) std::exit((std::perror("write"), 1));
    buffer.clear();
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() { Flush(), std::fclose(file); }
};

// The answer lines of `x`: on fixed days, and the day before and of each of
// its own dates.
void Expect(const Issuer* x, std::uint64_t number, const Settings& s, Output& out) {
  std::vector<int> days = {kStart - 1, kStart, s.date, s.date + s.days, s.date + 40};
  for (int p = 0; x != nullptr && p < x->count; ++p) {
    for (const int day : {x->periods[p].registered, x->periods[p].disposal, x->periods[p].expire}) {
      if (day != 0) days.insert(days.end(), {day - 1, day});
    }
  }
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  for (const int day : days) {
    std::string line = RegistrationNumberText(number);
    line += '\t';
    line += DateOf(day);
    line += '\t';
    line += x ? StatusOn(*x, day) : "not-an-issuer";
    line += '\n';
    out.Write(line);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return std::fprintf(stderr, "usage: invoice_generator ROWS SEED OUTDIR [--date YYYY-MM-DD] [--days N]\n"), 2;
  Settings s;
  s.rows = std::strtoull(argv[1], nullptr, 10), s.seed = std::strtoull(argv[2], nullptr, 10);
  const std::string dir = std::string(argv[3]) + "/";
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    int y = 0, m = 0, d = 0;
    if (option == "--date" && std::sscanf(value.c_str(), "%d-%d-%d", &y, &m, &d) == 3) s.date = DayOf(y, m, d);
    else if (option == "--days") s.days = std::max(1, std::atoi(value.c_str()));
    else return std::fprintf(stderr, "unknown option or value: %s %s\n", option.c_str(), value.c_str()), 2;
  }
  if (s.date < DayOf(2025, 1, 1)) return std::fprintf(stderr, "--date must be 2025-01-01 or later\n"), 2;
  s.news = 4 * static_cast<std::uint64_t>(s.days) + s.rows / 1000;
  const std::string date = DateOf(s.date, "%04d%02d%02d");
  Output individuals(dir + "k_all_" + date + ".csv", true), associations(dir + "j_all_" + date + ".csv", false, true);
  const std::uint64_t parts = 2 + s.rows / 2000000;
  std::vector<std::unique_ptr<Output>> corporations;
  for (std::uint64_t part = 1; part <= parts; ++part) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "_%03llu", static_cast<unsigned long long>(part));
    corporations.push_back(std::make_unique<Output>(dir + "h_all_" + date + suffix + ".csv", part % 2 == 1));
  }
  std::vector<std::vector<InvoiceRowText>> differences(static_cast<std::size_t>(s.days));
  Output expected(dir + "expected.tsv", false, true);
  const std::uint64_t step = std::max<std::uint64_t>(1, s.rows / 5000);
  for (std::uint64_t i = 0; i < s.rows + s.news; ++i) {
    const Issuer x = Make(i, s);
    if (i < 3 * kStories || i % step == 0 || i >= s.rows) Expect(&x, x.number, s, expected);
    if (x.story >= kCancelledLater) {
      differences[static_cast<std::size_t>(x.day - 1)].push_back(RowOf(x, 0, kProcess[x.story], false));
      if (x.story == kNew) continue;
    }
    // The full set as of its date: what is still to come is not in it.
    Issuer then = x;
    if (x.story >= kCancelledLater) then.story = kRegistered, then.periods[0] = {x.periods[0].registered, 0, 0};
    if (x.story >= kCancelledLater) then.updated = x.listed, then.deleted = false;
    Output& out = x.kind == kIndividual     ? individuals
                  : x.kind == kAssociation ? associations
                                           : *corporations[i * parts / s.rows];
    if (x.count == 2) out.Add(RowOf(then, 0, kProcess[kCancelled], true));
    out.Add(RowOf(then, x.count - 1, kProcess[then.story], false));
  }
  for (std::uint64_t j = 0; j < 5; ++j) Expect(nullptr, NumberOf(s.rows + s.news + j, s.seed), s, expected);
  for (int day = 1; day <= s.days; ++day) {
    Output out(dir + "diff_" + DateOf(s.date + day, "%04d%02d%02d") + ".csv", day % 2 == 1);
    for (const InvoiceRowText& row : differences[static_cast<std::size_t>(day - 1)]) out.Add(row);
  }
  return 0;
}
