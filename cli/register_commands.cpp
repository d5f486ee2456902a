#include "register_commands.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "core/strict_number.h"
#include "output_buffer.h"
#include "record_reader.h"
#include "register/nta_row.h"
#include "register/file_kind.h"
#include "register/register_builder.h"
#include "register/register_files.h"
#include "register/register_folder.h"
#include "register/register_import.h"
#include "register/name_index.h"

namespace {

constexpr std::uint64_t kMostReservedRows = std::uint64_t{1} << 26;

void WriteLine(ByteSink& sink, const std::string& text) {
  const std::string line = text + "\n";
  sink.Write(line.data(), line.size());
}


std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1e6);
  return text;
}

std::string_view CauseText(std::uint8_t cause, const Messages& m) {
  switch (cause) {
    case 1: return m.cause_liquidated;
    case 11: return m.cause_merged;
    case 21: return m.cause_registrar;
    case 31: return m.cause_other;
    default: return {};
  }
}

}  // namespace

void ReportProblem(ByteSink& err, const std::string& text) {
  const std::string line = ProblemLine(text);
  err.Write(line.data(), line.size());
}

std::string CodeText(unsigned code, int digits) {
  if (code == 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%0*u", digits, code);
  return text;
}

std::string RegisterPlace::Option() const {
  if (!named) return {};
  // Quoted where a shell would split or expand it.
  const bool plain = !folder.empty() && folder.find_first_not_of(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/\\._-:~") == std::string::npos;
  if (plain) return " --register-dir " + folder;
  std::string quoted = "'";
  for (const char c : folder) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return " --register-dir " + quoted + "'";
}

std::string ClosedDetail(const RegisterEntry& entry, const Messages& m) {
  std::string cause(CauseText(entry.close_cause, m));
  if (cause.empty()) cause = CodeText(entry.close_cause, 2);
  const std::string successor = entry.successor != 0 ? Format(m.successor_detail, {NumberDigits(entry.successor)}) : "";
  return Format(m.closed_detail, {DateText(entry.close_date), cause, successor});
}

std::string DamagedRegisterMessage(const RegisterPlace& place, const RegisterIndex& index, const Messages& m) {
  return Format(m.register_refused, {index.path(), m.index_damaged, place.Option()});
}

namespace {

// Whether the folder can hold a register (or can be made to, where
// `may_be_missing`); false with the reason reported.
bool FolderUsable(const RegisterPlace& place, bool may_be_missing, ByteSink& err, const Messages& m,
                  const std::string& missing = {}) {
  if (place.folder.empty()) {
    ReportProblem(err, std::string(m.no_register_folder));
    return false;
  }
  std::string target;
  switch (StateOfFolder(place.folder, target)) {
    case FolderState::kFolder: return true;
    case FolderState::kMissing:
      if (!may_be_missing) ReportProblem(err, missing.empty() ? Format(m.no_register, {place.folder, place.Option()}) : missing);
      return may_be_missing;
    case FolderState::kFile: ReportProblem(err, Format(m.register_folder_is_file, {place.folder})); return false;
    case FolderState::kDanglingLink: ReportProblem(err, Format(m.register_folder_dangling, {place.folder, target})); return false;
    case FolderState::kOther: ReportProblem(err, Format(m.register_folder_other, {place.folder})); return false;
  }
  return false;
}

}  // namespace

namespace {

std::string NoRegisterMessage(const RegisterPlace& place, RegisterKind kind, const Messages& m) {
  return Format(kind == RegisterKind::kInvoiceIssuers ? m.no_invoice_register : m.no_register,
                {place.folder, place.Option()});
}

// The index at `path`, the folder's current file of `kind` (empty: none), or
// null with the reason reported on `err`; `gone` set where the file is no
// longer there, a writer having replaced it since it was listed.
std::unique_ptr<RegisterIndex> OpenIndexFile(const RegisterPlace& place, const std::string& path, RegisterKind kind,
                                             ByteSink& err, const Messages& m, bool& gone) {
  gone = false;
  if (path.empty()) {
    ReportProblem(err, NoRegisterMessage(place, kind, m));
    return nullptr;
  }
  IndexProblem problem = IndexProblem::kMissing;
  std::string detail;
  std::unique_ptr<RegisterIndex> index = RegisterIndex::Open(path, problem, detail, kind);
  if (index) return index;
  std::string why;
  switch (problem) {
    case IndexProblem::kMissing:
      gone = true;
      ReportProblem(err, NoRegisterMessage(place, kind, m));
      return nullptr;
    case IndexProblem::kUnreadable:
#ifdef _WIN32
      // A file a writer has just removed cannot be opened on Windows until
      // its last reader lets it go, and says "access denied", not "missing":
      // the list names its successor by then.
      gone = true;
#endif
      why = Format(m.index_unreadable, {detail});
      break;
    case IndexProblem::kNotAnIndex: why = m.index_not_an_index; break;
    case IndexProblem::kOtherVersion:
      why = Format(m.index_other_version, {detail, std::to_string(register_format::kVersion)});
      break;
    case IndexProblem::kTruncated: why = m.index_truncated; break;
    case IndexProblem::kTrailingBytes: why = m.index_trailing_bytes; break;
    case IndexProblem::kDamaged:
    case IndexProblem::kNone: why = m.index_damaged; break;
  }
  ReportProblem(err, Format(m.register_refused, {path, why, place.Option()}));
  return nullptr;
}

// Why register.current cannot be used; empty where it can.
std::string CurrentListProblem(const RegisterPlace& place, CurrentListing listing, const std::string& detail,
                               const Messages& m) {
  if (listing == CurrentListing::kListed || listing == CurrentListing::kNumbered) return {};
  const std::string why = listing == CurrentListing::kUnreadable ? Format(m.index_unreadable, {detail})
                                                                 : std::string(m.index_not_an_index);
  return ProblemLine(Format(m.register_refused, {CurrentListPath(place.folder), why, place.Option()}));
}

}  // namespace

OpenedRegisters OpenRegisters(const RegisterPlace& place, const Messages& m) {
  OpenedRegisters opened;
  {
    StringSink corporations(opened.corporations_problem), invoices(opened.invoice_problem);
    const bool usable = FolderUsable(place, false, corporations, m, NoRegisterMessage(place, RegisterKind::kCorporations, m));
    FolderUsable(place, false, invoices, m, NoRegisterMessage(place, RegisterKind::kInvoiceIssuers, m));
    if (!usable) return opened;
    opened.corporations_problem.clear();
    opened.invoice_problem.clear();
  }
  // The files the folder names now; where a writer removed one since they
  // were listed, those that replaced them.
#ifdef _WIN32
  // On Windows a file a writer has just removed, or one a writer that
  // ended has not yet let go, may refuse a reader for a moment.
  constexpr int kAttempts = 50;
#else
  constexpr int kAttempts = 3;
#endif
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
#ifdef _WIN32
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
#endif
    opened = OpenedRegisters{};
    CurrentFiles current;
    std::string detail;
    const CurrentListing listing = ReadCurrentFiles(place.folder, current, detail);
    if (const std::string problem = CurrentListProblem(place, listing, detail, m); !problem.empty()) {
      opened.corporations_problem = opened.invoice_problem = problem;
      return opened;
    }
    opened.corporations_imported = !current.corporations.empty();
    opened.invoices_imported = !current.invoice_issuers.empty();
    StringSink corporations(opened.corporations_problem), invoices(opened.invoice_problem);
    bool corporations_gone = false, invoices_gone = false;
    opened.corporations = OpenIndexFile(place, current.corporations, RegisterKind::kCorporations, corporations, m,
                                        corporations_gone);
    opened.invoice_issuers = OpenIndexFile(place, current.invoice_issuers, RegisterKind::kInvoiceIssuers, invoices, m,
                                           invoices_gone);
    if (!corporations_gone && !invoices_gone) break;
  }
  return opened;
}

std::unique_ptr<RegisterIndex> OpenRegister(const RegisterPlace& place, ByteSink& err, const Messages& m,
                                            RegisterKind kind) {
  OpenedRegisters opened = OpenRegisters(place, m);
  const bool invoices = kind == RegisterKind::kInvoiceIssuers;
  const std::string& problem = invoices ? opened.invoice_problem : opened.corporations_problem;
  err.Write(problem.data(), problem.size());
  return std::move(invoices ? opened.invoice_issuers : opened.corporations);
}

std::unique_ptr<InvoiceRegister> OpenInvoiceRegister(const RegisterPlace& place, ByteSink& err, const Messages& m) {
  std::unique_ptr<RegisterIndex> index = OpenRegister(place, err, m, RegisterKind::kInvoiceIssuers);
  return index ? std::make_unique<InvoiceRegister>(std::move(index)) : nullptr;
}

namespace {

std::string RowProblemText(const RowProblem& why, const Messages& m) {
  using Kind = RowProblem::Kind;
  switch (why.kind) {
    case Kind::kOverlong: return std::string(m.row_overlong);
    case Kind::kBrokenQuote: return std::string(m.row_broken_quote);
    case Kind::kColumns: return Format(m.row_columns, {std::to_string(why.count), std::to_string(why.column)});
    case Kind::kBadBytes: return Format(m.row_bad_bytes, {NameOf(why.encoding), std::to_string(why.column)});
    case Kind::kBadNumber: return Format(m.row_bad_number, {why.text});
    case Kind::kBadRegistrationNumber: return Format(m.row_bad_registration_number, {why.text});
    case Kind::kRegistrationWithoutT: return Format(m.row_registration_without_t, {why.text});
    case Kind::kBadSuccessor: return Format(m.row_bad_successor, {why.text});
    case Kind::kBadDate: return Format(m.row_bad_date, {why.text, std::to_string(why.column)});
    case Kind::kNoSuchDate: return Format(m.row_no_such_date, {why.text, std::to_string(why.column)});
    case Kind::kMissingDate: return Format(m.row_missing_date, {std::to_string(why.column), why.text});
    case Kind::kBadCode: return Format(m.row_bad_code, {why.text, std::to_string(why.column)});
    case Kind::kTooMuchText: return Format(m.row_too_much_text, {std::to_string(why.count)});
  }
  return {};
}

}  // namespace

std::string_view ZipDamageText(ZipDamage damage, const Messages& m) {
  switch (damage) {
    case ZipDamage::kNone: return {};
    case ZipDamage::kTooShort: return m.zip_too_short;
    case ZipDamage::kNoEndOfDirectory: return m.zip_no_end_of_directory;
    case ZipDamage::kZip64: return m.zip64;
    case ZipDamage::kDirectoryOutside: return m.zip_directory_outside;
    case ZipDamage::kDirectoryUnreadable: return m.zip_directory_unreadable;
    case ZipDamage::kDirectoryBroken: return m.zip_directory_broken;
    case ZipDamage::kNoLocalHeader: return m.zip_no_local_header;
    case ZipDamage::kOtherMethod: return m.zip_other_method;
    case ZipDamage::kEncrypted: return m.zip_encrypted;
    case ZipDamage::kDataOutside: return m.zip_data_outside;
    case ZipDamage::kEndsInsideEntry: return m.zip_ends_inside_entry;
    case ZipDamage::kCannotInflate: return m.zip_cannot_inflate;
    case ZipDamage::kDataEndsEarly: return m.zip_data_ends_early;
    case ZipDamage::kBrokenDeflate: return m.zip_broken_deflate;
    case ZipDamage::kWrongCrcOrSize: return m.zip_wrong_crc_or_size;
  }
  return {};
}

namespace {

std::string ImportProblemText(const ImportProblem& problem, const Messages& m) {
  using Kind = ImportProblem::Kind;
  const std::string& file = problem.file;
  switch (problem.kind) {
    case Kind::kCannotOpen: return Format(m.cannot_open, {file, problem.detail});
    case Kind::kReadFailed: return Format(m.read_failed, {file});
    case Kind::kDamagedArchive:
      return Format(m.damaged_archive, {file, Format(ZipDamageText(problem.archive.damage, m), {problem.archive.entry})});
    case Kind::kArchiveWithoutCsv: return Format(m.archive_without_csv, {file});
    case Kind::kRefusedRow: return Format(m.refused_row, {file, std::to_string(problem.line), RowProblemText(problem.row, m)});
    case Kind::kMoreRefused: return Format(m.more_refused, {file, std::to_string(problem.count)});
    case Kind::kCutOff: return Format(m.cut_off_input, {file, std::to_string(problem.line)});
    case Kind::kNoRegisterRows: return Format(m.no_register_rows, {file});
  }
  return file;
}

// The file a command is not for, by the files' kinds: for update the first
// full file, for import the first file where all hold only differences;
// none where the command fits them all.
std::optional<std::size_t> MisfitOf(bool update, const std::vector<FileKind>& kinds) {
  if (update) {
    const auto full = std::find(kinds.begin(), kinds.end(), FileKind::kFull);
    if (full != kinds.end()) return static_cast<std::size_t>(full - kinds.begin());
    return std::nullopt;
  }
  const bool only_differences =
      std::all_of(kinds.begin(), kinds.end(), [](FileKind kind) { return kind == FileKind::kDifference; });
  if (!kinds.empty() && only_differences) return 0;
  return std::nullopt;
}

}  // namespace

namespace {

// One register being written by an import or update: its new index file,
// its builder, and the register it replaces.
struct RegisterWrite {
  RegisterKind kind;
  std::uint64_t number = 1;
  std::string index_path;
  std::unique_ptr<RegisterIndex> old;
  std::unique_ptr<NewFile> file;
  std::unique_ptr<RegisterBuilder> builder;
  std::vector<RegisterSource> sources;  // the old register's, then this run's
  std::size_t first_new = 0;
};

// Adds the stored register's records to the builder, as its own group.
bool AddStored(RegisterWrite& write) {
  RegisterBuilder& builder = *write.builder;
  builder.StartGroup();
  builder.MarkStoredGroup();
  if (write.kind == RegisterKind::kInvoiceIssuers) {
    return ForEachPeriod(*write.old, [&](const InvoiceEntry& entry) { builder.Add(entry); });
  }
  return write.old->ForEach([&](const RegisterEntry& entry) { builder.Add(entry); }, true);
}

}  // namespace

int RunRegisterImport(const std::vector<std::string>& files, bool update, const RegisterPlace& place,
                      CliEnvironment& environment, const Messages& m, const ImportWatch& watch) {
  ByteSink& err = environment.err;
  const auto refuse_kind = [&](const std::string& name) {
    ReportProblem(err, Format(update ? m.full_file_for_update : m.difference_file_for_import, {name, place.Option()}));
    ReportProblem(err, std::string(m.register_unchanged));
    return 2;
  };
  // What the names tell is known before anything is read.
  std::vector<FileKind> kinds;
  for (const std::string& file : files) kinds.push_back(KindByName(file));
  if (const auto misfit = MisfitOf(update, kinds)) return refuse_kind(files[*misfit]);
  if (!FolderUsable(place, !update, err, m)) return 2;
  std::string error;
  bool in_the_way = false;  // a link Windows cannot follow, say
  if (!MakeFolders(place.folder, error, in_the_way)) {
    ReportProblem(err, in_the_way ? Format(m.register_folder_other, {place.folder})
                                  : Format(m.cannot_write_register, {place.folder, error}));
    return 2;
  }
  // One writer at a time, for both registers; readers take no lock and
  // keep the index they opened.
  const std::unique_ptr<WriterLock> lock = WriterLock::Take(place.folder, error, [&] {
    ReportProblem(err, Format(m.waiting_for_writer, {place.folder}));
  });
  if (!lock) {
    ReportProblem(err, Format(m.cannot_lock_register, {place.folder, error}));
    return 2;
  }
  // The files readers open now; a register.current that cannot be read is
  // written again from the files' numbers.
  CurrentFiles current;
  std::string detail;
  CurrentListing listing = ReadCurrentFiles(place.folder, current, detail);
  // Under the lock no file it names can go, so one that is missing was never
  // there: such a list is as damaged as any other no writer wrote, rather
  // than a reason to remove the files it does not name.
  const auto missing = [](const std::string& path) {
    std::error_code error;
    return !path.empty() && !std::filesystem::exists(PathOf(path), error);
  };
  if (listing == CurrentListing::kListed && (missing(current.corporations) || missing(current.invoice_issuers))) {
    listing = CurrentListing::kDamaged;
  }
  if (listing != CurrentListing::kListed && listing != CurrentListing::kNumbered) current = NewestIndexFiles(place.folder);
  RemoveLeftovers(place.folder, current);
  // A folder an earlier version wrote is listed before any new file takes
  // its name, so that its readers never take a new file for the newest.
  if (listing != CurrentListing::kListed && !CommitCurrentFiles(place.folder, current, error)) {
    ReportProblem(err, Format(m.cannot_write_register, {place.folder, error}));
    ReportProblem(err, std::string(m.register_unchanged));
    return 2;
  }
  if (listing != CurrentListing::kListed) PassWriterStep();
  // Both registers' new files take one number, above any file there.
  const std::uint64_t number = NextIndexNumber(place.folder);

  ProgressLine progress(err, environment.err_is_terminal, environment.seconds, m);
  const auto give_up = [&] {
    progress.Clear();
    ReportProblem(err, std::string(m.register_unchanged));
    return 2;
  };
  const std::uint64_t input_bytes = InputBytes(files);
  // Each register's writer, made when its first file comes: a register no
  // file was given for is left as it is.
  std::vector<std::unique_ptr<RegisterWrite>> writes;
  const auto builder_for = [&](RegisterKind kind) -> RegisterBuilder* {
    for (const auto& write : writes) {
      if (write->kind == kind) return write->builder.get();
    }
    auto write = std::make_unique<RegisterWrite>();
    write->kind = kind;
    write->number = number;
    write->index_path = IndexFilePath(place.folder, write->number, kind);
    if (update) {
      bool gone = false;  // none can go: this writer holds the lock
      write->old = OpenIndexFile(place, current.Of(kind), kind, err, m, gone);
      if (!write->old) return nullptr;
      write->sources = write->old->sources();
    }
    // The new index is written under a name of its own and takes the
    // index's name only when it is complete.
    write->file = NewFile::Create(UnfinishedPath(write->index_path), error);
    if (!write->file) {
      ReportProblem(err, Format(m.cannot_write_register, {place.folder, error}));
      return nullptr;
    }
    const std::uint64_t expected_rows = std::min(input_bytes / 64 + (write->old ? write->old->count() : 0), kMostReservedRows);
    write->builder = std::make_unique<RegisterBuilder>(*write->file, expected_rows, kind);
    if (write->old && !AddStored(*write)) {
      ReportProblem(err, DamagedRegisterMessage(place, *write->old, m));
      return nullptr;
    }
    write->first_new = write->sources.size();
    writes.push_back(std::move(write));
    return writes.back()->builder.get();
  };
  std::size_t file_at = 0;  // the file being read, for `watch`
  ImportIo io{[&](const ImportProblem& problem) {
                progress.Clear();
                ReportProblem(err, ImportProblemText(problem, m));
              },
              environment.open,
              [&](std::uint64_t read, std::optional<std::uint64_t> size) {
                if (watch && size && *size > 0) {
                  const double share = static_cast<double>(std::min(read, *size)) / static_cast<double>(*size);
                  watch((static_cast<double>(file_at) + share) / static_cast<double>(files.size()));
                }
                if (progress.Due()) progress.Show(read, size);
              }};
  RegisterImport import(builder_for, io);
  std::vector<RegisterSource> read;
  for (; file_at < files.size(); ++file_at) {
    if (!import.ReadFile(files[file_at], update ? "update" : "import", read)) return give_up();
  }
  progress.Clear();
  for (const RegisterSource& source : read) {
    for (const auto& write : writes) {
      if (write->kind == source.register_kind) write->sources.push_back(source);
    }
  }
  // What the rows tell, where the names did not: each register's files by
  // themselves.
  for (const auto& write : writes) {
    kinds.clear();
    for (std::size_t i = write->first_new; i < write->sources.size(); ++i) {
      kinds.push_back(KindOf(write->sources[i].name, write->sources[i]));
    }
    if (const auto misfit = MisfitOf(update, kinds)) return refuse_kind(write->sources[write->first_new + *misfit].name);
    // An import replaces the register whole: files that neither their names
    // nor their rows show to be full files (a day's changes hold rows of a
    // few days, a full file's span years) never replace one already there.
    const bool replaces = !update && !current.Of(write->kind).empty();
    if (replaces && std::none_of(kinds.begin(), kinds.end(), [](FileKind kind) { return kind == FileKind::kFull; })) {
      ReportProblem(err, Format(m.unproven_full_file_for_import,
                                {write->sources[write->first_new].name, place.Option()}));
      ReportProblem(err, std::string(m.register_unchanged));
      return 2;
    }
  }
  for (const RegisterSource& source : read) {
    ReportProblem(err, Format(m.file_summary, {source.name, std::to_string(source.taken), std::to_string(source.refused)}));
  }
  std::vector<RegisterBuilder::Written> written(writes.size());
  for (std::size_t w = 0; w < writes.size(); ++w) {
    RegisterWrite& write = *writes[w];
    // Files of one day rank by their dates, whichever order they came in,
    // after the register's own state (group 0); the register lists them so.
    const std::vector<RegisterSource>& sources = write.sources;
    std::vector<std::size_t> order(sources.size() - write.first_new);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<std::uint32_t> dates(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      dates[i] = DateOfFile(sources[write.first_new + i].name, sources[write.first_new + i]);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return dates[a] < dates[b]; });
    std::vector<RegisterSource> by_date(sources.begin(), sources.begin() + static_cast<std::ptrdiff_t>(write.first_new));
    const std::size_t first_group = write.old ? 1 : 0;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
      write.builder->SetGroupRank(order[rank] + first_group, static_cast<std::uint32_t>(rank + first_group));
      write.builder->SetGroupDate(order[rank] + first_group, dates[order[rank]]);
      by_date.push_back(sources[write.first_new + order[rank]]);
    }
    if (!write.builder->Finish(by_date, written[w])) {
      ReportProblem(err, Format(m.cannot_write_register, {place.folder, write.file->WriteError()}));
      return give_up();
    }
  }
  // Neither the rows held nor the register replaced are needed any more:
  // their memory goes before the name indexes are made.
  for (const auto& write : writes) {
    write->builder.reset();
    write->old.reset();
  }
  // Both are complete before either takes its name, and readers go by
  // register.current, so they take both or neither: the one commit. Each
  // register's name index is made from its file as written and takes its
  // name, under the register's number, before the commit too.
  NameIndexWrites name_indexes;
  for (const auto& write : writes) {
    if (!name_indexes.Build(UnfinishedPath(write->index_path), write->index_path, write->kind, error)) {
      ReportProblem(err, Format(m.cannot_write_register, {place.folder, error}));
      return give_up();
    }
  }
  if (!name_indexes.Commit(error)) {
    ReportProblem(err, Format(m.cannot_write_register, {place.folder, error}));
    RemoveLeftovers(place.folder, current);
    return give_up();
  }
  CurrentFiles written_files = current;
  for (const auto& write : writes) {
    if (!write->file->CommitAs(write->index_path, error)) {
      ReportProblem(err, Format(m.cannot_write_register, {place.folder, error}));
      RemoveLeftovers(place.folder, current);
      return give_up();
    }
    written_files.Of(write->kind) = write->index_path;
    PassWriterStep();
  }
  SyncFolder(place.folder);
  if (!CommitCurrentFiles(place.folder, written_files, error)) {
    ReportProblem(err, Format(m.cannot_write_register, {place.folder, error}));
    RemoveLeftovers(place.folder, current);
    return give_up();
  }
  PassWriterStep();
  RemoveLeftovers(place.folder, written_files);
  for (std::size_t w = 0; w < writes.size(); ++w) {
    RegisterWrite& write = *writes[w];
    const bool invoices = write.kind == RegisterKind::kInvoiceIssuers;
    if (written[w].skipped_older > 0) {
      ReportProblem(err, Format(invoices ? m.skipped_older_registrations : m.skipped_older,
                                {std::to_string(written[w].skipped_older)}));
    }
    IndexProblem problem;
    std::string detail;
    const auto index = RegisterIndex::Open(write.index_path, problem, detail, write.kind);
    const std::uint64_t size = index ? index->file_size() : 0;
    ReportProblem(err, Format(invoices ? m.invoice_register_written : m.register_written,
                              {std::to_string(written[w].corporations), Megabytes(size), write.index_path}));
  }
  return 0;
}

namespace {

// What one register holds, for `register info`; false where it proves damaged.
bool DescribeRegister(const RegisterIndex& index, const RegisterPlace& place, CliEnvironment& environment,
                      const Messages& m) {
  const bool invoices = index.kind() == RegisterKind::kInvoiceIssuers;
  std::string text = Format(invoices ? m.info_invoice_place : m.info_place, {index.path(), Megabytes(index.file_size())}) + "\n";
  // The NTA's terms ask users of the data to name its source.
  text += std::string(invoices ? m.credit_invoice : m.credit_corporate) + "\n";
  text += Format(invoices ? m.info_periods : m.info_records, {std::to_string(index.corporations())}) + "\n";
  if (index.withdrawn() > 0) {
    text += Format(invoices ? m.info_deleted : m.info_withdrawn, {std::to_string(index.withdrawn())}) + "\n";
  }
  const std::uint64_t per_record = index.count() == 0 ? 0 : (index.file_size() - index.text_size()) / index.count();
  text += Format(m.info_layout, {Megabytes(index.text_size()), std::to_string(per_record)}) + "\n";
  // The name index find searches, against the register's size.
  const std::string names_path = NameIndexPathFor(index.path());
  std::error_code no_size;
  const std::uint64_t names_size = std::filesystem::file_size(PathOf(names_path), no_size);
  if (!no_size && index.file_size() > 0) {
    text += Format(m.name_index_written, {Megabytes(names_size), std::to_string(names_size * 100 / index.file_size()),
                                          names_path}) + "\n";
  }
  for (const RegisterSource& source : index.sources()) {
    text += Format(m.info_source, {source.kind, source.date, source.name, std::to_string(source.taken),
                                   std::to_string(source.refused)}) + "\n";
  }
  environment.out.Write(text.data(), text.size());
  const bool intact = invoices ? ForEachPeriod(index, [](const InvoiceEntry&) {}) : index.ForEach([](const RegisterEntry&) {});
  if (!intact) {
    ReportProblem(environment.err, DamagedRegisterMessage(place, index, m));
    return false;
  }
  WriteLine(environment.out, std::string(m.info_intact));
  return true;
}

}  // namespace

// Both registers where both are imported; either alone where only it is.
int RunRegisterInfo(const RegisterPlace& place, CliEnvironment& environment, const Messages& m) {
  const OpenedRegisters opened = OpenRegisters(place, m);
  const bool invoices = opened.invoices_imported;
  const bool corporations = !invoices || opened.corporations_imported;
  const auto describe = [&](const std::unique_ptr<RegisterIndex>& index, const std::string& problem) {
    if (index) return DescribeRegister(*index, place, environment, m);
    environment.err.Write(problem.data(), problem.size());
    return false;
  };
  int status = 0;
  if (corporations && !describe(opened.corporations, opened.corporations_problem)) status = 2;
  if (invoices) {
    if (corporations) WriteLine(environment.out, "");
    if (!describe(opened.invoice_issuers, opened.invoice_problem)) status = 2;
  }
  return status;
}
