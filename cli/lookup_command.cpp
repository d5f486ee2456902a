// pelinor-cli lookup: each number's entry in the register, as TSV or JSON.
#include <array>
#include <cstdio>

#include "number_text.h"
#include "output_buffer.h"
#include "record_reader.h"
#include "register/nta_row.h"
#include "register_commands.h"

namespace {

constexpr std::size_t kHeadBytes = 64 * 1024;
constexpr std::size_t kOutFlushBytes = 1 << 20;

// An argument that reads as a number (right or wrong) is one; any other is
// a file of numbers.
bool IsNumberArgument(const std::string& argument) {
  if (argument == "-") return false;
  StrictNumberReader reader(NumberForm::kCorporate);
  FeedText(Encoding::kUtf8, argument, reader);
  return reader.Finish().verdict != Verdict::kNotANumber;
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
  if (text.find_first_of("\t\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  for (const char c : text) out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
}

class Lookup {
 public:
  Lookup(const RegisterIndex& index, bool json, CliEnvironment& environment)
      : index_(index), json_(json), environment_(environment) {}

  // One line of input, in its encoding; false where the register is damaged.
  bool Line(std::string_view bytes, Encoding encoding) {
    StrictNumberReader reader(NumberForm::kCorporate);
    FeedText(encoding, bytes, reader);
    const NumberResult result = reader.Finish();
    std::string number = result.verdict == Verdict::kOk ? std::string(result.Digits()) : Shown(encoding, bytes);
    std::string_view status = KeywordOf(result.verdict);
    RegisterEntry entry;  // empty fields where not found
    bool found = false;
    if (result.verdict == Verdict::kOk) {
      switch (index_.Find(ParseCorporateNumber(result.Digits()), entry)) {
        case RegisterIndex::Found::kDamaged: return false;
        case RegisterIndex::Found::kNo: status = "not-registered"; break;
        case RegisterIndex::Found::kYes:
          found = true;
          status = entry.closed() ? "closed" : "active";
          break;
      }
    }
    if (status != "active" && status != "closed") ++unregistered_;
    // Found or not, nine fields; the address is one field, the foreign
    // address where there is no domestic one.
    const bool foreign = found && entry.prefecture.empty() && !entry.address_outside.empty();
    const std::string kind = found ? CodeText(entry.kind, 3) : "", close_date = found ? DateText(entry.close_date) : "",
                      cause = found ? CodeText(entry.close_cause, 2) : "",
                      successor = found && entry.successor != 0 ? NumberDigits(entry.successor) : "";
    const std::array<std::string_view, 3> address =
        foreign ? std::array<std::string_view, 3>{entry.address_outside, {}, {}}
                : std::array<std::string_view, 3>{entry.prefecture, entry.city, entry.street};
    const std::string_view fields[] = {number, status, entry.name, entry.furigana, kind, {}, close_date, cause, successor};
    static constexpr std::size_t kAddress = 5;
    static constexpr const char* kNames[] = {"number",  "status",    "name",       "furigana",
                                             "kind",    "address",   "closeDate",  "closeCause",
                                             "successorCorporateNumber"};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      if (json_) {
        out_ += i == 0 ? '{' : ',';
        AppendJsonString(kNames[i], out_);
        out_ += ':';
        if (i == kAddress) {
          std::string joined;
          for (const std::string_view part : address) joined += part;
          AppendJsonString(joined, out_);
        } else {
          AppendJsonString(fields[i], out_);
        }
      } else {
        if (i > 0) out_ += '\t';
        if (i == kAddress) {
          for (const std::string_view part : address) AppendTsvField(part, out_);
        } else {
          AppendTsvField(fields[i], out_);
        }
      }
    }
    if (json_) out_ += '}';
    out_ += '\n';
    if (out_.size() >= kOutFlushBytes) Flush();
    return true;
  }

  bool Flush() {
    const bool ok = out_.empty() || environment_.out.Write(out_.data(), out_.size());
    out_.clear();
    write_failed_ |= !ok;
    return ok;
  }

  std::uint64_t unregistered() const { return unregistered_; }
  bool write_failed() const { return write_failed_; }

 private:
  const RegisterIndex& index_;
  bool json_;
  CliEnvironment& environment_;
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
    ReportProblem(environment.err, DamagedRegisterMessage(place, m));
    return 2;
  };
  for (const std::string& input : inputs.empty() ? std::vector<std::string>{"-"} : inputs) {
    if (IsNumberArgument(input)) {
      if (!lookup.Line(input, Encoding::kUtf8)) return damaged();
      continue;
    }
    std::string why;
    const std::unique_ptr<ByteSource> source = environment.open(input, why);
    if (!source) {
      lookup.Flush();
      ReportProblem(environment.err, Format(m.cannot_open, {input, why}));
      io_error = true;
      continue;
    }
    RecordReader reader(*source, Encoding::kUtf8, false);
    bool complete = false;
    const DetectedEncoding detected = DetectEncoding(reader.Head(kHeadBytes, complete), complete);
    reader.SetEncoding(detected.encoding);
    reader.Skip(detected.bom_length);
    Record record;
    while (reader.Next(record)) {
      if (record.overlong) reader.DrainOverlong(record, [](std::string_view) {});
      if (record.bytes.empty()) continue;  // blank lines between numbers
      if (!lookup.Line(record.bytes, detected.encoding)) return damaged();
      if (lookup.write_failed()) break;
    }
    if (reader.failed()) {
      lookup.Flush();
      ReportProblem(environment.err, Format(m.read_failed, {input}));
      io_error = true;
    }
  }
  if (!lookup.Flush()) {
    ReportProblem(environment.err, std::string(m.write_failed));
    return 2;
  }
  if (io_error) return 2;
  return lookup.unregistered() > 0 ? 1 : 0;
}
