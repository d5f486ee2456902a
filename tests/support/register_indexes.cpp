#include "register_indexes.h"

#include <algorithm>
#include <memory>

#include "register/register_builder.h"
#include "text/new_file.h"
#include "text/utf8_path.h"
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

RegisterEntry ActiveCorporation(std::uint64_t number, std::string_view name, std::uint32_t updated) {
  RegisterEntry entry;
  entry.number = number;
  entry.update_date = updated;
  entry.process = 1;
  entry.name = name;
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

std::string InOlderFormat(const std::string& index, std::uint32_t version) {
  namespace format = register_format;
  format::IndexHeader header = format::DecodeHeader(index.data());
  std::string older = index.substr(0, header.records_at);
  const format::ChecksumFunction checksum = format::ChecksumOf(version);
  for (std::uint64_t i = 0; i < header.count; ++i) {
    older.append(index, header.records_at + i * format::kRecordSize, format::kRecordSizeBefore3);
    char* const record = older.data() + older.size() - format::kRecordSizeBefore3;
    const char* const text = older.data() + format::kHeaderSize + format::LoadTextOffset(record);
    format::Store<std::uint32_t>(record + format::kTextCrcAt,
                                 checksum(0, text, format::Load<std::uint16_t>(record + format::kTextLengthAt)));
  }
  for (std::uint64_t block = 0; block < header.block_count; ++block) {
    const std::uint64_t first = block * format::kBlockRecords;
    const std::uint64_t records = std::min<std::uint64_t>(format::kBlockRecords, header.count - first);
    char* const entry = older.data() + header.blocks_at + block * format::kBlockEntrySize;
    format::EncodeBlock(entry, format::BlockFirstNumber(entry),
                        checksum(0, older.data() + header.records_at + first * format::kRecordSizeBefore3,
                                 records * format::kRecordSizeBefore3));
  }
  header.version = version;
  header.file_size = older.size();
  format::EncodeHeader(header, older.data());
  header.checksum = format::HeaderChecksum(older.data(), older.data() + header.sources_at,
                                           header.records_at - header.sources_at, checksum);
  format::EncodeHeader(header, older.data());
  return older;
}
