// pelinor-cli lookup: each number's entry in the register, as TSV or JSON;
// registration numbers in the invoice issuers' register.
#include "lookup_command.h"

#include <algorithm>
#include <array>

#include "invoice_lookup.h"
#include "lookup_fields.h"
#include "engine/number_text.h"
#include "engine/output_buffer.h"
#include "text/record_reader.h"
#include "register/nta_row.h"
#include "register/register_folder.h"
#include "text/calendar_date.h"
#include "engine/verdict.h"

namespace {

constexpr std::size_t kOutFlushBytes = 1 << 20;

// An argument that reads as a number (right or wrong) is one; any other is
// a file of numbers.
bool IsNumberArgument(const std::string& argument) {
  if (argument == "-") return false;
  StrictNumberReader reader(NumberForm::kCorporate);
  FeedText(Encoding::kUtf8, argument, reader);
  return reader.Finish().verdict != NumberVerdict::kNotANumber;
}

// A number argument written with the registration number's T.
bool IsRegistrationNumberArgument(const std::string& argument) {
  if (argument == "-") return false;
  StrictNumberReader reader(NumberForm::kCorporate);
  FeedText(Encoding::kUtf8, argument, reader);
  const NumberResult result = reader.Finish();
  return result.verdict != NumberVerdict::kNotANumber && result.registration;
}

// The registers a lookup reads; either may be missing until a number needs
// it.
struct LookupRegisters {
  const RegisterIndex* corporate = nullptr;
  const InvoiceRegister* invoice = nullptr;
};

// Numbers are looked up a batch at a time in the order of their numbers,
// so that the index is read front to back rather than at random, and
// written out in the order they came.
class Lookup {
 public:
  enum class Stop { kNone, kDamaged, kNoRegister, kNoInvoiceRegister };

  Lookup(const LookupOptions& options, LookupRegisters registers, CliEnvironment& environment, const Messages& m)
      : options_(options), registers_(registers), environment_(environment), m_(m) {}

  // One line of input, in its encoding.
  Stop Line(std::string_view bytes, Encoding encoding) {
    StrictNumberReader reader(NumberForm::kCorporate);
    FeedText(encoding, bytes, reader);
    const NumberResult result = reader.Finish();
    const bool invoice = options_.invoice || result.registration;
    // As check says it: bytes invalid in the encoding are not a wrong number.
    const Verdict verdict = IsValidText(encoding, bytes) ? VerdictOf(result.verdict) : Verdict::kBadEncoding;
    // A number that is not well formed is answered without a register.
    if (verdict == Verdict::kOk && invoice && registers_.invoice == nullptr) return Stop::kNoInvoiceRegister;
    if (verdict == Verdict::kOk && !invoice && registers_.corporate == nullptr) return Stop::kNoRegister;
    Pending pending{verdict, invoice, 0, {}};
    if (verdict == Verdict::kOk) pending.number = ParseCorporateNumber(result.Digits());
    else pending.shown = Shown(encoding, bytes);
    pending_.push_back(std::move(pending));
    if (pending_.size() < batch_) return Stop::kNone;
    const bool intact = batch_ == 1 ? Flush() : Resolve();
    return intact ? Stop::kNone : Stop::kDamaged;
  }

  // Writes what is waiting; false where a register is damaged (what came
  // before the damage is written).
  bool Flush() {
    const bool intact = Resolve();
    WriteOut();
    return intact;
  }

  // The register found damaged, where one was.
  const RegisterIndex* damaged() const { return damaged_; }
  std::uint64_t unregistered() const { return unregistered_; }
  bool write_failed() const { return write_failed_; }
  static constexpr std::size_t kBatch = 1 << 14;
  void SetBatch(std::size_t batch) { batch_ = batch; }

 private:
  using Found = RegisterIndex::Found;

  struct Pending {
    Verdict verdict;
    bool invoice;          // a registration number
    std::uint64_t number;  // where the verdict is ok
    std::string shown;     // where it is not
  };

  bool Resolve() {
    const std::size_t count = pending_.size();
    order_.clear();
    for (std::size_t i = 0; i < count; ++i) {
      if (pending_[i].verdict == Verdict::kOk) order_.push_back(i);
    }
    std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return pending_[a].number < pending_[b].number; });
    entries_.assign(count, {});
    found_.assign(count, Found::kNo);
    history_found_.assign(count, Found::kNo);
    if (periods_.size() < count) periods_.resize(count);
    // The records first, in the order of their numbers; then their text.
    // A registration number is looked up in both registers, the
    // corporations' where there is one.
    bool intact = true;
    const auto damaged = [&](const RegisterIndex& index) {
      if (damaged_ == nullptr) damaged_ = &index;
      intact = false;
    };
    for (const std::size_t i : order_) {
      if (pending_[i].invoice) {
        history_found_[i] = registers_.invoice->History(pending_[i].number, periods_[i]);
        if (history_found_[i] == Found::kDamaged) {
          damaged(registers_.invoice->index());
          continue;
        }
        if (registers_.corporate == nullptr) continue;
      }
      found_[i] = registers_.corporate->Find(pending_[i].number, entries_[i], false);
      if (found_[i] == Found::kDamaged) damaged(*registers_.corporate);
    }
    // The text in the order it lies in the index.
    std::erase_if(order_, [&](std::size_t i) { return found_[i] != Found::kYes; });
    std::sort(order_.begin(), order_.end(),
              [&](std::size_t a, std::size_t b) { return entries_[a].text_offset < entries_[b].text_offset; });
    for (const std::size_t i : order_) {
      if (!registers_.corporate->ReadText(entries_[i])) {  // the rest are still read
        found_[i] = Found::kDamaged;
        damaged(*registers_.corporate);
      }
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (found_[i] == Found::kDamaged || history_found_[i] == Found::kDamaged) break;
      if (pending_[i].invoice) WriteInvoice(i);
      else Write(pending_[i], found_[i] == Found::kYes, entries_[i]);
    }
    pending_.clear();
    if (out_.size() >= kOutFlushBytes) WriteOut();
    return intact;
  }

  void WriteOut() {
    const bool ok = out_.empty() || environment_.out.Write(out_.data(), out_.size());
    out_.clear();
    write_failed_ |= !ok;
  }

  void Write(const Pending& pending, bool found, const RegisterEntry& entry) {
    const std::string number = pending.verdict == Verdict::kOk ? NumberDigits(pending.number) : pending.shown;
    std::string_view status = KeywordOf(pending.verdict);
    if (pending.verdict == Verdict::kOk) status = !found ? "not-registered" : entry.closed() ? "closed" : "active";
    if (!found) ++unregistered_;
    const std::string kind = found ? CodeText(entry.kind, 3) : "", close_date = found ? DateText(entry.close_date) : "",
                      cause = found ? CodeText(entry.close_cause, 2) : "",
                      successor = found && entry.successor != 0 ? NumberDigits(entry.successor) : "";
    if (options_.json) {
      // The NTA's own field names, the address in its four parts; `status`
      // is ours.
      out_ += '{';
      AppendJsonFields({{"corporateNumber", number}, {"status", status}, {"name", entry.name},
                        {"furigana", entry.furigana}, {"kind", kind}, {"prefectureName", entry.prefecture},
                        {"cityName", entry.city}, {"streetNumber", entry.street},
                        {"addressOutside", entry.address_outside}, {"closeDate", close_date}, {"closeCause", cause},
                        {"successorCorporateNumber", successor}},
                       true, out_);
      out_ += "}\n";
      return;
    }
    // Found or not, nine fields; the address is one field, the foreign
    // address where there is no domestic one.
    const bool foreign = found && entry.prefecture.empty() && !entry.address_outside.empty();
    const std::array<std::string_view, 3> address =
        foreign ? std::array<std::string_view, 3>{entry.address_outside, {}, {}}
                : std::array<std::string_view, 3>{entry.prefecture, entry.city, entry.street};
    const std::string_view fields[] = {number, status, entry.name, entry.furigana, kind, {}, close_date, cause, successor};
    static constexpr std::size_t kAddress = 5;
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      if (i > 0) out_ += '\t';
      if (i == kAddress) {
        for (const std::string_view part : address) AppendTsvField(part, out_);
      } else {
        AppendTsvField(fields[i], out_);
      }
    }
    out_ += '\n';
  }

  void WriteInvoice(std::size_t i) {
    const Pending& pending = pending_[i];
    const bool ok = pending.verdict == Verdict::kOk;
    const std::string number = ok ? RegistrationNumberText(pending.number) : pending.shown;
    InvoiceAnswer answer;
    answer.number = number;
    answer.status = KeywordOf(pending.verdict);
    if (ok) {
      answer.periods = &periods_[i];
      answer.judgement = JudgeOnDate(periods_[i], options_.date);
      answer.status = InvoiceStatusKeyword(periods_[i], answer.judgement);
      if (found_[i] == Found::kYes) answer.corporation = &entries_[i];
    }
    if (answer.status != "registered") ++unregistered_;
    const InvoiceEntry* const period = answer.Period();
    if (answer.judgement.status == InvoiceStatus::kUndated) {
      ReportProblem(environment_.err, Format(answer.status == "expired" ? m_.undated_expiry : m_.undated_cancellation,
                                             {number, CalendarDateText(options_.date)}));
    }
    if (options_.json) {
      WriteInvoiceJson(answer, options_.history, out_);
      return;
    }
    if (period != nullptr && period->kind == 1 && period->name.empty() && !told_of_names_) {
      ReportProblem(environment_.err, std::string(m_.individual_names_withheld));
      told_of_names_ = true;
    }
    WriteInvoiceTsv(answer, options_.history, out_);
  }

  const LookupOptions& options_;
  LookupRegisters registers_;
  CliEnvironment& environment_;
  const Messages& m_;
  std::size_t batch_ = kBatch;
  std::vector<Pending> pending_;
  std::vector<std::size_t> order_;
  std::vector<RegisterEntry> entries_;
  std::vector<Found> found_, history_found_;
  std::vector<std::vector<InvoiceEntry>> periods_;
  const RegisterIndex* damaged_ = nullptr;
  OutputBuffer out_;
  std::uint64_t unregistered_ = 0;
  bool write_failed_ = false;
  bool told_of_names_ = false;
};

}  // namespace

int RunLookup(const std::vector<std::string>& inputs, const LookupOptions& options, const RegisterPlace& place,
              CliEnvironment& environment, const Messages& m) {
  // Both registers are opened now; what a missing one reported is said when
  // a number needs it, or now where neither is there: the one the first
  // argument needs where it is a number, else the corporations'.
  // Both of one import, never one of an import beside the other of another.
  OpenedRegisters opened = OpenRegisters(place, m);
  const std::string no_invoice_register = opened.invoice_problem;
  std::string no_register = opened.corporations_problem;  // what opening each reported
  const std::unique_ptr<RegisterIndex> corporate = std::move(opened.corporations);
  const std::unique_ptr<InvoiceRegister> invoice =
      opened.invoice_issuers ? std::make_unique<InvoiceRegister>(std::move(opened.invoice_issuers)) : nullptr;
  if (!corporate && invoice && !opened.corporations_imported) {
    no_register = ProblemLine(Format(m.no_register_but_invoices, {place.folder, place.Option()}));
  }
  const auto report = [&](const std::string& why) {
    environment.err.Write(why.data(), why.size());
    return 2;
  };
  if (options.invoice && !invoice) return report(no_invoice_register);
  if (!corporate && !invoice) {
    const bool registration = !inputs.empty() && IsRegistrationNumberArgument(inputs.front());
    return report(registration ? no_invoice_register : no_register);
  }
  Lookup lookup(options, {corporate.get(), invoice.get()}, environment, m);
  bool io_error = false;
  const auto stop = [&](Lookup::Stop why) {
    if (!lookup.Flush()) why = Lookup::Stop::kDamaged;
    if (why == Lookup::Stop::kNoRegister) return report(no_register);
    if (why == Lookup::Stop::kNoInvoiceRegister) return report(no_invoice_register);
    ReportProblem(environment.err, DamagedRegisterMessage(place, *lookup.damaged(), m));
    return 2;
  };
  for (const std::string& input : inputs.empty() ? std::vector<std::string>{"-"} : inputs) {
    if (IsNumberArgument(input)) {
      if (const Lookup::Stop why = lookup.Line(input, Encoding::kUtf8); why != Lookup::Stop::kNone) return stop(why);
      continue;
    }
    // Someone typing numbers sees each answer at once.
    lookup.SetBatch(input == "-" && environment.in_is_terminal ? 1 : Lookup::kBatch);
    std::string why;
    const std::unique_ptr<ByteSource> source = environment.open(input, why);
    if (!source) {
      if (!lookup.Flush()) return stop(Lookup::Stop::kDamaged);
      ReportProblem(environment.err, Format(m.cannot_open, {input, why}));
      io_error = true;
      continue;
    }
    RecordReader reader(*source, Encoding::kUtf8, false);
    const DetectedEncoding detected = OpenInput(reader, std::nullopt).detected;
    Record record;
    while (reader.Next(record)) {
      // Every line answered, a blank one as empty, so that the output lines
      // up with the input.
      if (record.overlong) reader.DrainOverlong(record, [](std::string_view) {});
      if (const Lookup::Stop stopped = lookup.Line(record.bytes, detected.encoding); stopped != Lookup::Stop::kNone) {
        return stop(stopped);
      }
      if (lookup.write_failed()) break;
    }
    if (reader.failed()) {
      if (!lookup.Flush()) return stop(Lookup::Stop::kDamaged);
      ReportProblem(environment.err, Format(m.read_failed, {input}));
      io_error = true;
    }
  }
  if (!lookup.Flush()) return stop(Lookup::Stop::kDamaged);
  if (lookup.write_failed()) {
    ReportProblem(environment.err, std::string(m.write_failed));
    return 2;
  }
  if (io_error) return 2;
  return lookup.unregistered() > 0 ? 1 : 0;
}
