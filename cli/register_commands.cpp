/*
 * Runs the register import and describes imported registers, turning the outcome into exit status
 * 0 or 2. Import hands a set of callbacks to ImportIntoFolder, which drive a progress line and
 * report problems, all on the error sink. Info writes its figures to the output sink, then walks
 * each register from end to end to learn whether it is intact.
 */
#include "register_commands.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/import_words.h"
#include "engine/progress_line.h"
#include "engine/register_problem_words.h"
#include "register/folder_import.h"
#include "register/register_folder.h"
#include "text/utf8_path.h"

namespace {

void WriteLine(ByteSink& sink, const std::string& text) {
  // Joined first so that the text and its newline go out in a single write.
  const std::string line = text + "\n";
  sink.Write(line.data(), line.size());
}

}  // namespace

int RunRegisterImport(const std::vector<std::string>& files, bool update, const RegisterPlace& place,
                      CliEnvironment& environment, const Messages& m) {
  ByteSink& err = environment.err;
  // Drawn from the moment the files begin to be read, not while another
  // writer is waited for.
  std::optional<ProgressLine> progress;
  // Does nothing until reading has begun, so it can be called at any point. Messages share the
  // sink with the progress line, which is therefore cleared before they are written.
  const auto clear_progress = [&] {
    if (progress) progress->Clear();
  };
  // The callbacks hold references to this function's locals, so they must not be called after it
  // returns.
  FolderImportWatch watch;
  watch.waiting = [&] { ReportProblem(err, WaitingForWriterText(place, m)); };
  watch.reading_begins = [&] { progress.emplace(err, environment.err_is_terminal, environment.seconds, m); };
  watch.reading_ends = clear_progress;
  watch.problem = [&](const ImportProblem& problem) {
    clear_progress();
    ReportProblem(err, ImportProblemText(problem, m));
  };
  watch.progress = [&](const ImportProgress& at) {
    // Relies on reading_begins having come first, as progress is used here without a test.
    if (progress->Due()) progress->Show(at.read, at.size);
  };
  const FolderImportResult result = ImportIntoFolder({files, update, place.folder, environment.open}, watch);
  // Cleared again for an import that ended without calling reading_ends; the closing lines follow
  // on the same sink.
  clear_progress();
  for (const std::string& line : ImportEndLines(result, place, m, environment.open)) ReportProblem(err, line);
  return result.imported() ? 0 : 2;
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
  // Average bytes a record takes outside the text, rounded down: a file of 1,000,000 bytes with
  // 400,000 of text and 10,000 records gives 60. An empty register gives 0 instead of dividing by
  // zero.
  const std::uint64_t per_record = index.count() == 0 ? 0 : (index.file_size() - index.text_size()) / index.count();
  text += Format(m.info_layout, {Megabytes(index.text_size()), std::to_string(per_record)}) + "\n";
  // The name index find searches, against the register's size.
  const std::string names_path = NameIndexPathFor(index.path());
  // With an error code, file_size does not throw; where the name index can't be measured, its line
  // is just left out.
  std::error_code no_size;
  const std::uint64_t names_size = std::filesystem::file_size(PathOf(names_path), no_size);
  if (!no_size && index.file_size() > 0) {
    // The percentage is rounded down: 31 MB beside a 200 MB register shows 15.
    text += Format(m.name_index_written, {Megabytes(names_size), std::to_string(names_size * 100 / index.file_size()),
                                          names_path}) + "\n";
  }
  for (const RegisterSource& source : index.sources()) {
    // As the import said it: every row read, those refused among them.
    const std::uint64_t read = source.taken + source.refused;
    text += Format(ForCount(read, m.info_source_one, m.info_source),
                   {source.kind, source.date, source.name, std::to_string(read), std::to_string(source.refused)}) + "\n";
  }
  // Written before the walk below, so the figures appear even if the register then proves damaged.
  environment.out.Write(text.data(), text.size());
  // The callbacks are empty because only the return value matters: going through the entries is
  // itself the check.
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
  // With neither register imported this is still true, so the corporations' problem is reported
  // and the status is 2.
  const bool corporations = !invoices || opened.corporations_imported;
  // A null index means there is nothing to describe; its problem text is written as it stands.
  const auto describe = [&](const std::unique_ptr<RegisterIndex>& index, const std::string& problem) {
    if (index) return DescribeRegister(*index, place, environment, m);
    environment.err.Write(problem.data(), problem.size());
    return false;
  };
  int status = 0;
  // A failure here doesn't stop the invoice register from being described, and the status stays 2
  // even if that one is intact.
  if (corporations && !describe(opened.corporations, opened.corporations_problem)) status = 2;
  if (invoices) {
    if (corporations) WriteLine(environment.out, "");
    if (!describe(opened.invoice_issuers, opened.invoice_problem)) status = 2;
  }
  return status;
}
