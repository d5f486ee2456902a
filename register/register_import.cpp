#include "register_import.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "text/encoding.h"
#include "invoice_row.h"
#include "nta_row.h"
#include "row_shape.h"
#include "random_access_file.h"
#include "text/record_reader.h"

namespace {

constexpr std::size_t kMiddleBytes = 64 * 1024;  // where a line break is sought to split a file
// Bytes a row takes at least, as far as reserving for a range's rows goes:
// the NTA's rows are longer, and a part holding more grows.
constexpr std::uint64_t kLeastRowBytes = 128;

// Settles the encoding of the input `reader` starts at and skips its BOM;
// the NTA writes UTF-8 or code page 932, never UTF-16. `kind` is the
// register the first row belongs to.
Encoding StartReading(RecordReader& reader, std::optional<Encoding> given, RegisterKind* kind = nullptr) {
  const InputStart start = OpenInput(reader, given);
  if (kind != nullptr) *kind = KindOfHead(start.head);
  if (UnitWidth(start.detected.encoding) == 1) return start.detected.encoding;
  reader.SetEncoding(Encoding::kUtf8);
  return Encoding::kUtf8;
}
constexpr std::size_t kReportedRefusals = 20;  // per file; the rest are counted
constexpr unsigned kProgressEvery = 4096;

// Whether the name ends in `suffix` (lower case), in any case.
bool EndsWith(const std::string& name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  std::string end = name.substr(name.size() - suffix.size());
  std::transform(end.begin(), end.end(), end.begin(), [](char c) { return static_cast<char>(c | 0x20); });
  return end == suffix;
}

bool IsZip(const RegisterFileSystem& files, const std::string& name) {
  if (name == "-" || !files.IsRegularFile(name)) return false;  // a pipe is read once, as CSV
  std::string error;
  const std::unique_ptr<RandomAccessFile> file = files.OpenRandomAccess(name, error);
  // A zip begins with its first entry, or, holding none, with its end; a
  // file named as one is read as one, so that a damaged archive is said to
  // be damaged rather than read as rows.
  char magic[4];
  if (!file || !file->ReadAt(0, magic, 4)) return EndsWith(name, ".zip");
  const std::string_view head(magic, 4);
  return head == "PK\x03\x04" || head == "PK\x05\x06" || EndsWith(name, ".zip");
}

// The bytes of a file from `from` to `to`.
class RangeSource final : public ByteSource {
 public:
  RangeSource(const RandomAccessFile& file, std::uint64_t from, std::uint64_t to) : file_(file), at_(from), to_(to) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(size, to_ - at_));
    if (part > 0 && !file_.ReadAt(at_, buffer, part)) return -1;
    at_ += part;
    return static_cast<std::ptrdiff_t>(part);
  }

 private:
  const RandomAccessFile& file_;
  std::uint64_t at_, to_;
};

}  // namespace

// What one reader found in its part of a file.
struct RegisterImport::Range {
  std::uint64_t start = 0;       // in the file
  std::uint64_t first_line = 1;  // the line the range starts on
  bool ends_file = true;         // false: a record cut at the range's end is left over, not read
  // Found:
  std::uint64_t taken = 0, refused = 0;
  std::uint32_t earliest_date = 0, latest_date = 0;
  bool difference_rows = false;
  std::vector<std::pair<std::uint64_t, RowProblem>> refusals;  // the first few: line in the range, why
  bool read_failed = false;
  std::uint64_t cut_line = 0;                  // the file ends inside the row on this line (0: it does not)
  bool leftover = false;                       // a record runs past the range's end
  std::uint64_t leftover_at = 0, leftover_line = 0;
  std::uint64_t next_line = 1;
};

void RegisterImport::Report(ImportProblem::Kind kind, const std::string& file, std::string detail, std::uint64_t line,
                            std::uint64_t count) {
  io_.report(ImportProblem{kind, file, line, count, std::move(detail), {}, {}});
}

void RegisterImport::ReportFailedRead(const std::string& file, const ZipError& damage) {
  if (damage.damage == ZipDamage::kNone) {
    Report(ImportProblem::Kind::kReadFailed, file);
    return;
  }
  ImportProblem problem{};
  problem.kind = ImportProblem::Kind::kDamagedArchive;
  problem.file = file;
  problem.archive = damage;
  io_.report(problem);
}

bool RegisterImport::ReadFile(const std::string& name, const std::string& kind, std::vector<RegisterSource>& sources) {
  using Kind = ImportProblem::Kind;
  if (!IsZip(files_, name)) {
    RegisterSource summary;
    summary.kind = kind;
    summary.name = name;
    bool tried = false;
    const bool read = ReadCsvInParts(name, summary, tried);
    if (tried) {
      if (read) sources.push_back(summary);
      return read;
    }
    std::string why;
    const std::unique_ptr<ByteSource> source = io_.open(name, why);
    if (!source) {
      Report(Kind::kCannotOpen, name, why);
      return false;
    }
    if (!ReadCsv(name, *source, [] { return ZipError(); }, summary)) return false;
    sources.push_back(summary);
    return true;
  }
  std::string why;
  std::unique_ptr<RandomAccessFile> file = files_.OpenRandomAccess(name, why);
  if (!file) {
    Report(Kind::kCannotOpen, name, why);
    return false;
  }
  ZipArchive archive(std::move(file));
  if (archive.error().damage != ZipDamage::kNone) {
    ReportFailedRead(name, archive.error());
    return false;
  }
  bool any = false;
  for (const ZipEntry& entry : archive.entries()) {
    if (!EndsWith(entry.name, ".csv")) continue;  // the signature (.csv.asc) and anything else
    any = true;
    const std::string shown = name + ":" + entry.name;
    const std::unique_ptr<ByteSource> source = archive.Open(entry);
    if (!source) {
      ReportFailedRead(name, archive.error());
      return false;
    }
    RegisterSource summary;
    summary.kind = kind;
    summary.name = shown;
    if (!ReadCsv(shown, *source, [&] { return archive.error(); }, summary)) return false;
    sources.push_back(summary);
  }
  if (!any) Report(Kind::kArchiveWithoutCsv, name);
  return any;
}

void RegisterImport::ReadRange(RecordReader& reader, Encoding encoding, RegisterBuilder::Part& part, Range& range,
                               bool shows_progress, RegisterKind kind) {
  if (kind == RegisterKind::kInvoiceIssuers) ReadRows<InvoiceRowReader, InvoiceRow>(reader, encoding, part, range, shows_progress);
  else ReadRows<NtaRowReader, NtaRow>(reader, encoding, part, range, shows_progress);
}

template <class Reader, class Row>
void RegisterImport::ReadRows(RecordReader& reader, Encoding encoding, RegisterBuilder::Part& part, Range& range,
                              bool shows_progress) {
  Record record;
  Row row;
  Reader rows;
  RowProblem why;
  unsigned until_progress = kProgressEvery;
  std::uint64_t counted = 0;  // bytes added to the progress
  for (std::uint64_t at = reader.consumed(); reader.Next(record); at = reader.consumed()) {
    const std::uint64_t line = range.first_line + record.line - 1;
    if (record.ending.empty() && !range.ends_file) {
      range.leftover = true;  // the next range starts inside this record: it is read again from here
      range.leftover_at = range.start + at;
      range.leftover_line = line;
      break;
    }
    if (rows.Read(record, encoding, row, why)) {
      part.Add(row);
      ++range.taken;
      range.latest_date = std::max(range.latest_date, row.update_date);
      if (row.update_date != 0 && (range.earliest_date == 0 || row.update_date < range.earliest_date)) {
        range.earliest_date = row.update_date;
      }
      // Only difference files hold a corporation's past state, or the
      // deletion of a registration; the invoice issuers' full files hold
      // past periods too.
      if constexpr (std::is_same_v<Row, NtaRow>) range.difference_rows |= !row.latest;
      else range.difference_rows |= row.process == kInvoiceDeleted;
    } else {
      if (record.ending.empty() && !record.overlong) {
        // The last row, without a line ending: the file was cut off, or
        // its read failed there (a zip entry whose CRC-32 does not match
        // is refused as its last bytes are read), which is what is said.
        range.read_failed = reader.failed();
        if (!range.read_failed) range.cut_line = line;
        return;
      }
      if (range.refused++ < kReportedRefusals) range.refusals.emplace_back(line, why);
      if (record.overlong) reader.DrainOverlong(record, [](std::string_view) {});
    }
    if (--until_progress == 0) {
      until_progress = kProgressEvery;
      progress_bytes_ += reader.bytes_read() - counted;
      counted = reader.bytes_read();
      if (shows_progress && io_.progress) io_.progress(progress_bytes_, progress_total_);
    }
  }
  progress_bytes_ += reader.bytes_read() - counted;
  range.read_failed = reader.failed();
  range.next_line = range.first_line + reader.line() - 1;
}

bool RegisterImport::ReadCsv(const std::string& name, ByteSource& source, const std::function<ZipError()>& why_failed,
                             RegisterSource& summary) {
  RecordReader reader(source, Encoding::kUtf8, true);
  RegisterKind kind = RegisterKind::kCorporations;
  const Encoding encoding = StartReading(reader, std::nullopt, &kind);
  if (reader.failed()) {
    ReportFailedRead(name, why_failed());
    return false;
  }
  RegisterBuilder* const builder = builders_(kind);
  if (builder == nullptr) return false;
  summary.register_kind = kind;
  builder->StartGroup();
  progress_total_ = source.Size();
  progress_bytes_ = 0;
  Range range;
  ReadRange(reader, encoding, builder->MainPart(), range, true, kind);
  const ZipError damage = range.read_failed ? why_failed() : ZipError();
  return Conclude(name, {&range}, damage, summary);
}

// The ranges a file of `size` bytes is read in, by a thread each: one for
// every few megabytes, as many as there are cores, eight at most.
std::size_t RegisterImport::RangesFor(std::uint64_t size) {
  const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, kMostRanges);
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(size / (kSplitBytes / 2), 2, cores));
}

bool RegisterImport::ReadCsvInParts(const std::string& name, RegisterSource& summary, bool& tried) {
  tried = false;
  if (name == "-" || !files_.IsRegularFile(name)) return false;
  std::string why;
  const std::unique_ptr<RandomAccessFile> file = files_.OpenRandomAccess(name, why);
  if (!file || file->Size() < kSplitBytes) return false;
  const std::uint64_t size = file->Size();
  // Each range but the first starts after the first line break from its
  // even share of the file.
  std::vector<std::uint64_t> starts{0};
  const std::size_t ranges = RangesFor(size);
  std::string middle(kMiddleBytes, '\0');
  for (std::size_t i = 1; i < ranges; ++i) {
    const std::uint64_t from = size * i / ranges;
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(kMiddleBytes, size - from));
    if (!file->ReadAt(from, middle.data(), part)) return false;
    const std::size_t lf = std::string_view(middle.data(), part).find('\n');
    if (lf != std::string_view::npos && from + lf + 1 < size && from + lf + 1 > starts.back()) starts.push_back(from + lf + 1);
  }
  if (starts.size() < 2) return false;
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(size, kInputHeadBytes)), '\0');
  if (!file->ReadAt(0, head.data(), head.size())) return false;
  const RegisterKind kind = KindOfHead(head);
  tried = true;
  RegisterBuilder* const builder = builders_(kind);
  if (builder == nullptr) return false;
  std::vector<RegisterBuilder::Part*> parts;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::uint64_t end = i + 1 < starts.size() ? starts[i + 1] : size;
    parts.push_back(builder->ExtraPart((end - starts[i]) / kLeastRowBytes));
    if (parts.back() == nullptr) {
      builder->KeepExtraParts(0);
      tried = false;
      return false;
    }
  }
  summary.register_kind = kind;
  builder->StartGroup();

  // Each range by a thread of its own, through a file of its own: on
  // Windows a read at an offset moves the file's one position. The ranges'
  // line numbers are known once those before them are read.
  progress_total_ = size;
  progress_bytes_ = 0;
  std::vector<Range> found(starts.size());
  std::vector<std::unique_ptr<RandomAccessFile>> range_files;
  for (std::size_t i = 1; i < starts.size(); ++i) {
    range_files.push_back(files_.OpenRandomAccess(name, why));
    if (!range_files.back()) {
      builder->KeepExtraParts(0);
      Report(ImportProblem::Kind::kCannotOpen, name, why);
      return false;
    }
  }
  for (std::size_t i = 0; i < starts.size(); ++i) {
    found[i].start = starts[i];
    found[i].ends_file = i + 1 == starts.size();
  }
  RangeSource first_bytes(*file, 0, starts[1]);
  RecordReader first_reader(first_bytes, Encoding::kUtf8, true);
  const Encoding encoding = StartReading(first_reader, std::nullopt);
  std::vector<std::thread> readers;
  for (std::size_t i = 1; i < starts.size(); ++i) {
    readers.emplace_back([&, i] {
      RangeSource bytes(*range_files[i - 1], starts[i], found[i].ends_file ? size : starts[i + 1]);
      RecordReader reader(bytes, encoding, true);
      ReadRange(reader, encoding, *parts[i], found[i], false, kind);
      parts[i]->Sort();
    });
  }
  ReadRange(first_reader, encoding, *parts[0], found[0], true, kind);
  parts[0]->Sort();
  for (std::thread& reader : readers) reader.join();

  // A range is read from the right place where the one before it ended at
  // its start. Where a range ends inside a record (the start fell inside a
  // quoted line break), the ranges after it were read from the wrong place:
  // the rest of the file is read again from that record, by one thread.
  std::size_t kept = 1;
  while (kept < found.size() && !found[kept - 1].leftover && !found[kept - 1].read_failed) ++kept;
  builder->KeepExtraParts(kept);
  std::uint64_t shift = 0;  // lines before the range
  for (std::size_t i = 0; i < kept; ++i) {
    for (auto& refusal : found[i].refusals) refusal.first += shift;
    if (found[i].cut_line != 0) found[i].cut_line += shift;
    found[i].leftover_line += shift;
    shift += found[i].next_line - 1;
  }
  std::vector<const Range*> read;
  for (std::size_t i = 0; i < kept; ++i) read.push_back(&found[i]);
  Range rest;
  const Range& last = found[kept - 1];
  if (last.leftover) {
    rest.start = last.leftover_at;
    rest.first_line = last.leftover_line;
    RangeSource rest_bytes(*file, last.leftover_at, size);
    RecordReader rest_reader(rest_bytes, encoding, true);
    ReadRange(rest_reader, encoding, *parts[kept - 1], rest, true, kind);
    read.push_back(&rest);
  }
  return Conclude(name, read, {}, summary);
}

bool RegisterImport::Conclude(const std::string& name, const std::vector<const Range*>& ranges,
                              const ZipError& damage, RegisterSource& summary) {
  using Kind = ImportProblem::Kind;
  std::size_t reported = 0;
  for (const Range* range : ranges) {
    if (range->read_failed) {
      ReportFailedRead(name, damage);
      return false;
    }
    for (const auto& [line, why] : range->refusals) {
      if (reported++ < kReportedRefusals) io_.report(ImportProblem{Kind::kRefusedRow, name, line, 0, {}, why, {}});
    }
    if (range->cut_line != 0) {
      Report(Kind::kCutOff, name, {}, range->cut_line);
      return false;
    }
    summary.taken += range->taken;
    summary.refused += range->refused;
    summary.latest_date = std::max(summary.latest_date, range->latest_date);
    if (range->earliest_date != 0 && (summary.earliest_date == 0 || range->earliest_date < summary.earliest_date)) {
      summary.earliest_date = range->earliest_date;
    }
    summary.difference_rows |= range->difference_rows;
  }
  if (summary.taken == 0) {
    Report(Kind::kNoRegisterRows, name);
    return false;
  }
  if (summary.refused > kReportedRefusals) {
    Report(Kind::kMoreRefused, name, {}, 0, summary.refused - kReportedRefusals);
  }
  summary.date = DateText(summary.latest_date);
  return true;
}

std::uint64_t InputBytes(const std::vector<std::string>& names, const RegisterFileSystem& files) {
  std::uint64_t bytes = 0;
  for (const std::string& name : names) {
    std::string error;
    std::unique_ptr<RandomAccessFile> file = files.IsRegularFile(name) ? files.OpenRandomAccess(name, error) : nullptr;
    if (!file) continue;
    const std::uint64_t size = file->Size();
    if (IsZip(files, name)) {
      ZipArchive archive(std::move(file));
      for (const ZipEntry& entry : archive.entries()) bytes += entry.size;
    } else {
      bytes += size;
    }
  }
  return bytes;
}
