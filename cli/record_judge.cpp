/*
 * Takes a record through a chain of checks and returns at the first one that settles the verdict:
 * whole code units, CSV shape, valid text, then the number itself. A number that passes goes on to
 * AgainstRegister, which can only replace kOk with a worse verdict or mark the register damaged.
 */
#include "record_judge.h"

#include "fast_paths.h"
#include "number_text.h"
#include "register/name_folding.h"
#include "register/nta_row.h"
#include "register_commands.h"

RecordJudge::Judgement RecordJudge::Judge(const Record& record, Encoding encoding) const {
  Judgement judgement;
  std::string_view text = record.bytes;
  // A view, not a copy: the record's bytes must stay unchanged while the Judgement is in use.
  judgement.shown = text;
  const bool too_long = record.overlong || record.bytes.size() > kMaxRecordBytes;
  // With 2-byte units, 5 bytes are two units and a half. An overlong record is exempt, since it
  // may have been cut anywhere.
  if (UnitWidth(encoding) == 2 && record.bytes.size() % 2 != 0 && !record.overlong) {
    // Half a code unit: nothing in it can be read, its fields neither.
    judgement.verdict = Verdict::kBadEncoding;
    return judgement;
  }
  if (csv_) {
    // Tested before the column, so a blank line is kEmpty whichever column is wanted.
    if (record.bytes.empty() && !too_long) {  // a blank line
      judgement.verdict = Verdict::kEmpty;
      return judgement;
    }
    if (too_long || record.broken_quote || column_ >= record.fields.size()) {
      judgement.verdict = Verdict::kBadCsv;
      // Length comes first, then the quote, then the column, shown 1-based: column_ 2 in a
      // two-field record is reported as 3.
      judgement.detail = too_long       ? std::string(messages_.record_too_long)
                         : record.broken_quote ? std::string(messages_.broken_quote)
                                               : Format(messages_.missing_column, {std::to_string(column_ + 1)});
      return judgement;
    }
    const auto [from, to] = record.fields[column_];
    text = CsvFieldUnquoted(encoding, record.bytes.substr(from, to - from));
    judgement.shown = text;
  }
  // The whole record is tested, so a bad byte in another column also gives kBadEncoding.
  if (!IsValidText(encoding, record.bytes)) {
    judgement.verdict = Verdict::kBadEncoding;
    return judgement;
  }
  // Plain ASCII digits, as most cells are, skip the reader.
  if (!kFastPaths || UnitWidth(encoding) != 1 || !ReadPlainDigits(text, form_, judgement.number)) {
    StrictNumberReader reader(form_);
    FeedText(encoding, text, reader);
    judgement.number = reader.Finish();
  }
  judgement.verdict = VerdictOf(judgement.number.verdict);
  // Only plain lines get here too long; CSV records have returned above.
  if (too_long) {
    // Perhaps only the start was read; no number is that long.
    if (judgement.verdict != Verdict::kNotANumber) judgement.verdict = Verdict::kWrongLength;
    judgement.detail = messages_.record_too_long;
  } else if (judgement.verdict == Verdict::kWrongCheckDigit) {
    judgement.detail = Format(messages_.expected_check_digit, {std::to_string(judgement.number.expected_check_digit)});
  }
  if (register_ != nullptr && judgement.verdict == Verdict::kOk) AgainstRegister(record, encoding, judgement);
  return judgement;
}

void RecordJudge::AgainstRegister(const Record& record, Encoding encoding, Judgement& judgement) const {
  RegisterEntry entry;
  switch (register_->Find(ParseCorporateNumber(judgement.number.Digits()), entry, name_column_.has_value())) {
    // The verdict stays kOk here, so a caller must look at damaged before relying on it.
    case RegisterIndex::Found::kDamaged: judgement.damaged = true; return;
    case RegisterIndex::Found::kNo: judgement.verdict = Verdict::kNotRegistered; return;
    case RegisterIndex::Found::kYes: break;
  }
  // Closure outranks the name: a closed entry under another name is kClosed.
  if (entry.closed()) {
    judgement.verdict = Verdict::kClosed;
    judgement.detail = ClosedDetail(entry, messages_);
    return;
  }
  if (!name_column_) return;
  if (*name_column_ >= record.fields.size()) {
    judgement.verdict = Verdict::kBadCsv;
    judgement.detail = Format(messages_.missing_column, {std::to_string(*name_column_ + 1)});
    return;
  }
  const auto [from, to] = record.fields[*name_column_];
  if (!NameMatches(CsvFieldText(encoding, record.bytes.substr(from, to - from)), entry.name)) {
    judgement.verdict = Verdict::kNameMismatch;
    judgement.detail = Format(messages_.name_mismatch_detail, {entry.name});
  }
}

