/*
 * Keeps a register's checked downloads on disk, with a tab-separated record beside them that says
 * what each one is. The record is read once, when the folder is opened, and is then a list in
 * memory that lookups, additions and pruning work on; additions and pruning write it out whole
 * again. A caller downloads to the part path, checks the file and hands it over to be renamed and
 * recorded, so lookups answer from recorded files alone. Names read back from the record are
 * tested first, because they later decide which files are returned or removed.
 */
#include "sync/download_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "register/random_access_file.h"
#include "register/register_files.h"
#include "text/new_file.h"
#include "text/utf8_path.h"
#include "register/zip_archive.h"

namespace {

constexpr const char* kRecordName = "downloaded.tsv";
constexpr const char* kPartSuffix = ".part";

// Gives 0 when the size can't be read, so a caller must first make sure the file is there, as Kept
// does.
std::uint64_t SizeOf(const std::string& path) {
  std::error_code code;
  const std::uintmax_t size = std::filesystem::file_size(PathOf(path), code);
  return code ? 0 : static_cast<std::uint64_t>(size);
}

void RemoveFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(PathOf(path), ignored);
}

// Writes `bytes` as a new file renamed over `path`.
bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error) {
  // The bytes go to `path` with ".new" added and `path` itself is left to CommitAs, so a failed
  // write leaves the earlier file as it was.
  std::unique_ptr<NewFile> file = NewFile::Create(path + ".new", error);
  if (!file) return false;
  if (!file->WriteAt(0, bytes.data(), bytes.size())) {
    error = file->WriteError();
    return false;
  }
  return file->CommitAs(path, error);
}

// A name the record may hold: a file in this folder, nothing above it.
bool PlainName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

}  // namespace

DownloadFolder::DownloadFolder(std::string path) : path_(std::move(path)) {}

std::unique_ptr<DownloadFolder> DownloadFolder::Open(const std::string& downloads_folder,
                                                     register_format::RegisterKind which, std::string& error) {
  const std::string path =
      JoinPath(downloads_folder, which == register_format::RegisterKind::kInvoiceIssuers ? "invoice" : "corporate");
  bool in_the_way = false;
  if (!MakeFolders(path, error, in_the_way)) return nullptr;
  std::unique_ptr<DownloadFolder> folder(new DownloadFolder(path));
  folder->Load();
  return folder;
}

// A record that is missing or can't be opened leaves records_ empty, which costs no more than
// downloading again. A damaged line is skipped without losing the lines after it.
void DownloadFolder::Load() {
  std::ifstream in(PathOf(JoinPath(path_, kRecordName)), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Record record;
    std::string listed, size, signatures;
    if (!std::getline(fields, record.number, '\t') || !std::getline(fields, listed, '\t') ||
        !std::getline(fields, record.name, '\t') || !std::getline(fields, size, '\t')) {
      continue;  // a line cut short: that file is downloaded again
    }
    // Not tested for failure: a file without signatures has nothing after its last tab, and
    // `signatures` then stays empty.
    std::getline(fields, signatures);
    try {
      record.listed = static_cast<std::uint32_t>(std::stoul(listed));
      record.size = std::stoull(size);
    } catch (const std::exception&) {
      continue;
    }
    std::istringstream names(signatures);
    bool plain = PlainName(record.name);
    for (std::string name; std::getline(names, name, '/');) {
      // One bad name drops the whole record, since Kept and Prune join these names to path_ and a
      // separator could lead out of the folder.
      plain = plain && PlainName(name);
      record.signatures.push_back(name);
    }
    if (plain) records_.push_back(std::move(record));
  }
}

bool DownloadFolder::Save(std::string& error) const {
  std::string text;
  for (const Record& record : records_) {
    text += record.number + '\t' + std::to_string(record.listed) + '\t' + record.name + '\t' +
            std::to_string(record.size) + '\t';
    // '/' can part the signatures because PlainName refuses it inside a name. The fields of a line
    // are, for example, 5075, 20261030, X.csv, 1024 and X.csv.asc.
    for (std::size_t i = 0; i < record.signatures.size(); ++i) text += (i == 0 ? "" : "/") + record.signatures[i];
    text += '\n';
  }
  return WriteWhole(JoinPath(path_, kRecordName), text, error);
}

std::string DownloadFolder::PartPath(const std::string& number) const {
  return JoinPath(path_, number + kPartSuffix);
}

std::string DownloadFolder::Kept(const std::string& number, std::uint32_t listed) const {
  for (const Record& record : records_) {
    // The number alone is not enough: numbers are reissued, so the same one with another date is
    // another file.
    if (record.number != number || record.listed != listed) continue;
    const std::string path = JoinPath(path_, record.name);
    if (IsRegularFile(path) && SizeOf(path) == record.size) return path;
  }
  return {};
}

bool DownloadFolder::Keep(const std::string& part, const std::string& number, std::uint32_t listed,
                          const CheckedFile& checked, std::string& error) {
  const std::string target = JoinPath(path_, checked.save_as);
  std::error_code code;
  // The rename comes before the record is changed. If a later step fails, no new record is added
  // and the next run doesn't take the file for a finished one.
  std::filesystem::rename(PathOf(part), PathOf(target), code);
  if (code) {
    error = code.message();
    return false;
  }
  Record record{number, listed, checked.save_as, SizeOf(target), {}};
  // The signatures beside it, for whoever wants to verify it by hand
  // (gpg --verify X.csv.asc X.csv).
  std::unique_ptr<RandomAccessFile> file = OpenRandomAccessFile(target, error);
  if (!file) return false;
  ZipArchive archive(std::move(file));
  for (const ZipEntry& entry : archive.entries()) {
    if (std::find(checked.signature_entries.begin(), checked.signature_entries.end(), entry.name) ==
        checked.signature_entries.end()) {
      continue;
    }
    std::string bytes;
    if (!ReadWholeEntry(archive, entry, &bytes)) {
      error = entry.name;
      return false;
    }
    if (!WriteWhole(JoinPath(path_, entry.name), bytes, error)) return false;
    record.signatures.push_back(entry.name);
  }
  // A record of another listed file under the same name is replaced.
  std::erase_if(records_, [&](const Record& old) {
    // The rename has already overwritten a file of the same name, so its old record no longer
    // describes what is there; one with the same number and date is superseded too.
    return old.name == record.name || (old.number == number && old.listed == listed);
  });
  records_.push_back(std::move(record));
  return Save(error);
}

void DownloadFolder::Prune(const std::set<std::pair<std::string, std::uint32_t>>& wanted) {
  const auto is_wanted = [&](const Record& record) { return wanted.contains({record.number, record.listed}); };
  // Gathered from all wanted records before anything is removed, because an unwanted record may
  // share a file or signature name with a wanted one.
  std::set<std::string> names_kept;
  for (const Record& record : records_) {
    if (!is_wanted(record)) continue;
    names_kept.insert(record.name);
    names_kept.insert(record.signatures.begin(), record.signatures.end());
  }
  for (const Record& record : records_) {
    if (is_wanted(record)) continue;
    if (!names_kept.contains(record.name)) RemoveFile(JoinPath(path_, record.name));
    for (const std::string& signature : record.signatures) {
      if (!names_kept.contains(signature)) RemoveFile(JoinPath(path_, signature));
    }
  }
  std::erase_if(records_, [&](const Record& record) { return !is_wanted(record); });
  std::error_code code;
  for (const auto& entry : std::filesystem::directory_iterator(PathOf(path_), code)) {
    const std::string name = Utf8Of(entry.path().filename());
    // Part files go whether wanted or not, as a download starts over rather than resuming. The 5
    // is the length of ".part", so a file named just that stays.
    if (name.size() > 5 && name.ends_with(kPartSuffix)) RemoveFile(Utf8Of(entry.path()));
  }
  std::string ignored;
  // A failure here can be ignored: the old record then still names removed files, and Kept passes
  // over a file that is not there.
  Save(ignored);
}
