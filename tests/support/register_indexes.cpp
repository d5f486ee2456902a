#include "register_indexes.h"

#include <memory>

#include "register/register_builder.h"
#include "register/register_files.h"
#include "register/register_folder.h"

InvoiceEntry InvoicePeriod(std::uint64_t number, std::uint32_t registered, std::uint32_t updated, std::uint8_t process,
                           std::uint32_t cancelled, std::uint32_t expired) {
  InvoiceEntry entry;
  entry.number = number;
  entry.registration_date = registered;
  entry.update_date = updated;
  entry.process = process;
  entry.disposal_date = cancelled;
  entry.expire_date = expired;
  entry.kind = 2;
  entry.country = 1;
  entry.latest = true;
  entry.name = "株式会社サンプル商事";
  return entry;
}

RegisterEntry ActiveCorporation(std::uint64_t number, std::string name, std::uint32_t updated) {
  RegisterEntry entry;
  entry.number = number;
  entry.update_date = updated;
  entry.process = 1;
  entry.name = std::move(name);
  return entry;
}

namespace {
template <class Entry>
bool Write(const std::string& path, RegisterKind kind, const std::vector<std::vector<Entry>>& groups,
           std::string& error) {
  const std::unique_ptr<NewFile> file = NewFile::Create(UnfinishedPath(path), error);
  if (!file) return false;
  RegisterBuilder builder(*file, 0, kind);
  for (const auto& group : groups) {
    builder.StartGroup();
    for (const Entry& entry : group) builder.Add(entry);
  }
  RegisterBuilder::Written written;
  if (!builder.Finish({}, written)) {
    error = file->WriteError();
    return false;
  }
  if (!file->CommitAs(path, error)) return false;
  // Beside a register a writer left, the file is listed as its register's
  // current one, as a writer lists its own.
  const std::string folder = Utf8Of(PathOf(path).parent_path());
  CurrentFiles current;
  std::string detail;
  if (ReadCurrentFiles(folder, current, detail) != CurrentListing::kListed) return true;
  current.Of(kind) = path;
  return CommitCurrentFiles(folder, current, error);
}
}  // namespace

bool WriteIndex(const std::string& path, RegisterKind kind, const std::vector<std::vector<InvoiceEntry>>& groups,
                std::string& error) {
  return Write(path, kind, groups, error);
}

bool WriteIndex(const std::string& path, RegisterKind kind, const std::vector<std::vector<RegisterEntry>>& groups,
                std::string& error) {
  return Write(path, kind, groups, error);
}
