/*
 * Turns the values of a list's run into the text and bytes that a command-line run can be compared
 * with. ReportsOf writes the warnings, then a line for each reported record, then the summary if
 * `checking` is set; Saved goes through SaveCheckedFile and reads the file back.
 */
#include "command_line_view.h"

#include <gtest/gtest.h>

#include "list/save_checked_file.h"

std::string ReportsOf(const ListResult& result, const std::string& name, const Messages& m, bool checking) {
  // Warnings first, as they come before any record; the file by `name`.
  std::string reports;
  for (std::string warning : result.warnings) {
    // Only a leading path is exchanged for `name`; a warning that starts otherwise stays as it is.
    if (warning.starts_with(result.input)) warning.replace(0, result.input.size(), name);
    reports += ProblemLine(warning);
  }
  for (const ReportedRecord& record : result.problems) {
    reports += name + ":" + std::to_string(record.line) + ": " + std::string(KeywordOf(record.verdict));
    if (!record.detail.empty()) reports += " " + record.detail;
    // A record with an empty number has nothing to quote.
    if (record.verdict != Verdict::kEmpty) reports += ": " + record.number;
    reports += "\n";
  }
  if (checking) {
    const std::string invalid = std::to_string(result.summary.invalid);
    reports += result.summary.records == 1 ? Format(m.summary_one, {invalid})
                                           : Format(m.summary, {std::to_string(result.summary.records), invalid});
    reports += "\n";
  }
  return reports;
}

std::string Saved(const TestFolder& folder, const ListResult& result) {
  const std::string target = folder.Path("checked.csv");
  const SaveResult saved = SaveCheckedFile(result, target, true, EnglishMessages());
  EXPECT_EQ(saved.status, SaveStatus::kSaved) << saved.message;
  return ReadBytes(target);
}
