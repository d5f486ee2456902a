#pragma once

// Reads the NTA's register files (a downloaded .zip, whose .csv entries are
// read, or an extracted .csv; UTF-8 or code page 932) into a builder, one
// group per CSV: the corporations' files and the invoice issuers', told
// apart by their rows' shape. Refused rows are reported with their file and line; what
// makes a file unusable (a damaged archive, a read error, a file cut off
// inside a row, no register rows at all) stops the whole import. A large
// CSV file is read in ranges, by a thread each.

#include <atomic>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "text/byte_source.h"
#include "text/record_reader.h"
#include "nta_row.h"
#include "register_builder.h"
#include "register_file_system.h"
#include "register_folder.h"
#include "register_index.h"
#include "zip_archive.h"

// Why a file cannot be used, or one of its rows is refused; the caller puts
// it in words.
struct ImportProblem {
  enum class Kind {
    kCannotOpen,         // detail: the system's reason
    kReadFailed,
    kDamagedArchive,     // archive: what is damaged
    kArchiveWithoutCsv,
    kRefusedRow,         // line; row: why
    kMoreRefused,        // count: refused beyond those reported
    kCutOff,             // line: the file ends inside the row on it
    kNoRegisterRows,
  };
  Kind kind;
  std::string file;  // as given; a zip's entry as ZIP:ENTRY
  std::uint64_t line = 0, count = 0;
  std::string detail;
  RowProblem row;
  ZipError archive;
};

struct ImportIo {
  std::function<void(const ImportProblem&)> report;
  FileOpener open;
  // The bytes of the file at hand read so far, and its size where known;
  // called every few thousand rows.
  std::function<void(std::uint64_t read, std::optional<std::uint64_t> size)> progress;
};

class RegisterImport {
 public:
  // Input files are found, and read at any offset, through `files`; what is
  // read as a stream (standard input, a CSV too small to split) through
  // io.open.
  // Each CSV's rows go to the builder of the register its first row belongs
  // to (the corporations' or the invoice issuers'), which `builders` gives,
  // making it when first asked; null stops the import, the caller having
  // said why.
  using BuilderFor = std::function<RegisterBuilder*(RegisterKind)>;
  RegisterImport(BuilderFor builders, ImportIo& io, const RegisterFileSystem& files = DiskFileSystem())
      : builders_(std::move(builders)), io_(io), files_(files) {}

  // Reads FILE's rows; false, with the reason reported, where it cannot be
  // used. Each CSV read is added to `sources` as `kind`.
  bool ReadFile(const std::string& name, const std::string& kind, std::vector<RegisterSource>& sources);

  // Files at least this large are read in ranges, by a thread each: two
  // at least, and up to kMostRanges, one for every half of kSplitBytes.
  static constexpr std::uint64_t kSplitBytes = std::uint64_t{4} << 20;
  static constexpr std::size_t kMostRanges = 8;
  static std::size_t RangesFor(std::uint64_t size);

 private:
  struct Range;
  bool ReadCsv(const std::string& name, ByteSource& source, const std::function<ZipError()>& why_failed,
               RegisterSource& summary);
  bool ReadCsvInParts(const std::string& name, RegisterSource& summary, bool& tried);
  void ReadRange(RecordReader& reader, Encoding encoding, RegisterBuilder::Part& part, Range& range, bool shows_progress,
                 RegisterKind kind);
  template <class Reader, class Row>
  void ReadRows(RecordReader& reader, Encoding encoding, RegisterBuilder::Part& part, Range& range, bool shows_progress);
  bool Conclude(const std::string& name, const std::vector<const Range*>& ranges, const ZipError& damage,
                RegisterSource& summary);
  void Report(ImportProblem::Kind kind, const std::string& file, std::string detail = {}, std::uint64_t line = 0,
              std::uint64_t count = 0);
  // A read that failed: the archive's damage where it is known, else a
  // read error.
  void ReportFailedRead(const std::string& file, const ZipError& damage);

  BuilderFor builders_;
  ImportIo& io_;
  const RegisterFileSystem& files_;
  std::atomic<std::uint64_t> progress_bytes_{0};  // read by every thread, of this file
  std::optional<std::uint64_t> progress_total_;
};

// The bytes the inputs hold, where known in advance, for reserving.
std::uint64_t InputBytes(const std::vector<std::string>& names, const RegisterFileSystem& files = DiskFileSystem());
