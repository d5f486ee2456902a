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

// A column the head shows the file cannot have; nullopt where it can.
std::optional<std::string> MissingColumn(const std::optional<ListColumn>& column, const ColumnGuess& head,
                                         const std::string& input, const Messages& m) {
  if (!column || !column->name.empty() || column->index < head.column_count) return std::nullopt;
  return Format(m.list_no_column, {input, std::to_string(column->index + 1), std::to_string(head.column_count)});
}

// What pelinor-cli is given for the same run, apart from the registers.
FilterOptions OptionsOf(const ListSettings& settings) {
  FilterOptions options;
  options.form = settings.task == ListTask::kCheck ? NumberForm::kCorporate : NumberForm::kBase;
  options.csv = true;
  options.header = settings.header;
  options.column_index = settings.number_column.index;
  options.column_name = settings.number_column.name;
  options.added_name = DefaultAddedName(options.form);
  options.encoding = settings.encoding;
  options.skip_empty = settings.skip_empty;
  options.date = TodaysDate();
  return options;
}

// The file's size as it is now; nullopt where it cannot be opened or has
// none (a pipe).
std::optional<std::uint64_t> SizeNow(const FileOpener& open, const std::string& path) {
  std::string why;
  const std::unique_ptr<ByteSource> source = open(path, why);
  return source ? source->Size() : std::nullopt;
}

void TakeColumn(const std::optional<ListColumn>& column, std::optional<std::size_t>& index, std::string& name) {
  if (!column) return;
  if (column->name.empty()) index = column->index;
  name = column->name;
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
  const ColumnGuess head = ReadColumns(settings.input, m, open, settings.encoding);
  if (!head.problem.empty()) {
    result.message = head.problem;
    return result;
  }
  const bool registers_used = settings.use_registers && settings.task == ListTask::kCheck;
  for (const std::optional<ListColumn>& column :
       {std::optional<ListColumn>(settings.number_column), registers_used ? settings.date_column : std::nullopt,
        registers_used ? settings.name_column : std::nullopt}) {
    if (column && !column->name.empty() && !settings.header) {
      result.message = m.name_needs_header;
      return result;
    }
    if (const std::optional<std::string> missing = MissingColumn(column, head, settings.input, m)) {
      result.message = *missing;
      return result;
    }
  }

  FilterOptions options = OptionsOf(settings);
  std::optional<CheckRegisters> registers;
  if (registers_used) {
    // Opened by the run, as pelinor-cli's: a register that cannot be used
    // stops it before its first record.
    registers.emplace(RegisterPlace{settings.register_folder, settings.register_folder_named}, m);
    options.registers = &*registers;
    options.reading = settings.reading;
    if (settings.date != 0) options.date = settings.date;
    TakeColumn(settings.date_column, options.date_column_index, options.date_column_name);
    TakeColumn(settings.name_column, options.name_column_index, options.name_column_name);
  }

  std::string error;
  std::unique_ptr<CheckedOutput> output = CheckedOutput::Create(error);
  if (!output) {
    result.message = Format(m.list_cannot_keep, {error});
    return result;
  }
  FilterHooks hooks;
  hooks.reported = [&](const ReportedRecord& record) {
    if (result.problems.size() < kMaxListedProblems) result.problems.push_back(record);
    else ++result.problems_left_out;
  };
  hooks.problem = [&](const std::string& text, bool stops) {
    if (!stops) result.warnings.push_back(text);
    else if (result.message.empty()) result.message = text;
  };
  if (progress) {
    hooks.progress = [&](std::uint64_t done, std::optional<std::uint64_t> size) { progress(done, size.value_or(0)); };
  }
  hooks.stop = std::move(stop);
  Discarded err;
  FilterIo io{*output, err, open, m, false, nullptr, &hooks};
  NumberFilter filter(options, io);
  // A file cut short or grown while it is read reads to its new end as if
  // whole: its size before and after tells.
  const std::optional<std::uint64_t> size_before = SizeNow(open, settings.input);
  const int status = filter.Run({settings.input});

  if (filter.cancelled()) {
    result = ListResult{};
    result.status = ListStatus::kCancelled;
    result.input = settings.input;
    result.message = m.list_cancelled;
    return result;
  }
  result.summary = filter.summary();
  result.read_as_registration = filter.read_as_registration();
  if (status == 2) {
    result.problems.clear();
    if (registers) result.missing_register = registers->missing();
    if (result.message.empty()) result.message = Format(m.read_failed, {settings.input});
    return result;
  }
  if (SizeNow(open, settings.input) != size_before) {
    result.problems.clear();
    result.message = Format(m.list_file_changed, {settings.input});
    return result;
  }
  if (output->size() == 0 && result.summary.records == 0) {  // emptied since its head was read
    result.message = Format(m.list_empty_file, {settings.input});
    return result;
  }
  result.status = ListStatus::kDone;
  result.output = std::move(output);
  return result;
}
