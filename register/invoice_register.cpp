/*
 * Fetches invoice issuers' records from a RegisterIndex and judges a number's standing on a day.
 * History gathers one number's periods by key range, while ForEachPeriod walks the whole index.
 * Both decode a record first, since it gives the offset, length and checksum by which its text is
 * fetched. JudgeOnDate touches no index: it works on the vector History fills and relies on its
 * order.
 */
#include "invoice_register.h"

#include <algorithm>

using namespace invoice_format;

std::unique_ptr<InvoiceRegister> InvoiceRegister::Open(const std::string& path, IndexProblem& problem,
                                                       std::string& detail) {
  std::unique_ptr<RegisterIndex> index =
      RegisterIndex::Open(path, problem, detail, register_format::RegisterKind::kInvoiceIssuers);
  if (!index) return nullptr;
  return std::make_unique<InvoiceRegister>(std::move(index));
}

// On kDamaged `periods` keeps the entries up to and including the failing one, so use it only
// after kYes. Without text, a damaged text goes unnoticed.
RegisterIndex::Found InvoiceRegister::History(std::uint64_t number, std::vector<InvoiceEntry>& periods,
                                              bool with_text) const {
  periods.clear();
  std::uint64_t from = 0, to = 0;
  const RegisterIndex::Found found = index_->FindRange(FirstKey(number), EndKey(number), from, to);
  if (found != RegisterIndex::Found::kYes) return found;
  for (std::uint64_t i = from; i < to; ++i) {
    InvoiceEntry& entry = periods.emplace_back();
    DecodeRecord(index_->RecordAt(i), entry, index_->record_size());
    if (!with_text) continue;
    const char* const text = index_->TextAt(entry.text_offset, entry.text_length, entry.text_crc);
    if (text == nullptr || !DecodeText(text, text + entry.text_length, entry)) return RegisterIndex::Found::kDamaged;
  }
  return RegisterIndex::Found::kYes;
}

// One entry serves every record, so a visitor must copy what it keeps. Damage found midway returns
// false after earlier records were visited.
bool ForEachPeriod(const RegisterIndex& index, const std::function<void(const InvoiceEntry&)>& visit) {
  InvoiceEntry entry;
  for (std::uint64_t i = 0; i < index.count(); ++i) {
    // Each block is checked once, before its first record is decoded.
    if (i % register_format::kBlockRecords == 0 && !index.BlockIntact(i / register_format::kBlockRecords)) return false;
    DecodeRecord(index.RecordAt(i), entry, index.record_size());
    const char* const text = index.TextAt(entry.text_offset, entry.text_length, entry.text_crc);
    if (text == nullptr || !DecodeText(text, text + entry.text_length, entry)) return false;
    visit(entry);
  }
  return true;
}

InvoiceJudgement JudgeOnDate(const std::vector<InvoiceEntry>& periods, std::uint32_t date) {
  InvoiceJudgement judgement;
  if (periods.empty()) return judgement;
  // The newest record, the last of those updated last.
  std::size_t newest = 0;
  for (std::size_t i = 1; i < periods.size(); ++i) {
    // On equal dates the later index wins: updates 20240101, 20240501, 20240501 give 2.
    if (periods[i].update_date >= periods[newest].update_date) newest = i;
  }
  if (periods[newest].process == kDeletedProcess) return {InvoiceStatus::kDeleted, newest};
  std::size_t first = InvoiceJudgement::kNoPeriod, current = InvoiceJudgement::kNoPeriod;
  for (std::size_t i = 0; i < periods.size(); ++i) {
    if (periods[i].process == kDeletedProcess) continue;
    if (first == InvoiceJudgement::kNoPeriod) first = i;
    // The last match is the latest begun: with starts 20231001 and 20240401, the day 20240331
    // picks the first and 20240401 the second.
    if (periods[i].registration_date <= date) current = i;
  }
  if (first == InvoiceJudgement::kNoPeriod) return {InvoiceStatus::kDeleted, newest};
  if (current == InvoiceJudgement::kNoPeriod) return {InvoiceStatus::kNotYetRegistered, first};
  const InvoiceEntry& period = periods[current];
  const bool cancelled = period.disposal_date != 0 && period.disposal_date <= date;
  const bool expired = period.expire_date != 0 && period.expire_date <= date;
  // Once both dates have passed the earlier end counts, a tie going to cancellation: disposal
  // 20240630 and expiry 20240331 give kExpired on 20240701.
  if (cancelled && (!expired || period.disposal_date <= period.expire_date)) return {InvoiceStatus::kCancelled, current};
  if (expired) return {InvoiceStatus::kExpired, current};
  // Said to have ended, without saying when.
  const bool undated = (period.process == 4 && period.disposal_date == 0) || (period.process == 3 && period.expire_date == 0);
  if (undated) return {InvoiceStatus::kUndated, current};
  return {InvoiceStatus::kRegistered, current};
}
