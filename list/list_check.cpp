#include "list_check.h"

#include "text/calendar_date.h"
#include "engine/check_registers.h"
#include "column_guess.h"
#include "engine/named_input.h"
#include "engine/number_filter.h"

namespace {

// Standard error's text: the findings come as values instead.
class Discarded : public ByteSink {
 public:
  bool Write(const char*, std::size_t) override { return true; }
};

bool UsesRegisters(const ListSettings& settings) { return settings.use_registers && settings.task == ListTask::kCheck; }

// Why the file's head shows the run cannot be done: an empty file, a column
// named without a header, or one its rows do not have; empty where it can.
std::string HeadProblem(const ListSettings& settings, const ColumnGuess& head, const Messages& m) {
  if (!head.problem.empty()) return head.problem;
  const bool registers = UsesRegisters(settings);
  for (const std::optional<Column>& column :
       {std::optional<Column>(settings.number_column), registers ? settings.date_column : std::nullopt,
        registers ? settings.name_column : std::nullopt}) {
    if (!column) continue;
    std::string problem = ColumnProblem(*column, settings.header, m);
    if (problem.empty()) problem = MissingColumnProblem(*column, head.column_count, settings.input, m);
    if (!problem.empty()) return problem;
  }
  return {};
}

// What pelinor-cli is given for the same run, apart from the registers.
FilterOptions OptionsOf(const ListSettings& settings) {
  FilterOptions options;
  options.form = settings.task == ListTask::kCheck ? NumberForm::kCorporate : NumberForm::kBase;
  options.csv = true;
  options.header = settings.header;
  options.column = settings.number_column;
  options.added_name = DefaultAddedName(options.form);
  options.encoding = settings.encoding;
  options.skip_empty = settings.skip_empty;
  options.date = TodaysDate();
  if (UsesRegisters(settings)) {
    options.reading = settings.reading;
    if (settings.date != 0) options.date = settings.date;
    options.date_column = settings.date_column;
    options.name_column = settings.name_column;
  }
  return options;
}

// The run's findings kept in `result` as they come: the records reported
// (the first kMaxListedProblems), warnings, the first problem that stops it.
FilterHooks HooksInto(ListResult& result, const std::function<void(std::uint64_t, std::uint64_t)>& progress,
                      std::stop_token stop) {
  FilterHooks hooks;
  hooks.reported = [&result](const ReportedRecord& record) {
    if (result.problems.size() < kMaxListedProblems) result.problems.push_back(record);
    else ++result.problems_left_out;
  };
  hooks.problem = [&result](const std::string& text, bool stops) {
    if (!stops) result.warnings.push_back(text);
    else if (result.message.empty()) result.message = text;
  };
  if (progress) {
    hooks.progress = [&progress](std::uint64_t done, std::optional<std::uint64_t> size) {
      progress(done, size.value_or(0));
    };
  }
  hooks.stop = std::move(stop);
  return hooks;
}

// The file's size as it is now; nullopt where it cannot be opened or has
// none (a pipe).
ListResult Cancelled(const ListSettings& settings, const Messages& m) {
  ListResult result;
  result.status = ListStatus::kCancelled;
  result.input = settings.input;
  result.message = m.list_cancelled;
  return result;
}

// The result of a run that ended with `status`, from what `filter` found;
// the file's size before it was read says whether it changed meanwhile.
void Conclude(ListResult& result, int status, const NumberFilter& filter, const CheckRegisters* registers,
              std::optional<std::uint64_t> size_before, const ListSettings& settings, const FileOpener& open,
              std::unique_ptr<CheckedOutput> output, const Messages& m) {
  result.summary = filter.summary();
  result.read_as_registration = filter.read_as_registration();
  if (status == 2) {
    result.problems.clear();
    if (registers) result.missing_register = registers->missing();
    if (result.message.empty()) result.message = Format(m.read_failed, {settings.input});
    return;
  }
  // A file cut short or grown while it is read reads to its new end as if
  // whole: its size before and after tells.
  if (InputSizeNow(open, settings.input) != size_before) {
    result.problems.clear();
    result.message = Format(m.list_file_changed, {settings.input});
    return;
  }
  if (output->size() == 0 && result.summary.records == 0) {  // emptied since its head was read
    result.message = Format(m.list_empty_file, {settings.input});
    return;
  }
  result.status = ListStatus::kDone;
  result.output = std::move(output);
}

}  // namespace

ListResult RunListCheck(const ListSettings& settings, const Messages& m,
                        const std::function<void(std::uint64_t done, std::uint64_t size)>& progress,
                        std::stop_token stop) {
  ListResult result;
  result.input = settings.input;
  const FileOpener open = settings.open ? settings.open : FileOpener(OpenInputFile);

  // The head first: an empty file, or one without the column asked for, is
  // said before anything is written.
  result.message = HeadProblem(settings, ReadColumns(settings.input, m, open, settings.encoding), m);
  if (!result.message.empty()) return result;

  FilterOptions options = OptionsOf(settings);
  std::optional<CheckRegisters> registers;
  if (UsesRegisters(settings)) {
    // Opened by the run, as pelinor-cli's: a register that cannot be used
    // stops it before its first record.
    registers.emplace(RegisterPlace{settings.register_folder, settings.register_folder_named, true}, m);
    options.registers = &*registers;
  }
  std::string error;
  std::unique_ptr<CheckedOutput> output = CheckedOutput::Create(error);
  if (!output) {
    result.message = Format(m.list_cannot_keep, {error});
    return result;
  }

  FilterHooks hooks = HooksInto(result, progress, std::move(stop));
  Discarded err;
  FilterIo io{*output, err, open, m, false, nullptr, &hooks};
  NumberFilter filter(options, io);
  const std::optional<std::uint64_t> size_before = InputSizeNow(open, settings.input);
  const int status = filter.Run({settings.input});
  if (filter.cancelled()) return Cancelled(settings, m);
  Conclude(result, status, filter, registers ? &*registers : nullptr, size_before, settings, open, std::move(output), m);
  return result;
}
