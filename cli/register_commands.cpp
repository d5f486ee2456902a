#include "register_commands.h"
#include "engine/register_problem_words.h"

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
#include "engine/output_buffer.h"
#include "text/record_reader.h"
#include "register/nta_row.h"
#include "register/file_kind.h"
#include "register/register_builder.h"
#include "register/register_files.h"
#include "text/new_file.h"
#include "text/utf8_path.h"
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

}  // namespace

namespace {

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
                              {std::to_string(written[w].entries), Megabytes(size), write.index_path}));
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
  text += Format(invoices ? m.info_periods : m.info_records, {std::to_string(index.entries())}) + "\n";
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
