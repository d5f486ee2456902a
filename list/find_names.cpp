/*
 * Looks up a whole list of names in the corporations' register and keeps the answered file aside
 * until it is saved. RunFindNames checks the head, opens the register, creates the kept file and
 * only then runs the search, so the cheaper failures come first. Hooks collect the unresolved
 * records during the run, each with the place of its added fields in the kept file. SaveFoundNames
 * turns the user's picks among them into patches over those places, so the search need not run
 * again.
 */
#include "find_names.h"

#include "column_guess.h"
#include "engine/named_input.h"
#include "register/register_folder.h"
#include "text/calendar_date.h"

namespace {

// Standard error's last report, kept: where a run fails, it says why. (A
// report for every record not found would be too many to keep.)
class LastReport : public ByteSink {
 public:
  bool Write(const char* data, std::size_t size) override {
    // Replaces the report before it, so after a failure Text gives the latest one.
    last_.assign(data, size);  // each report is written whole
    return true;
  }
  // Without the program's prefix.
  std::string Text() const { return ProblemText(last_); }

 private:
  std::string last_;
};

}  // namespace

FindNamesResult RunFindNames(const FindNamesSettings& settings, const Messages& m,
                             const std::function<void(std::uint64_t done, std::uint64_t size)>& progress,
                             std::stop_token stop) {
  FindNamesResult result;
  result.input = settings.input;
  // One opener serves the head, the size checks and the run itself, so all of them read the same
  // source.
  const FileOpener open = settings.open ? settings.open : FileOpener(OpenInputFile);

  // The head first: an empty file, or one without the columns asked for,
  // is said before the registers are opened.
  const ColumnGuess head = ReadColumns(settings.input, m, open, settings.encoding);
  // The status starts as failed, so the early returns below need to set only the message.
  if (!head.problem.empty()) {
    result.message = head.problem;
    return result;
  }
  for (const std::optional<std::size_t> column : {std::optional(settings.name_column), settings.address_column}) {
    // Columns count from 0 here and from 1 in the message: index 4 in a file of 4 columns is
    // reported as column 5 of 4. An unset address column is passed over.
    if (column && *column >= head.column_count) {
      result.message =
          Format(m.list_no_column, {settings.input, std::to_string(*column + 1), std::to_string(head.column_count)});
      return result;
    }
  }

  // The corporations' register, as `find --csv` searches it without --invoice.
  const RegisterPlace place{settings.register_folder, settings.register_folder_named, true};
  NameFinderOptions options;
  options.corporate = true;
  options.date = TodaysDate();
  LastReport err;
  const std::unique_ptr<NameFinder> finder = NameFinder::Open(options, place, err, m);
  if (!finder) {
    // The finder gives only a text, so the registers are opened again to learn the cause: either
    // the corporations were not imported, or they open and it is their name index that cannot be
    // used.
    const OpenedRegisters opened = OpenRegisters(place, m);
    if (!opened.corporations_imported) result.missing_register = RegisterKind::kCorporations;
    result.name_index_unusable = opened.corporations != nullptr;
    result.message = err.Text();
    return result;
  }

  std::string error;
  // Created after the finder, so a missing register leaves no temporary file to remove.
  std::unique_ptr<CheckedOutput> output = CheckedOutput::Create(error);
  if (!output) {
    result.message = Format(m.list_cannot_keep, {error});
    return result;
  }
  FindListOptions list;
  list.header = settings.header;
  list.encoding = settings.encoding;
  list.name_column = Column{settings.name_column, {}};
  if (settings.address_column) list.address_column = Column{*settings.address_column, {}};
  FindListHooks hooks;
  hooks.answered = [&](const AnsweredRecord& record) {
    if (record.answer != FoundAs::kAmbiguous && record.answer != FoundAs::kNotFound) return;
    // The cap limits only the records listed for picking; the totals come from the outcome and
    // still count every record.
    if (result.unfound.size() < kMaxListedProblems) result.unfound.push_back({record, std::nullopt});
  };
  if (progress) {
    hooks.progress = [&](std::uint64_t done, std::optional<std::uint64_t> size) { progress(done, size.value_or(0)); };
  }
  hooks.stop = std::move(stop);
  // Holds pointers or references to the hooks, the output and the report, which must all outlive
  // the search.
  FindListIo io{*output, err, open, m, &hooks};
  // A file cut short or grown while it is read reads to its new end as if
  // whole: its size before and after tells.
  const std::optional<std::uint64_t> size_before = InputSizeNow(open, settings.input);
  const FindListOutcome outcome = FindInLists({settings.input}, list, *finder, io);

  if (outcome.cancelled) {
    // Starts over with a fresh result, dropping the records collected so far; the kept file goes
    // when `output` leaves scope.
    result = FindNamesResult{};
    result.status = ListStatus::kCancelled;
    result.input = settings.input;
    result.message = m.list_cancelled;
    return result;
  }
  // Only status 2 or an unfinished read is a failure; another nonzero status still gives a
  // finished result. The collected records are cleared because no kept file is handed over for
  // them to patch.
  if (!outcome.read_through || outcome.status == 2) {
    result.unfound.clear();
    result.message = err.Text();
    if (result.message.empty()) result.message = Format(m.read_failed, {settings.input});
    return result;
  }
  // Two unknown sizes compare equal, so an input without a size passes.
  if (InputSizeNow(open, settings.input) != size_before) {
    result.unfound.clear();
    result.message = Format(m.list_file_changed, {settings.input});
    return result;
  }
  result.records = outcome.records;
  result.found = outcome.found;
  result.ambiguous = outcome.ambiguous;
  result.not_found = outcome.not_found;
  result.encoding = outcome.encoding.value_or(head.encoding);
  result.delimiter = outcome.delimiter;
  result.status = ListStatus::kDone;
  // Handed over last, so a result holds an output only when its status is done.
  result.output = std::move(output);
  return result;
}

SaveResult SaveFoundNames(const FindNamesResult& result, const std::string& target, bool overwrite_allowed,
                          const Messages& m) {
  std::vector<OutputPatch> patches;
  for (const UnfoundRecord& record : result.unfound) {
    // Records without a pick, or with one outside their choices, keep the fields the run wrote.
    if (!record.picked || *record.picked >= record.answered.choices.size()) continue;
    const FindCandidate& chosen = record.answered.choices[*record.picked];
    // The new fields use the encoding and delimiter the run reported, to match the bytes around
    // them. They may differ in length from the old: 24 bytes over 10 move the rest on by 14, which
    // CopyTo allows for. The patches follow the order in which the records were answered, as
    // CopyTo needs ascending offsets.
    patches.push_back({record.answered.added_at, record.answered.added_size,
                       AddedFields(result.encoding, result.delimiter, NumberOf(chosen), kChosenKeyword)});
  }
  // A run that is not done passes null in place of a kept file. The result itself is not changed,
  // and the patches are built anew from the current picks at each call.
  return SaveKeptFile(result.status == ListStatus::kDone ? result.output.get() : nullptr, result.input, target,
                      overwrite_allowed, m, patches);
}
