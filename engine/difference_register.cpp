#include "difference_register.h"

#include <memory>
#include <optional>

#include "register/register_file_system.h"
#include "register/register_folder.h"
#include "register/row_shape.h"
#include "register/zip_archive.h"
#include "text/record_reader.h"

namespace {

// Up to kInputHeadBytes of `source`; none where it cannot be read.
std::optional<std::string> HeadOf(ByteSource& source) {
  std::string head(kInputHeadBytes, '\0');
  std::size_t filled = 0;
  while (filled < head.size()) {
    const std::ptrdiff_t read = source.Read(head.data() + filled, head.size() - filled);
    if (read < 0) return std::nullopt;
    if (read == 0) break;
    filled += static_cast<std::size_t>(read);
  }
  head.resize(filled);
  return head;
}

// The head of a zip's first CSV entry; none where `file` is no zip on the disk.
std::optional<std::string> ZipHead(const std::string& file) {
  const RegisterFileSystem& disk = DiskFileSystem();
  if (file == "-" || !disk.IsRegularFile(file)) return std::nullopt;
  std::string error;
  std::unique_ptr<RandomAccessFile> opened = disk.OpenRandomAccess(file, error);
  char magic[4];
  if (!opened || !opened->ReadAt(0, magic, 4) || std::string_view(magic, 4) != "PK\x03\x04") return std::nullopt;
  ZipArchive archive(std::move(opened));
  for (const ZipEntry& entry : archive.entries()) {
    const std::string& name = entry.name;
    if (name.size() < 4 || (name.compare(name.size() - 4, 4, ".csv") != 0 && name.compare(name.size() - 4, 4, ".CSV") != 0)) {
      continue;
    }
    const std::unique_ptr<ByteSource> source = archive.Open(entry);
    return source ? HeadOf(*source) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool RegisterToApplyTo(const std::string& file, const RegisterPlace& place, const FileOpener& open) {
  std::optional<std::string> head = ZipHead(file);
  if (!head && open) {
    std::string error;
    const std::unique_ptr<ByteSource> source = open(file, error);
    if (source) head = HeadOf(*source);
  }
  if (!head || head->empty()) return true;
  CurrentFiles current;
  std::string detail;
  const CurrentListing listing = ReadCurrentFiles(place.folder, current, detail);
  // A listing that cannot be read: what the update meets says so.
  if (listing != CurrentListing::kListed && listing != CurrentListing::kNumbered) return true;
  return !current.Of(KindOfHead(*head)).empty();
}
