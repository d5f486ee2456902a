#include "folder_import.h"

#include <algorithm>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <system_error>
#include <thread>

#include "file_kind.h"
#include "invoice_register.h"
#include "name_index_build.h"
#include "register_builder.h"
#include "register_files.h"
#include "row_fields.h"
#include "text/new_file.h"
#include "text/utf8_path.h"

std::optional<double> ImportProgress::Done() const {
  if (!size || *size == 0 || files == 0) return std::nullopt;
  const double share = static_cast<double>(std::min(read, *size)) / static_cast<double>(*size);
  return (static_cast<double>(file) + share) / static_cast<double>(files);
}

namespace {

using Refusal = ImportRefusal::Kind;

// The size from which a block of memory comes from the system itself and
// goes back to it when freed (glibc; elsewhere nothing).
void SetLargeBlockSize([[maybe_unused]] int bytes) {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, bytes);
#endif
}

constexpr std::uint64_t kMostReservedRows = std::uint64_t{1} << 26;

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

// One register being written: its new index file, its builder, and the
// register it replaces.
struct RegisterWrite {
  RegisterKind kind;
  std::string index_path;
  std::unique_ptr<RegisterIndex> old;
  std::unique_ptr<NewFile> file;
  std::unique_ptr<RegisterBuilder> builder;
  std::vector<RegisterSource> sources;  // the old register's, then this run's
  std::size_t first_new = 0;
  RegisterBuilder::Written written;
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

// One run of the import, step by step; each step false where it refused,
// the refusal in the result.
class ImportRun {
 public:
  ImportRun(const FolderImport& request, const FolderImportWatch& watch) : request_(request), watch_(watch) {}

  FolderImportResult Run() {
    const bool imported = FitsByNames() && FolderReady() && Lock() && ListCurrentFiles() && ReadFiles() &&
                          FitsByRows() && WriteRegisters() && BuildNameIndexes() && Commit();
    if (imported) Describe();
    return std::move(result_);
  }

 private:
  bool Refuse(Refusal kind, std::string file = {}, std::string detail = {}) {
    result_.refusal.kind = kind;
    result_.refusal.file = std::move(file);
    result_.refusal.detail = std::move(detail);
    return false;
  }
  // A write that failed once the folder's files may have begun to change:
  // what it left goes again.
  bool RefuseWrite() {
    RemoveLeftovers(folder(), current_);
    return Refuse(Refusal::kCannotWrite, {}, error_);
  }
  const std::string& folder() const { return request_.folder; }
  Refusal MisfitRefusal() const { return request_.update ? Refusal::kFullFileForUpdate : Refusal::kDifferenceFileForImport; }

  // What the names tell is known before anything is read.
  bool FitsByNames() {
    std::vector<FileKind> kinds;
    for (const std::string& file : request_.files) kinds.push_back(KindByName(file));
    if (const auto misfit = MisfitOf(request_.update, kinds)) return Refuse(MisfitRefusal(), request_.files[*misfit]);
    return true;
  }

  // The folder there (an update's) or made (an import's).
  bool FolderReady() {
    if (folder().empty()) return Refuse(Refusal::kNoFolder);
    std::string target;
    const FolderState state = StateOfFolder(folder(), target);
    if (state != FolderState::kFolder && !(state == FolderState::kMissing && !request_.update)) {
      result_.refusal.folder_state = state;
      return Refuse(Refusal::kFolderUnusable, {}, state == FolderState::kDanglingLink ? target : std::string());
    }
    bool in_the_way = false;  // a link Windows cannot follow, say
    if (!MakeFolders(folder(), error_, in_the_way)) {
      if (!in_the_way) return Refuse(Refusal::kCannotMakeFolder, {}, error_);
      result_.refusal.folder_state = FolderState::kOther;
      return Refuse(Refusal::kFolderUnusable);
    }
    return true;
  }

  // One writer at a time, for both registers; readers take no lock and
  // keep the index they opened.
  bool Lock() {
    lock_ = WriterLock::Take(folder(), error_, [&] {
      result_.waited = true;
      if (watch_.waiting) watch_.waiting();
    });
    return lock_ ? true : Refuse(Refusal::kCannotLock, {}, error_);
  }

  // The files readers open now; a register.current that cannot be read is
  // written again from the files' numbers.
  bool ListCurrentFiles() {
    std::string detail;
    CurrentListing listing = ReadCurrentFiles(folder(), current_, detail);
    // Under the lock no file it names can go, so one that is missing was
    // never there: such a list is as damaged as any other no writer wrote,
    // rather than a reason to remove the files it does not name.
    const auto missing = [](const std::string& path) {
      std::error_code error;
      return !path.empty() && !std::filesystem::exists(PathOf(path), error);
    };
    if (listing == CurrentListing::kListed && (missing(current_.corporations) || missing(current_.invoice_issuers))) {
      listing = CurrentListing::kDamaged;
    }
    if (listing != CurrentListing::kListed && listing != CurrentListing::kNumbered) current_ = NewestIndexFiles(folder());
    RemoveLeftovers(folder(), current_);
    // A folder an earlier version wrote is listed before any new file takes
    // its name, so that its readers never take a new file for the newest.
    if (listing != CurrentListing::kListed) {
      if (!CommitCurrentFiles(folder(), current_, error_)) return Refuse(Refusal::kCannotWrite, {}, error_);
      PassWriterStep();
    }
    // Both registers' new files take one number, above any file there.
    number_ = NextIndexNumber(folder());
    return true;
  }

  // The register's writer, made when its first file comes: a register no
  // file was given for is left as it is. Null where it cannot be made.
  RegisterBuilder* BuilderFor(RegisterKind kind) {
    for (const auto& write : writes_) {
      if (write->kind == kind) return write->builder.get();
    }
    auto write = std::make_unique<RegisterWrite>();
    write->kind = kind;
    write->index_path = IndexFilePath(folder(), number_, kind);
    if (request_.update && !OpenStored(*write)) return nullptr;
    // The new index is written under a name of its own and takes the
    // index's name only when it is complete.
    write->file = NewFile::Create(UnfinishedPath(write->index_path), error_);
    if (!write->file) {
      Refuse(Refusal::kCannotWrite, {}, error_);
      return nullptr;
    }
    const std::uint64_t stored_rows = write->old ? write->old->count() : 0;
    const std::uint64_t expected_rows = std::min(input_bytes_ / 64 + stored_rows, kMostReservedRows);
    write->builder = std::make_unique<RegisterBuilder>(*write->file, expected_rows, kind);
    if (write->old && !AddStored(*write)) {
      result_.refusal.register_kind = kind;
      result_.refusal.index_problem = IndexProblem::kDamaged;
      Refuse(Refusal::kRegisterUnusable, write->old->path());
      return nullptr;
    }
    write->first_new = write->sources.size();
    writes_.push_back(std::move(write));
    return writes_.back()->builder.get();
  }

  // An update's register as it stands (none can replace it: this writer
  // holds the lock).
  bool OpenStored(RegisterWrite& write) {
    const std::string& path = current_.Of(write.kind);
    IndexProblem problem = IndexProblem::kMissing;
    std::string detail;
    if (!path.empty()) write.old = RegisterIndex::Open(path, problem, detail, write.kind);
    if (!write.old) {
      result_.refusal.register_kind = write.kind;
      result_.refusal.index_problem = problem;
      return Refuse(Refusal::kRegisterUnusable, path, detail);
    }
    write.sources = write.old->sources();
    return true;
  }

  bool ReadFiles() {
    if (watch_.reading_begins) watch_.reading_begins();
    input_bytes_ = InputBytes(request_.files);
    std::size_t file_at = 0;
    ImportIo io{[&](const ImportProblem& problem) {
                  result_.problems.push_back(problem);
                  if (watch_.problem) watch_.problem(problem);
                },
                request_.open,
                [&](std::uint64_t read, std::optional<std::uint64_t> size) {
                  if (watch_.progress) watch_.progress(ImportProgress{file_at, request_.files.size(), read, size});
                }};
    RegisterImport import([this](RegisterKind kind) { return BuilderFor(kind); }, io);
    for (; file_at < request_.files.size(); ++file_at) {
      if (import.ReadFile(request_.files[file_at], request_.update ? "update" : "import", read_)) continue;
      // The builder's refusal where it could not be made; else the file's.
      if (result_.refusal.kind == Refusal::kNone) Refuse(Refusal::kFileUnusable, request_.files[file_at]);
      return false;
    }
    if (watch_.reading_ends) watch_.reading_ends();
    for (const RegisterSource& source : read_) {
      for (const auto& write : writes_) {
        if (write->kind == source.register_kind) write->sources.push_back(source);
      }
    }
    return true;
  }

  // What the rows tell, where the names did not: each register's files by
  // themselves.
  bool FitsByRows() {
    for (const auto& write : writes_) {
      std::vector<FileKind> kinds;
      for (std::size_t i = write->first_new; i < write->sources.size(); ++i) {
        kinds.push_back(KindOf(write->sources[i].name, write->sources[i]));
      }
      if (const auto misfit = MisfitOf(request_.update, kinds)) {
        return Refuse(MisfitRefusal(), write->sources[write->first_new + *misfit].name);
      }
      // An import replaces the register whole: files that neither their
      // names nor their rows show to be full files (a day's changes hold
      // rows of a few days, a full file's span years) never replace one
      // already there.
      const bool replaces = !request_.update && !current_.Of(write->kind).empty();
      if (replaces && std::none_of(kinds.begin(), kinds.end(), [](FileKind kind) { return kind == FileKind::kFull; })) {
        return Refuse(Refusal::kUnprovenFullFile, write->sources[write->first_new].name);
      }
      // Nor does an older edition replace a newer one: the newest of the
      // files must be at least as new as the edition the register stands on.
      if (replaces) {
        std::size_t newest = write->first_new;
        for (std::size_t i = write->first_new; i < write->sources.size(); ++i) {
          if (DateOfFile(write->sources[i].name, write->sources[i]) >
              DateOfFile(write->sources[newest].name, write->sources[newest])) {
            newest = i;
          }
        }
        const std::uint32_t files_date = DateOfFile(write->sources[newest].name, write->sources[newest]);
        const std::uint32_t register_date = StoredDate(write->kind);
        if (files_date < register_date) {
          result_.refusal.file_date = DateText(files_date);
          return Refuse(Refusal::kOlderThanRegister, write->sources[newest].name, DateText(register_date));
        }
      }
    }
    result_.files = read_;
    return true;
  }

  // The date of the newest full edition the register stands on now (the
  // day's changes applied since do not count: an import of that edition
  // again starts from it); 0 where it cannot be read (an import is how a
  // damaged register is replaced).
  std::uint32_t StoredDate(RegisterKind kind) const {
    IndexProblem problem = IndexProblem::kNone;
    std::string detail;
    const std::unique_ptr<RegisterIndex> stored = RegisterIndex::Open(current_.Of(kind), problem, detail, kind);
    std::uint32_t date = 0;
    if (stored) {
      for (const RegisterSource& source : stored->sources()) {
        if (KindOf(source.name, source) == FileKind::kFull) date = std::max(date, DateOfFile(source.name, source));
      }
    }
    return date;
  }

  // Files of one day rank by their dates, whichever order they came in,
  // after the register's own state (group 0); the register lists them so.
  static std::vector<RegisterSource> RankByDate(RegisterWrite& write) {
    const std::vector<RegisterSource>& sources = write.sources;
    std::vector<std::size_t> order(sources.size() - write.first_new);
    std::vector<std::uint32_t> dates(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      order[i] = i;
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
    return by_date;
  }

  bool WriteRegisters() {
    LetGoOfReplaced();
    for (const auto& write : writes_) {
      if (!write->builder->Finish(RankByDate(*write), write->written)) {
        return Refuse(Refusal::kCannotWrite, {}, write->file->WriteError());
      }
    }
    // Neither the rows held nor the register replaced are needed any more:
    // their memory goes before the name indexes are made.
    for (const auto& write : writes_) {
      write->builder.reset();
      write->old.reset();
    }
    // The name indexes' builds use again the blocks they free, up to the
    // size glibc would have come to by itself.
    SetLargeBlockSize(32 << 20);
    return true;
  }

  // Each register's name index is made from its file as written and takes
  // its name, under the register's number, before the commit.
  bool BuildNameIndexes() {
    for (const auto& write : writes_) {
      if (!name_indexes_.Build(UnfinishedPath(write->index_path), write->index_path, write->kind, error_)) {
        return Refuse(Refusal::kCannotWrite, {}, error_);
      }
    }
    return name_indexes_.Commit(error_) || RefuseWrite();
  }

  // Once the files are read and found fit (an update's register read into
  // the builder), the pages of the files the commit replaces are let go of
  // by a thread of its own while the new ones are written, rather than
  // freed by their removal after it. Readers that have them open read them
  // from the disk again.
  void LetGoOfReplaced() {
    std::vector<std::string> replaced;
    for (const auto& write : writes_) {
      const std::string& path = current_.Of(write->kind);
      if (path.empty()) continue;
      replaced.push_back(path);
      replaced.push_back(NameIndexPathFor(path));
    }
    if (!replaced.empty()) {
      letting_go_ = std::jthread([replaced] {
        for (const std::string& path : replaced) LetGoOfCachedPages(path);
      });
    }
  }

  // Both registers are complete before either takes its name, and readers
  // go by register.current, so they take both or neither: the one commit.
  bool Commit() {
    CurrentFiles written = current_;
    for (const auto& write : writes_) {
      if (!write->file->CommitAs(write->index_path, error_)) return RefuseWrite();
      written.Of(write->kind) = write->index_path;
      PassWriterStep();
    }
    SyncFolder(folder());
    if (!CommitCurrentFiles(folder(), written, error_)) return RefuseWrite();
    PassWriterStep();
    RemoveLeftovers(folder(), written);
    return true;
  }

  // What each register holds now.
  void Describe() {
    for (const auto& write : writes_) {
      IndexProblem problem;
      std::string detail;
      const auto index = RegisterIndex::Open(write->index_path, problem, detail, write->kind);
      result_.written.push_back({write->kind, write->index_path, write->written.entries, write->written.skipped_older,
                                 index ? index->file_size() : 0});
    }
  }

  const FolderImport& request_;
  const FolderImportWatch& watch_;
  FolderImportResult result_;
  std::string error_;
  std::unique_ptr<WriterLock> lock_;
  CurrentFiles current_;
  std::uint64_t number_ = 1;
  std::uint64_t input_bytes_ = 0;
  std::vector<std::unique_ptr<RegisterWrite>> writes_;
  std::vector<RegisterSource> read_;
  NameIndexWrites name_indexes_;
  std::jthread letting_go_;  // joined as the run ends
};

}  // namespace

FolderImportResult ImportIntoFolder(const FolderImport& request, const FolderImportWatch& watch) {
  // While the registers are built, blocks of a megabyte and more (the
  // rows' parts, the sorts' buffers, the text on its way to the file) come
  // from the system and go back to it as they are freed: glibc would
  // otherwise raise that size as large blocks are freed, and keep the
  // smaller ones each thread freed beside the memory the import still holds.
  SetLargeBlockSize(1 << 20);
  return ImportRun(request, watch).Run();
}
