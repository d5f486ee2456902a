/*
 * Takes a record through a chain of checks that ends at the first finding: encoding, CSV shape,
 * the number itself, then a register. Judge does the first three and passes on only a number that
 * came out kOk, to AgainstInvoiceRegister or AgainstRegister, which go on filling the same
 * Judgement. The columns from SetColumns apply to each record until they are set again. The list
 * of periods and the last date read are kept between calls, so one RecordJudge must not judge on
 * two threads at once.
 */
#include "record_judge.h"

#include "text/calendar_date.h"
#include "check_registers.h"
#include "text/fast_paths.h"
#include "invoice_verdict.h"
#include "number_text.h"
#include "register/name_folding.h"
#include "register/nta_row.h"
#include "open_registers.h"

namespace {
// A name from the register as a report line shows it: whole, on one line.
std::string RegisteredName(std::string_view name) {
  return Shown(Encoding::kUtf8, name, std::string_view::npos);
}

// A cell of nothing but spaces (U+3000 too), as a blank date cell is.
bool IsBlank(std::string_view utf8) {
  // An empty cell counts as blank too. U+3000 takes three bytes in UTF-8, hence the step of 3.
  while (!utf8.empty()) {
    if (utf8.front() == ' ' || utf8.front() == '\t') utf8.remove_prefix(1);
    else if (utf8.starts_with("\u3000")) utf8.remove_prefix(3);
    else return false;
  }
  return true;
}
}  // namespace

RecordJudge::RecordJudge(const FilterOptions& options, const Messages& messages)
    : options_(options), messages_(messages) {}

RecordJudge::Judgement RecordJudge::Judge(const Record& record, Encoding encoding) {
  Judgement judgement;
  std::string_view text = record.bytes;
  // A view of the record's bytes, not a copy: the Judgement's `shown` is good only as long as the
  // buffer behind the record.
  judgement.shown = text;
  const bool too_long = record.overlong || record.bytes.size() > kMaxRecordBytes;
  // An overlong record is let past, since an odd length may only show where reading stopped; it is
  // judged as too long further down.
  if (UnitWidth(encoding) == 2 && record.bytes.size() % 2 != 0 && !record.overlong) {
    // Half a code unit: nothing in it can be read, its fields neither.
    judgement.verdict = Verdict::kBadEncoding;
    return judgement;
  }
  if (options_.csv) {
    if (record.bytes.empty() && !too_long) {  // a blank line
      judgement.verdict = Verdict::kEmpty;
      return judgement;
    }
    // Length and quoting are tested before the column, because the field positions of such a
    // record may be incomplete. Columns count from 0 here and from 1 in the message, so column_ 2
    // is reported as 3.
    if (too_long || record.broken_quote || column_ >= record.fields.size()) {
      judgement.verdict = Verdict::kBadCsv;
      judgement.detail = too_long       ? std::string(messages_.record_too_long)
                         : record.broken_quote ? std::string(messages_.broken_quote)
                                               : Format(messages_.missing_column, {std::to_string(column_ + 1)});
      return judgement;
    }
    const auto [from, to] = record.fields[column_];
    text = CsvFieldUnquoted(encoding, record.bytes.substr(from, to - from));
    judgement.shown = text;
  }
  // The whole record is checked, not just the number's cell: bad bytes in another column refuse it
  // as well. IsValidText runs only where the reader has not already vouched for the text.
  if (!record.valid_text && !IsValidText(encoding, record.bytes)) {
    judgement.verdict = Verdict::kBadEncoding;
    return judgement;
  }
  // Plain ASCII digits, as most cells are, skip the reader.
  if (!kFastPaths || UnitWidth(encoding) != 1 || !ReadPlainDigits(text, options_.form, judgement.number)) {
    StrictNumberReader reader(options_.form);
    FeedText(encoding, text, reader);
    // Replaces the whole result, so nothing remains of what the fast path may have stored before
    // it gave up.
    judgement.number = reader.Finish();
  }
  judgement.verdict = VerdictOf(judgement.number.verdict);
  if (too_long) {
    // Perhaps only the start was read; no number is that long.
    if (judgement.verdict != Verdict::kNotANumber) judgement.verdict = Verdict::kWrongLength;
    judgement.detail = messages_.record_too_long;
  } else if (judgement.verdict == Verdict::kWrongCheckDigit) {
    judgement.detail = Format(messages_.expected_check_digit, {std::to_string(judgement.number.expected_check_digit)});
  }
  if (options_.registers != nullptr && judgement.verdict == Verdict::kOk) {
    if (judgement.number.registration || registration_) AgainstInvoiceRegister(record, encoding, judgement);
    else AgainstRegister(record, encoding, judgement);
  }
  return judgement;
}

void RecordJudge::AgainstRegister(const Record& record, Encoding encoding, Judgement& judgement) {
  const RegisterIndex* corporations = options_.registers->Corporations();
  if (corporations == nullptr) {
    // The verdict is still kOk here, as it is for `damaged`, so a caller has to look at both flags
    // before trusting the verdict.
    judgement.unusable = true;
    return;
  }
  RegisterEntry entry;
  switch (corporations->Find(ParseCorporateNumber(judgement.number.Digits()), entry, name_column_.has_value())) {
    case RegisterIndex::Found::kDamaged:
      // The argument tells which register is damaged: false for the corporations', true for the
      // invoice issuers'.
      options_.registers->FoundDamaged(false);
      judgement.damaged = true;
      return;
    case RegisterIndex::Found::kNo: judgement.verdict = Verdict::kNotRegistered; return;
    case RegisterIndex::Found::kYes: break;
  }
  // The order decides what is reported when several things apply: a closed corporation under
  // another name is kClosed, and a changed one under another name is kNameMismatch.
  if (entry.closed()) {
    judgement.verdict = Verdict::kClosed;
    judgement.detail = ClosedDetail(entry, messages_);
    return;
  }
  if (name_column_) {
    std::string name;
    if (!NameField(record, encoding, judgement, name)) return;
    if (!NameMatches(name, entry.name)) {
      judgement.verdict = Verdict::kNameMismatch;
      judgement.detail = Format(messages_.name_mismatch_detail, {RegisteredName(entry.name)});
      return;
    }
  }
  // 0 turns this check off. An update on the very day of changed_since does not count as a change.
  if (options_.changed_since != 0 && entry.update_date > options_.changed_since) {
    judgement.verdict = Verdict::kChanged;
    judgement.detail = Format(messages_.changed_detail, {CalendarDateText(entry.update_date)});
  }
}

void RecordJudge::AgainstInvoiceRegister(const Record& record, Encoding encoding, Judgement& judgement) {
  const InvoiceRegister* issuers = options_.registers->InvoiceIssuers();
  if (issuers == nullptr) {
    judgement.unusable = true;
    return;
  }
  // The day from the options serves inputs without a date column. Where there is one, an
  // unreadable cell is an error and does not fall back to this day.
  std::uint32_t date = options_.date;
  if (date_column_) {
    if (*date_column_ >= record.fields.size()) {
      judgement.verdict = Verdict::kBadCsv;
      judgement.detail = Format(messages_.missing_column, {std::to_string(*date_column_ + 1)});
      return;
    }
    const auto [from, to] = record.fields[*date_column_];
    const std::string_view field = record.bytes.substr(from, to - from);
    const std::optional<std::uint32_t> read = DateIn(field, encoding);
    if (!read) {
      judgement.verdict = Verdict::kBadDate;
      const std::string text = CsvFieldText(encoding, field);
      const std::optional<std::uint32_t> beside = DateBesideAnotherDayOfWeek(text);
      // A blank cell is explained first, then a date that reads but stands beside another day of
      // the week, and last any other text.
      judgement.detail = IsBlank(text) ? std::string(messages_.blank_date_detail)
                         : beside      ? Format(messages_.other_day_of_week_detail, {CalendarDateText(*beside), Shown(Encoding::kUtf8, text)})
                                : Format(messages_.bad_date_detail, {Shown(Encoding::kUtf8, text)});
      return;
    }
    date = *read;
  }
  switch (issuers->History(ParseCorporateNumber(judgement.number.Digits()), periods_, name_column_.has_value())) {
    case RegisterIndex::Found::kDamaged:
      options_.registers->FoundDamaged(true);
      judgement.damaged = true;
      return;
    case RegisterIndex::Found::kNo: judgement.verdict = Verdict::kNotAnIssuer; return;
    case RegisterIndex::Found::kYes: break;
  }
  const InvoiceJudgement found = JudgeOnDate(periods_, date);
  // False means the verdict and detail are final. Only after true is found.period used as an index
  // into periods_.
  if (!InvoiceVerdict(periods_, found, messages_, judgement.verdict, judgement.detail)) return;
  if (name_column_) {
    const InvoiceEntry& period = periods_[found.period];
    std::string name;
    if (!NameField(record, encoding, judgement, name)) return;
    if (period.name.empty()) {
      // Individuals' names are left out of the NTA's files: nothing to compare.
      judgement.detail = messages_.name_not_compared;
    } else if (!NameMatches(name, period.name) && (period.trade_name.empty() || !NameMatches(name, period.trade_name))) {
      // Reached only when the cell matches neither the name nor a trade name; the message shows
      // the registered name alone.
      judgement.verdict = Verdict::kNameMismatch;
      judgement.detail = Format(messages_.name_mismatch_detail, {RegisteredName(period.name)});
      return;
    }
  }
  // With the option off both sides of the comparison are 0, so nothing counts as changed.
  const std::uint32_t updated = options_.changed_since != 0 ? LastUpdate(periods_) : 0;
  if (updated > options_.changed_since) {
    judgement.verdict = Verdict::kChanged;
    // Saved before the detail is overwritten, so that a remark such as name_not_compared still
    // follows the date of the change.
    const std::string note = std::move(judgement.detail);
    judgement.detail = Format(messages_.changed_detail, {CalendarDateText(updated)});
    if (!note.empty()) judgement.detail += " " + note;
  }
}

// Callers must have checked that name_column_ is set; it is dereferenced without a test.
bool RecordJudge::NameField(const Record& record, Encoding encoding, Judgement& judgement, std::string& name) const {
  if (*name_column_ >= record.fields.size()) {
    judgement.verdict = Verdict::kBadCsv;
    judgement.detail = Format(messages_.missing_column, {std::to_string(*name_column_ + 1)});
    return false;
  }
  const auto [from, to] = record.fields[*name_column_];
  name = CsvFieldText(encoding, record.bytes.substr(from, to - from));
  return true;
}

std::optional<std::uint32_t> RecordJudge::DateIn(std::string_view field, Encoding encoding) {
  // Compares the raw field, so a repeated date is neither unquoted nor converted again; a failed
  // reading is remembered too. Without read_a_date_, an empty first field would match the still
  // empty last_date_field_ and pass for one already read.
  if (!read_a_date_ || field != last_date_field_) {
    read_a_date_ = true;
    last_date_field_.assign(field);
    last_date_ = ReadCalendarDate(CsvFieldText(encoding, field));
  }
  return last_date_;
}
