// pelinor-cli lookup: each number's entry in the register, as TSV or JSON.
#include <algorithm>
#include <array>
#include <cstdio>

#include "number_text.h"
#include "output_buffer.h"
#include "record_reader.h"
#include "register/nta_row.h"
#include "register_commands.h"
#include "verdict.h"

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

void AppendJsonString(std::string_view text, OutputBuffer& out) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += std::string_view(escaped);
    } else {
      out += c;
    }
  }
  out += '"';
}

// TSV fields hold no tab or line break.
void AppendTsvField(std::string_view text, OutputBuffer& out) {
  char* to = out.Extend(text.size());
  for (const char c : text) *to++ = c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
}

// Numbers are looked up a batch at a time in the order of their numbers,
// so that the index is read front to back rather than at random, and
// written out in the order they came.
class Lookup {
 public:
  Lookup(const RegisterIndex& index, bool json, CliEnvironment& environment)
      : index_(index), json_(json), environment_(environment) {}

  // One line of input, in its encoding; false where the register is damaged.
  bool Line(std::string_view bytes, Encoding encoding) {
    StrictNumberReader reader(NumberForm::kCorporate);
    FeedText(encoding, bytes, reader);
    const NumberResult result = reader.Finish();
    // As check says it: bytes invalid in the encoding are not a wrong number.
    const Verdict verdict = IsValidText(encoding, bytes) ? VerdictOf(result.verdict) : Verdict::kBadEncoding;
    Pending pending{verdict, 0, {}};
    if (verdict == Verdict::kOk) pending.number = ParseCorporateNumber(result.Digits());
    else pending.shown = Shown(encoding, bytes);
    pending_.push_back(std::move(pending));
    if (pending_.size() < batch_) return true;
    if (batch_ == 1) return Flush();
    return Resolve();
  }

  // Writes what is waiting; false where the register is damaged (what came
  // before the damage is written).
  bool Flush() {
    const bool intact = Resolve();
    WriteOut();
    return intact;
  }

  std::uint64_t unregistered() const { return unregistered_; }
  bool write_failed() const { return write_failed_; }
  static constexpr std::size_t kBatch = 1 << 14;
  void SetBatch(std::size_t batch) { batch_ = batch; }

 private:
  struct Pending {
    Verdict verdict;
    std::uint64_t number;  // where the verdict is ok
    std::string shown;     // where it is not
  };

  bool Resolve() {
    order_.clear();
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (pending_[i].verdict == Verdict::kOk) order_.push_back(i);
    }
    std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return pending_[a].number < pending_[b].number; });
    entries_.assign(pending_.size(), {});
    found_.assign(pending_.size(), RegisterIndex::Found::kNo);
    // The records first, in the order of their numbers; then their text.
    bool intact = true;
    for (const std::size_t i : order_) {
      found_[i] = index_.Find(pending_[i].number, entries_[i], false);
      if (found_[i] == RegisterIndex::Found::kDamaged) intact = false;
    }
    // The text in the order it lies in the index.
    std::erase_if(order_, [&](std::size_t i) { return found_[i] != RegisterIndex::Found::kYes; });
    std::sort(order_.begin(), order_.end(),
              [&](std::size_t a, std::size_t b) { return entries_[a].text_offset < entries_[b].text_offset; });
    for (const std::size_t i : order_) {
      if (!index_.ReadText(entries_[i])) {  // the rest are still read
        found_[i] = RegisterIndex::Found::kDamaged;
        intact = false;
      }
    }
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (found_[i] == RegisterIndex::Found::kDamaged) break;
      Write(pending_[i], found_[i] == RegisterIndex::Found::kYes, entries_[i]);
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
    if (json_) {
      // The NTA's own field names, the address in its four parts; `status`
      // is ours.
      const std::pair<const char*, std::string_view> fields[] = {
          {"corporateNumber", number}, {"status", status}, {"name", entry.name}, {"furigana", entry.furigana},
          {"kind", kind}, {"prefectureName", entry.prefecture}, {"cityName", entry.city},
          {"streetNumber", entry.street}, {"addressOutside", entry.address_outside}, {"closeDate", close_date},
          {"closeCause", cause}, {"successorCorporateNumber", successor}};
      for (const auto& [name, value] : fields) {
        out_ += name == fields[0].first ? '{' : ',';
        AppendJsonString(name, out_);
        out_ += ':';
        AppendJsonString(value, out_);
      }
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

  const RegisterIndex& index_;
  bool json_;
  CliEnvironment& environment_;
  std::size_t batch_ = kBatch;
  std::vector<Pending> pending_;
  std::vector<std::size_t> order_;
  std::vector<RegisterEntry> entries_;
  std::vector<RegisterIndex::Found> found_;
  OutputBuffer out_;
  std::uint64_t unregistered_ = 0;
  bool write_failed_ = false;
};

}  // namespace

int RunLookup(const std::vector<std::string>& inputs, bool json, const RegisterPlace& place,
              CliEnvironment& environment, const Messages& m) {
  const std::unique_ptr<RegisterIndex> index = OpenRegister(place, environment.err, m);
  if (!index) return 2;
  Lookup lookup(*index, json, environment);
  bool io_error = false;
  const auto damaged = [&] {
    lookup.Flush();
    ReportProblem(environment.err, DamagedRegisterMessage(place, *index, m));
    return 2;
  };
  for (const std::string& input : inputs.empty() ? std::vector<std::string>{"-"} : inputs) {
    if (IsNumberArgument(input)) {
      if (!lookup.Line(input, Encoding::kUtf8)) return damaged();
      continue;
    }
    // Someone typing numbers sees each answer at once.
    lookup.SetBatch(input == "-" && environment.in_is_terminal ? 1 : Lookup::kBatch);
    std::string why;
    const std::unique_ptr<ByteSource> source = environment.open(input, why);
    if (!source) {
      if (!lookup.Flush()) return damaged();
      ReportProblem(environment.err, Format(m.cannot_open, {input, why}));
      io_error = true;
      continue;
    }
    RecordReader reader(*source, Encoding::kUtf8, false);
    const DetectedEncoding detected = OpenInput(reader, std::nullopt).detected;
    Record record;
    while (reader.Next(record)) {
      if (record.overlong) reader.DrainOverlong(record, [](std::string_view) {});
      if (record.bytes.empty()) continue;  // blank lines between numbers
      if (!lookup.Line(record.bytes, detected.encoding)) return damaged();
      if (lookup.write_failed()) break;
    }
    if (reader.failed()) {
      if (!lookup.Flush()) return damaged();
      ReportProblem(environment.err, Format(m.read_failed, {input}));
      io_error = true;
    }
  }
  if (!lookup.Flush()) return damaged();
  if (lookup.write_failed()) {
    ReportProblem(environment.err, std::string(m.write_failed));
    return 2;
  }
  if (io_error) return 2;
  return lookup.unregistered() > 0 ? 1 : 0;
}
