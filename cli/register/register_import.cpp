/*
 * Feeds register rows from plain CSV files and from the CSV entries of ZIP archives into a
 * RegisterBuilder. ReadFile tells the two apart by content and passes each CSV to ReadCsv, which
 * starts a builder group, settles the encoding and adds the rows that parse. Each CSV read to its
 * end yields one RegisterSource, in the order the groups were started, so sources and groups match
 * by position. A false result has already been reported, but rows added before it stay in the
 * builder, so the caller must then abandon the build.
 */
#include "register_import.h"

#include <algorithm>

#include "encoding.h"
#include "record_reader.h"
#include "nta_row.h"
#include "random_access_file.h"
#include "register_files.h"
#include "zip_archive.h"

namespace {

constexpr std::size_t kHeadBytes = 64 * 1024;
constexpr std::uint64_t kReportedRefusals = 20;  // per file; the rest are counted
constexpr unsigned kProgressEvery = 4096;

bool EndsWithCsv(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  // Setting bit 0x20 lowers ASCII letters and leaves the dot (0x2E) as it is, so ".CSV" and ".Csv"
  // both become ".csv".
  std::transform(end.begin(), end.end(), end.begin(), [](char c) { return static_cast<char>(c | 0x20); });
  return end == ".csv";
}

// Goes by the first four bytes, whatever the file is called. A file that cannot be opened here
// counts as no ZIP; ReadFile then opens it as CSV and reports the reason.
bool IsZip(const std::string& name) {
  if (name == "-" || !IsRegularFile(name)) return false;  // a pipe is read once, as CSV
  std::string error;
  const std::unique_ptr<RandomAccessFile> file = OpenRandomAccessFile(name, error);
  char magic[4];
  return file && file->ReadAt(0, magic, 4) && std::string_view(magic, 4) == "PK\x03\x04";
}

}  // namespace

void RegisterImport::Report(const std::string& text) {
  io_.progress.Clear();
  const std::string line = "pelinor-cli: " + text + "\n";
  io_.err.Write(line.data(), line.size());
}

bool RegisterImport::ReadFile(const std::string& name, const std::string& kind, std::vector<RegisterSource>& sources) {
  const Messages& m = io_.messages;
  if (!IsZip(name)) {
    std::string why;
    const std::unique_ptr<ByteSource> source = io_.open(name, why);
    if (!source) {
      Report(Format(m.cannot_open, {name, why}));
      return false;
    }
    RegisterSource summary{kind, "", 0, 0, name};
    // A plain file has no archive error to offer, so the reason is empty and ReadCsv falls back to
    // the general read failure.
    if (!ReadCsv(name, *source, [] { return std::string(); }, summary)) return false;
    sources.push_back(summary);
    return true;
  }
  std::string why;
  std::unique_ptr<RandomAccessFile> file = OpenRandomAccessFile(name, why);
  if (!file) {
    Report(Format(m.cannot_open, {name, why}));
    return false;
  }
  ZipArchive archive(std::move(file));
  if (!archive.error().empty()) {
    Report(Format(m.damaged_archive, {name, archive.error()}));
    return false;
  }
  bool any = false;
  for (const ZipEntry& entry : archive.entries()) {
    if (!EndsWithCsv(entry.name)) continue;  // the signature (.csv.asc) and anything else
    any = true;
    const std::string shown = name + ":" + entry.name;
    const std::unique_ptr<ByteSource> source = archive.Open(entry);
    if (!source) {
      Report(Format(m.damaged_archive, {name, archive.error()}));
      return false;
    }
    RegisterSource summary{kind, "", 0, 0, shown};
    if (!ReadCsv(shown, *source, [&] { return archive.error(); }, summary)) return false;
    sources.push_back(summary);
  }
  if (!any) Report(Format(m.archive_without_csv, {name}));
  return any;
}

bool RegisterImport::ReadCsv(const std::string& name, ByteSource& source, const std::function<std::string()>& why_failed,
                             RegisterSource& summary) {
  const Messages& m = io_.messages;
  builder_.StartGroup();
  // UTF-8 is provisional: the head must be read before the encoding can be detected, and
  // SetEncoding corrects it before the first record.
  RecordReader reader(source, Encoding::kUtf8, true);
  bool complete = false;
  const std::string_view head = reader.Head(kHeadBytes, complete);
  const DetectedEncoding detected = DetectEncoding(head, complete);
  // The NTA writes UTF-8 or code page 932, never UTF-16.
  const Encoding encoding = UnitWidth(detected.encoding) == 1 ? detected.encoding : Encoding::kUtf8;
  reader.SetEncoding(encoding);
  reader.Skip(detected.bom_length);
  const std::optional<std::uint64_t> size = source.Size();

  Record record;
  NtaRow row;
  NtaRowReader rows;
  std::string why;
  std::uint32_t latest_date = 0;
  unsigned until_progress = kProgressEvery;
  while (reader.Next(record)) {
    if (rows.Read(record, encoding, row, why)) {
      builder_.Add(row);
      ++summary.taken;
      latest_date = std::max(latest_date, row.update_date);
    } else {
      // Only a refused row gets here, so a sound last row without a line ending is still taken. An
      // overlong record is excluded because its missing ending does not show that the file stops
      // there.
      if (record.ending.empty() && !record.overlong) {
        // The last row, without a line ending: the file was cut off.
        Report(Format(m.cut_off_input, {name, std::to_string(record.line)}));
        return false;
      }
      // With 25 refusals the first 20 are reported here, the counter being tested before it grows,
      // and the summary below reports the other 5.
      if (summary.refused++ < kReportedRefusals) {
        Report(Format(m.refused_row, {name, std::to_string(record.line), why}));
      }
      if (record.overlong) reader.DrainOverlong(record, [](std::string_view) {});
    }
    if (--until_progress == 0) {
      until_progress = kProgressEvery;
      if (io_.progress.Due()) io_.progress.Show(reader.bytes_read(), size);
    }
  }
  // Next also returns false on a read error, so the end of the loop alone does not prove that the
  // file was read whole.
  if (reader.failed()) {
    const std::string reason = why_failed();
    Report(reason.empty() ? Format(m.read_failed, {name}) : Format(m.damaged_archive, {name, reason}));
    return false;
  }
  if (summary.taken == 0) {
    Report(Format(m.no_register_rows, {name}));
    return false;
  }
  if (summary.refused > kReportedRefusals) {
    Report(Format(m.more_refused, {name, std::to_string(summary.refused - kReportedRefusals)}));
  }
  summary.date = DateText(latest_date);
  return true;
}

// An estimate of the CSV bytes to come: archives count by their entries' sizes, and pipes or files
// that cannot be opened count as nothing.
std::uint64_t InputBytes(const std::vector<std::string>& names) {
  std::uint64_t bytes = 0;
  for (const std::string& name : names) {
    std::string error;
    std::unique_ptr<RandomAccessFile> file = IsRegularFile(name) ? OpenRandomAccessFile(name, error) : nullptr;
    if (!file) continue;
    const std::uint64_t size = file->Size();
    if (IsZip(name)) {
      ZipArchive archive(std::move(file));
      for (const ZipEntry& entry : archive.entries()) bytes += entry.size;
    } else {
      bytes += size;
    }
  }
  return bytes;
}
