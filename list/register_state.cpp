#include "register_state.h"

#include <algorithm>
#include <optional>

#include "text/calendar_date.h"
#include "engine/import_words.h"
#include "engine/named_input.h"
#include "register/folder_import.h"
#include "register/index_format.h"
#include "register/register_folder.h"

namespace {

// The date of the edition a source came from: an invoice issuers' full
// file's name carries it (h_all_20261130_001.csv: the register as it stood
// at the end of 30 November), which its rows' newest update (the 29th, say)
// falls short of; otherwise, and for the corporations' files, whose newest
// update is their edition's, that newest update.
std::string EditionDate(const RegisterSource& source, RegisterKind kind) {
  if (kind != RegisterKind::kInvoiceIssuers || source.kind != "import") return source.date;
  const std::string_view name = std::string_view(source.name).substr(source.name.find_last_of("/\\:") + 1);
  const std::size_t at = name.find("_all_");
  if (at == std::string_view::npos) return source.date;
  const std::string_view digits = name.substr(at + 5, 8);
  if (digits.size() != 8 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return source.date;
  }
  const std::optional<std::uint32_t> day = ReadCalendarDate(digits);
  return day ? CalendarDateText(*day) : source.date;
}

}  // namespace

int DaysOld(const RegisterState& state, std::uint32_t today) {
  std::uint32_t date = 0;
  for (const char ch : state.date) {
    if (ch >= '0' && ch <= '9') date = date * 10 + static_cast<std::uint32_t>(ch - '0');
  }
  if (date < 19000101 || today < date) return date < 19000101 ? -1 : 0;
  return static_cast<int>(invoice_format::DayOf(today) - invoice_format::DayOf(date));
}

RegisterState ReadRegisterState(const RegisterPlace& place, RegisterKind kind, const Messages& m) {
  RegisterState state;
  if (place.folder.empty()) return state;
  OpenedRegisters opened = OpenRegisters(place, m);
  const bool invoices = kind == RegisterKind::kInvoiceIssuers;
  const std::unique_ptr<RegisterIndex> index = std::move(invoices ? opened.invoice_issuers : opened.corporations);
  if (!index) {
    // One that was never imported is absent, not a problem; a folder that
    // cannot be read as one is.
    CurrentFiles current;
    std::string detail, target;
    const CurrentListing listing = ReadCurrentFiles(place.folder, current, detail);
    const bool named = invoices ? opened.invoices_imported : opened.corporations_imported;
    const bool unlisted = StateOfFolder(place.folder, target) == FolderState::kFolder &&
                          listing != CurrentListing::kListed && listing != CurrentListing::kNumbered;
    if (named || unlisted) {
      state.problem = ProblemText(invoices ? opened.invoice_problem : opened.corporations_problem);
    }
    return state;
  }
  state.imported = true;
  state.records = index->entries();
  for (const RegisterSource& source : index->sources()) state.date = std::max(state.date, EditionDate(source, kind));
  return state;
}

RegisterImportOutcome ImportIntoRegisters(const std::vector<std::string>& files, const RegisterPlace& place,
                                          const Messages& m, const ImportWatch& watch) {
  FolderImportWatch watching;
  watching.progress = [&](const ImportProgress& at) {
    if (const std::optional<double> done = at.Done(); done && watch) watch(*done);
  };
  const FolderImportResult result = ImportIntoFolder({files, false, place.folder, OpenInputFile}, watching);
  // The window has one 取り込み for both: files that only change the
  // registers (a day's difference file, a few rows made by hand) are applied
  // to them as an update would, rather than refused with a command to type.
  using Kind = ImportRefusal::Kind;
  if (result.refusal.kind != Kind::kDifferenceFileForImport && result.refusal.kind != Kind::kUnprovenFullFile) {
    return {result.imported(), ImportLines(result, place, m)};
  }
  const FolderImportResult update = ImportIntoFolder({files, true, place.folder, OpenInputFile}, watching);
  const bool no_register =
      (update.refusal.kind == Kind::kRegisterUnusable && update.refusal.index_problem == IndexProblem::kMissing) ||
      (update.refusal.kind == Kind::kFolderUnusable && update.refusal.folder_state == FolderState::kMissing);
  if (no_register) {
    return {false, {Format(m.list_differences_without_register, {result.refusal.file}),
                    std::string(m.register_unchanged)}};
  }
  return {update.imported(), ImportLines(update, place, m)};
}
