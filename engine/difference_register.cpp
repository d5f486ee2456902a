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

// Whether `file` is a zip archive on the disk (a pipe is read once, as CSV).
bool IsZipOnDisk(const std::string& file) {
  const RegisterFileSystem& disk = DiskFileSystem();
  if (file == "-" || !disk.IsRegularFile(file)) return false;
  std::string error;
  const std::unique_ptr<RandomAccessFile> opened = disk.OpenRandomAccess(file, error);
  char magic[4];
  return opened && opened->ReadAt(0, magic, 4) && std::string_view(magic, 4) == "PK\x03\x04";
}

// The head of a zip's first CSV entry; none where it cannot be read.
std::optional<std::string> ZipHead(const std::string& file) {
  std::string error;
  std::unique_ptr<RandomAccessFile> opened = DiskFileSystem().OpenRandomAccess(file, error);
  if (!opened) return std::nullopt;
  ZipArchive archive(std::move(opened));
  for (const ZipEntry& entry : archive.entries()) {
    std::string name = entry.name;
    for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
    if (!name.ends_with(".csv")) continue;  // the signature (.csv.asc) and anything else
    const std::unique_ptr<ByteSource> source = archive.Open(entry);
    return source ? HeadOf(*source) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool RegisterToApplyTo(const std::string& file, const RegisterPlace& place, const FileOpener& open) {
  std::optional<std::string> head;
  if (IsZipOnDisk(file)) {
    head = ZipHead(file);
  } else if (open) {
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
