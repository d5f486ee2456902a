/*
 * Finds the index files a register folder names at the moment, opens both and words the reason for
 * each one that cannot be used. OpenRegisters does the work: it checks the folder, reads the
 * current list, opens the two files and starts again from the list when one of them has gone in
 * between. Reasons are collected as finished lines inside OpenedRegisters, through StringSinks, so
 * one register can be refused while the other is still handed out. OpenRegister and
 * OpenInvoiceRegister take the same path, then pass on one register and only its own line.
 */
#include "open_registers.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "register/index_format.h"
#include "register/row_fields.h"

namespace {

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

// `digits` is a least width, not a limit: 1 with 2 digits gives "01", 301 with 2 stays "301". The
// buffer has room for 15 characters, and snprintf cuts a longer text instead of running past it.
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
  // Within single quotes a POSIX shell takes every character literally except the quote itself, so
  // each quote closes the string, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'. An empty folder is not plain either and comes out as '', which keeps the option's
  // argument in place.
  std::string quoted = "'";
  for (const char c : folder) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return " --register-dir " + quoted + "'";
}

// A cause that CauseText has no words for is shown as its two-digit code, so 5 reads "05"; cause 0
// leaves that place empty. A successor of 0 drops the whole successor phrase, not just its number.
std::string ClosedDetail(const RegisterEntry& entry, const Messages& m) {
  std::string cause(CauseText(entry.close_cause, m));
  if (cause.empty()) cause = CodeText(entry.close_cause, 2);
  const std::string successor = entry.successor != 0 ? Format(m.successor_detail, {NumberDigits(entry.successor)}) : "";
  return Format(m.closed_detail, {DateText(entry.close_date), cause, successor});
}

std::string DamagedRegisterMessage(const RegisterPlace& place, const RegisterIndex& index, const Messages& m) {
  return Format(place.Words(m.register_refused, m.register_refused_window), {index.path(), m.index_damaged, place.Option()});
}

std::string FolderProblemText(const RegisterPlace& place, FolderState state, const std::string& target,
                              const Messages& m) {
  switch (state) {
    case FolderState::kFolder: return {};
    case FolderState::kMissing: return Format(place.Words(m.no_register, m.no_register_window), {place.folder, place.Option()});
    case FolderState::kFile:
      return Format(place.Words(m.register_folder_is_file, m.register_folder_is_file_window), {place.folder});
    case FolderState::kDanglingLink: return Format(m.register_folder_dangling, {place.folder, target});
    case FolderState::kOther: return Format(m.register_folder_other, {place.folder});
  }
  // Reached only by a value outside the enumeration: each state returns above, and with no
  // `default` a compiler can warn when a state is added without words.
  return {};
}

// An empty folder is refused before the file system is asked about it. `missing` replaces the
// usual words only when the folder is not there; a plain file or a dangling link in its place
// keeps its own explanation.
bool FolderUsable(const RegisterPlace& place, bool may_be_missing, ByteSink& err, const Messages& m,
                  const std::string& missing) {
  if (place.folder.empty()) {
    ReportProblem(err, std::string(place.Words(m.no_register_folder, m.no_register_folder_window)));
    return false;
  }
  std::string target;
  const FolderState state = StateOfFolder(place.folder, target);
  if (state == FolderState::kFolder || (state == FolderState::kMissing && may_be_missing)) return true;
  const bool said_otherwise = state == FolderState::kMissing && !missing.empty();
  ReportProblem(err, said_otherwise ? missing : FolderProblemText(place, state, target, m));
  return false;
}

namespace {

std::string NoRegisterMessage(const RegisterPlace& place, RegisterKind kind, const Messages& m) {
  return Format(kind == RegisterKind::kInvoiceIssuers ? place.Words(m.no_invoice_register, m.no_invoice_register_window)
                                                     : place.Words(m.no_register, m.no_register_window),
                {place.folder, place.Option()});
}


// Why register.current cannot be used; empty where it can.
std::string CurrentListProblem(const RegisterPlace& place, CurrentListing listing, const std::string& detail,
                               const Messages& m) {
  if (listing == CurrentListing::kListed || listing == CurrentListing::kNumbered) return {};
  const std::string why = listing == CurrentListing::kUnreadable ? Format(m.index_unreadable, {detail})
                                                                 : std::string(m.index_not_an_index);
  // Already a whole line, because OpenRegisters stores it as it stands. Passing it through
  // ReportProblem as well would wrap it in ProblemLine twice.
  return ProblemLine(Format(place.Words(m.register_refused, m.register_refused_window),
                            {CurrentListPath(place.folder), why, place.Option()}));
}

}  // namespace

std::string IndexProblemText(const RegisterPlace& place, const std::string& path, RegisterKind kind,
                             IndexProblem problem, const std::string& detail, const Messages& m) {
  std::string why;
  // An empty path means the folder names no such file, so it overrides whatever `problem` holds
  // and gives the "no register" message.
  switch (path.empty() ? IndexProblem::kMissing : problem) {
    case IndexProblem::kMissing: return NoRegisterMessage(place, kind, m);
    case IndexProblem::kUnreadable: why = Format(m.index_unreadable, {detail}); break;
    case IndexProblem::kNotAnIndex: why = m.index_not_an_index; break;
    case IndexProblem::kOtherVersion:
      why = Format(m.index_other_version, {detail, std::to_string(register_format::kVersion)});
      break;
    case IndexProblem::kTruncated: why = m.index_truncated; break;
    case IndexProblem::kTrailingBytes: why = m.index_trailing_bytes; break;
    case IndexProblem::kDamaged:
    // kNone shares the damaged wording, so a null index that came without a reason still gets a
    // message.
    case IndexProblem::kNone: why = m.index_damaged; break;
  }
  return Format(place.Words(m.register_refused, m.register_refused_window), {path, why, place.Option()});
}

std::unique_ptr<RegisterIndex> OpenIndexFile(const RegisterPlace& place, const std::string& path, RegisterKind kind,
                                             ByteSink& err, const Messages& m, bool& gone) {
  // Starts as kMissing because an empty path never reaches Open, which would otherwise set the
  // reason. The tests for `gone` below ask for a path as well, so a register that was never
  // imported does not count as one that vanished and sets off no new attempt.
  IndexProblem problem = IndexProblem::kMissing;
  std::string detail;
  std::unique_ptr<RegisterIndex> index = path.empty() ? nullptr : RegisterIndex::Open(path, problem, detail, kind);
  if (index) {
    gone = false;
    return index;
  }
  // Missing: a writer has replaced it since it was listed.
  gone = !path.empty() && problem == IndexProblem::kMissing;
#ifdef _WIN32
  // A file a writer has just removed cannot be opened on Windows until
  // its last reader lets it go, and says "access denied", not "missing":
  // the list names its successor by then.
  gone = gone || (!path.empty() && problem == IndexProblem::kUnreadable);
#endif
  // Reported even when `gone` is set. OpenRegisters throws the line away when it tries again, so
  // it survives only from the last attempt.
  ReportProblem(err, IndexProblemText(place, path, kind, problem, detail, m));
  return nullptr;
}

OpenedRegisters OpenRegisters(const RegisterPlace& place, const Messages& m) {
  OpenedRegisters opened;
  {
    StringSink corporations(opened.corporations_problem), invoices(opened.invoice_problem);
    // The same folder is checked twice because each register's problem needs its own words when
    // the folder is missing; the first answer decides. Should the folder change between the two
    // checks, the second may leave a text although the first found it usable, which is why both
    // strings are cleared below.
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
  // One listing and both opens make one attempt. When the attempts run out, `opened` keeps what
  // the last one found, its reported reasons included.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
#ifdef _WIN32
    // With 50 attempts there are at most 49 pauses of 20 ms, so about a second passes before a
    // refusal stands.
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
#endif
    // Drops both registers, also one that opened well: kept, it could end up beside a file from a
    // newer list. The reasons from the failed attempt go with them.
    opened = OpenedRegisters{};
    CurrentFiles current;
    std::string detail;
    const CurrentListing listing = ReadCurrentFiles(place.folder, current, detail);
    if (const std::string problem = CurrentListProblem(place, listing, detail, m); !problem.empty()) {
      // Without a usable list neither file can be found, so both registers carry the same reason.
      // This is final; only a vanished file leads to another attempt.
      opened.corporations_problem = opened.invoice_problem = problem;
      return opened;
    }
    // Set from the list before anything is opened, so a register that is present but refused can
    // be told from one that was never imported.
    opened.corporations_imported = !current.corporations.empty();
    opened.invoices_imported = !current.invoice_issuers.empty();
    StringSink corporations(opened.corporations_problem), invoices(opened.invoice_problem);
    bool corporations_gone = false, invoices_gone = false;
    opened.corporations = OpenIndexFile(place, current.corporations, RegisterKind::kCorporations, corporations, m,
                                        corporations_gone);
    opened.invoice_issuers = OpenIndexFile(place, current.invoice_issuers, RegisterKind::kInvoiceIssuers, invoices, m,
                                           invoices_gone);
    // Damage, another version or a register not imported also ends the loop, since reading the
    // list again would name the same file.
    if (!corporations_gone && !invoices_gone) break;
  }
  return opened;
}

std::unique_ptr<RegisterIndex> OpenRegister(const RegisterPlace& place, ByteSink& err, const Messages& m,
                                            RegisterKind kind) {
  // Both registers are opened even though one is wanted; the other is closed when `opened` goes
  // out of scope, and its problem is not reported. On success `problem` is empty and the write
  // adds no bytes.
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
