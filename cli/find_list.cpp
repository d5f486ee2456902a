/*
 * Runs one finder over all the list files and ends with a summary on standard error, apart from
 * standard output.
 */
#include "find_list.h"

#include <memory>

int RunFindList(const std::vector<std::string>& files, const FindListOptions& list, const FindOptions& options,
                const RegisterPlace& place, CliEnvironment& environment, const Messages& m) {
  // Opened with the default kMany, unlike RunFind's kFew.
  const std::unique_ptr<NameFinder> finder = NameFinder::Open(options, place, environment.err, m);
  if (!finder) return 2;
  FindListIo io{environment.out, environment.err, environment.open, m};
  const FindListOutcome outcome = FindInLists(files, list, *finder, io);
  // Counts from a run that broke off would mislead, so the summary is skipped.
  if (!outcome.read_through) return 2;
  ReportProblem(environment.err, Format(m.find_summary, {std::to_string(outcome.records), std::to_string(outcome.found),
                                                         std::to_string(outcome.ambiguous),
                                                         std::to_string(outcome.not_found)}));
  return outcome.status;
}
