/*
 * Turns the result of an import into the lines a person reads. ImportLines puts the wait and the
 * problems first and then appends what ImportEndLines returns; a caller that has already shown the
 * first two calls ImportEndLines itself. That function lists the files read, then either stops at
 * the refusal, worded by RefusalText and SaysUnchanged, or goes on to the registers written.
 * Nothing here changes a register, but wording a refused difference file may read that file
 * through the opener.
 */
#include "import_words.h"

#include <cstdio>

#include "difference_register.h"
#include "named_input.h"
#include "register_problem_words.h"

namespace {

using Refusal = ImportRefusal::Kind;

// Why the registers are as they were, as a line's text.
std::string RefusalText(const ImportRefusal& refusal, const RegisterPlace& place, const Messages& m,
                        const FileOpener& open) {
  const std::string& folder = place.folder;
  // The arguments stand in the order of the placeholders in the message, so a change to either has
  // to be made in both language tables too.
  switch (refusal.kind) {
    case Refusal::kNone: return {};
    case Refusal::kFullFileForUpdate: return Format(m.full_file_for_update, {refusal.file, place.Option()});
    case Refusal::kDifferenceFileForImport:
      // An update needs the register the changes are for.
      if (!RegisterToApplyTo(refusal.file, place, open)) {
        // The option goes in twice because the message names two commands, import and sync, and
        // each needs it.
        return Format(m.difference_file_without_register, {refusal.file, place.Option(), place.Option()});
      }
      return Format(m.difference_file_for_import, {refusal.file, place.Option()});
    case Refusal::kUnprovenFullFile: return Format(m.unproven_full_file_for_import, {refusal.file, place.Option()});
    case Refusal::kOlderThanRegister:
      return Format(m.older_full_file_for_import, {refusal.file, refusal.file_date, refusal.detail});
    case Refusal::kNoFolder: return std::string(place.Words(m.no_register_folder, m.no_register_folder_window));
    case Refusal::kFolderUnusable: return FolderProblemText(place, refusal.folder_state, refusal.detail, m);
    case Refusal::kCannotLock: return Format(m.cannot_lock_register, {folder, refusal.detail});
    case Refusal::kRegisterUnusable:
      return IndexProblemText(place, refusal.file, refusal.register_kind, refusal.index_problem, refusal.detail, m);
    case Refusal::kFileUnusable: return {};  // the problem met says why
    case Refusal::kCannotMakeFolder:
    // Both failures share this text, but SaysUnchanged separates them: only kCannotWrite is
    // followed by the line that the register is unchanged.
    case Refusal::kCannotWrite: return Format(m.cannot_write_register, {folder, refusal.detail});
  }
  return {};
}

// Whether the refusal came once the folder was locked, where its files
// could have begun to change: it says that they did not.
bool SaysUnchanged(Refusal kind) {
  switch (kind) {
    case Refusal::kNone:
    case Refusal::kNoFolder:
    case Refusal::kFolderUnusable:
    case Refusal::kCannotMakeFolder:
    case Refusal::kCannotLock: return false;
    // A kind not listed above counts as met under the lock, so a new kind that can arise before
    // locking has to be added to the list.
    default: return true;
  }
}

}  // namespace

std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  // Megabytes are decimal: 12,345,678 bytes give "12.3", and 49,999 give "0.0". The largest 64-bit
  // count needs 16 characters, so the buffer holds it.
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1e6);
  return text;
}

std::string WaitingForWriterText(const RegisterPlace& place, const Messages& m) {
  return Format(m.waiting_for_writer, {place.folder});
}

std::vector<std::string> ImportEndLines(const FolderImportResult& result, const RegisterPlace& place,
                                        const Messages& m, const FileOpener& open) {
  std::vector<std::string> lines;
  for (const RegisterSource& source : result.files) {
    // Every row read, not "taken": whether a row changes the register is
    // decided by the dates of its number's rows, once all are read.
    const std::uint64_t read = source.taken + source.refused;
    // The number of rows read, not of rows refused, picks the singular or plural: 98 taken and 2
    // refused read as 100 rows, 2 refused.
    lines.push_back(Format(ForCount(read, m.file_summary_one, m.file_summary),
                           {source.name, std::to_string(read), std::to_string(source.refused)}));
  }
  if (!result.imported()) {
    // The reason is empty for kFileUnusable, and skipping it avoids a blank line; the unchanged
    // line below still follows.
    if (std::string why = RefusalText(result.refusal, place, m, open); !why.empty()) lines.push_back(std::move(why));
    if (SaysUnchanged(result.refusal.kind)) lines.emplace_back(m.register_unchanged);
    return lines;
  }
  for (const WrittenRegister& written : result.written) {
    const bool invoices = written.kind == RegisterKind::kInvoiceIssuers;
    // Skipped rows are told just before the line of the register they belong to, and not at all
    // when there were none.
    if (written.skipped_older > 0) {
      lines.push_back(Format(invoices ? ForCount(written.skipped_older, m.skipped_older_registrations_one,
                                                 m.skipped_older_registrations)
                                      : ForCount(written.skipped_older, m.skipped_older_one, m.skipped_older),
                             {std::to_string(written.skipped_older)}));
    }
    const std::string_view words = invoices ? ForCount(written.entries, m.invoice_register_written_one,
                                                       m.invoice_register_written)
                                            : ForCount(written.entries, m.register_written_one, m.register_written);
    lines.push_back(Format(words, {std::to_string(written.entries), Megabytes(written.bytes), written.path}));
  }
  return lines;
}

std::vector<std::string> ImportLines(const FolderImportResult& result, const RegisterPlace& place,
                                     const Messages& m) {
  std::vector<std::string> lines;
  if (result.waited) lines.push_back(WaitingForWriterText(place, m));
  for (const ImportProblem& problem : result.problems) lines.push_back(ImportProblemText(problem, m));
  // The returned vector lives until the loop ends, so its strings can be moved out instead of
  // copied.
  for (std::string& line : ImportEndLines(result, place, m, OpenInputFile)) lines.push_back(std::move(line));
  return lines;
}
