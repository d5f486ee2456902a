#include "register_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/strict_number.h"
#include "output_buffer.h"
#include "record_reader.h"
#include "register/nta_row.h"
#include "register/register_builder.h"
#include "register/register_files.h"
#include "register/register_import.h"

namespace {

constexpr std::uint64_t kMostReservedRows = std::uint64_t{1} << 26;

void WriteLine(ByteSink& sink, const std::string& text) {
  const std::string line = text + "\n";
  sink.Write(line.data(), line.size());
}


std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1e6);
  return text;
}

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
  const std::string line = "pelinor-cli: " + text + "\n";
  err.Write(line.data(), line.size());
}

std::string CodeText(unsigned code, int digits) {
  if (code == 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%0*u", digits, code);
  return text;
}

std::string RegisterPlace::IndexPath() const { return JoinPath(folder, "register.idx"); }
std::string RegisterPlace::NewIndexPath() const { return JoinPath(folder, "register.idx.new"); }

std::string ClosedDetail(const RegisterEntry& entry, const Messages& m) {
  std::string cause(CauseText(entry.close_cause, m));
  if (cause.empty()) cause = CodeText(entry.close_cause, 2);
  const std::string successor = entry.successor != 0 ? Format(m.successor_detail, {NumberDigits(entry.successor)}) : "";
  return Format(m.closed_detail, {DateText(entry.close_date), cause, successor});
}

std::string DamagedRegisterMessage(const RegisterPlace& place, const Messages& m) {
  return Format(m.register_refused, {place.IndexPath(), m.index_damaged});
}

std::unique_ptr<RegisterIndex> OpenRegister(const RegisterPlace& place, ByteSink& err, const Messages& m) {
  if (place.folder.empty()) {
    ReportProblem(err, std::string(m.no_register_folder));
    return nullptr;
  }
  IndexProblem problem = IndexProblem::kNone;
  std::string detail;
  std::unique_ptr<RegisterIndex> index = RegisterIndex::Open(place.IndexPath(), problem, detail);
  if (index) return index;
  std::string why;
  switch (problem) {
    case IndexProblem::kMissing:
      ReportProblem(err, Format(m.no_register, {place.folder}));
      return nullptr;
    case IndexProblem::kUnreadable: why = Format(m.index_unreadable, {detail}); break;
    case IndexProblem::kNotAnIndex: why = m.index_not_an_index; break;
    case IndexProblem::kOtherVersion:
      why = Format(m.index_other_version, {detail, std::to_string(register_format::kVersion)});
      break;
    case IndexProblem::kTruncated: why = m.index_truncated; break;
    case IndexProblem::kDamaged:
    case IndexProblem::kNone: why = m.index_damaged; break;
  }
  ReportProblem(err, Format(m.register_refused, {place.IndexPath(), why}));
  return nullptr;
}

int RunRegisterImport(const std::vector<std::string>& files, bool update, const RegisterPlace& place,
                      CliEnvironment& environment, const Messages& m) {
  ByteSink& err = environment.err;
  if (place.folder.empty()) {
    ReportProblem(err, std::string(m.no_register_folder));
    return 2;
  }
  std::unique_ptr<RegisterIndex> old;
  if (update) {
    old = OpenRegister(place, err, m);
    if (!old) return 2;
  }
  ProgressLine progress(err, environment.err_is_terminal, environment.seconds, m);
  const auto give_up = [&] {
    progress.Clear();
    ReportProblem(err, std::string(m.register_unchanged));
    return 2;
  };
  // The new index is written beside the old one and replaces it only when
  // it is complete.
  std::string error;
  std::unique_ptr<NewFile> file;
  if (MakeFolders(place.folder, error)) file = NewFile::Create(place.NewIndexPath(), error);
  if (!file) {
    ReportProblem(err, Format(m.cannot_write_register, {place.folder, error}));
    return give_up();
  }
  const std::uint64_t expected_rows =
      std::min(InputBytes(files) / 64 + (old ? old->count() : 0), kMostReservedRows);
  RegisterBuilder builder(*file, expected_rows);
  std::vector<RegisterSource> sources;
  if (old) {
    sources = old->sources();
    builder.StartGroup();
    if (!old->ForEach([&](const RegisterEntry& entry) { builder.Add(entry); })) {
      ReportProblem(err, DamagedRegisterMessage(place, m));
      return give_up();
    }
  }
  const std::size_t first_new = sources.size();
  ImportIo io{err, environment.open, m, progress};
  RegisterImport import(builder, io);
  for (const std::string& input : files) {
    if (!import.ReadFile(input, update ? "update" : "import", sources)) return give_up();
  }
  progress.Clear();
  for (std::size_t i = first_new; i < sources.size(); ++i) {
    ReportProblem(err, Format(m.file_summary, {sources[i].name, std::to_string(sources[i].taken), std::to_string(sources[i].refused)}));
  }
  if (update) {
    // Difference files in date order: each group's rank is its place among
    // the new sources sorted by date, after the register's own (group 0).
    std::vector<std::size_t> order(sources.size() - first_new);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return sources[first_new + a].date < sources[first_new + b].date;
    });
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
      builder.SetGroupRank(order[rank] + 1, static_cast<std::uint32_t>(rank + 1));
    }
  }
  std::uint64_t written = 0;
  if (!builder.Finish(sources, written)) {
    ReportProblem(err, Format(m.cannot_write_register, {place.folder, file->WriteError()}));
    return give_up();
  }
  old.reset();  // Windows replaces no file that is mapped
  if (!file->CommitAs(place.IndexPath(), error)) {
    ReportProblem(err, Format(m.cannot_write_register, {place.folder, error}));
    return give_up();
  }
  IndexProblem problem;
  std::string detail;
  const auto index = RegisterIndex::Open(place.IndexPath(), problem, detail);
  const std::uint64_t size = index ? index->file_size() : 0;
  ReportProblem(err, Format(m.register_written, {std::to_string(written), Megabytes(size), place.IndexPath()}));
  return 0;
}

int RunRegisterInfo(const RegisterPlace& place, CliEnvironment& environment, const Messages& m) {
  const std::unique_ptr<RegisterIndex> index = OpenRegister(place, environment.err, m);
  if (!index) return 2;
  std::string text = Format(m.info_place, {place.IndexPath(), Megabytes(index->file_size())}) + "\n";
  text += Format(m.info_records, {std::to_string(index->count())}) + "\n";
  const std::uint64_t per_record = index->count() == 0 ? 0 : (index->file_size() - index->text_size()) / index->count();
  text += Format(m.info_layout, {Megabytes(index->text_size()), std::to_string(per_record)}) + "\n";
  for (const RegisterSource& source : index->sources()) {
    text += Format(m.info_source, {source.kind, source.date, source.name, std::to_string(source.taken),
                                   std::to_string(source.refused)}) + "\n";
  }
  environment.out.Write(text.data(), text.size());
  if (!index->ForEach([](const RegisterEntry&) {})) {
    ReportProblem(environment.err, DamagedRegisterMessage(place, m));
    return 2;
  }
  WriteLine(environment.out, std::string(m.info_intact));
  return 0;
}
