/*
 * Decides whether a downloaded file may be kept, and under which name. CheckDownloadedFile looks
 * at the first bytes, the entry names and their pairs, the dates in the names, the server's name,
 * and last the data of each entry, which costs the most. The first failure returns through
 * Problem, which leaves the entry lists and the date empty, so only a result with kNone carries
 * them. DispositionFileName returns a name as sent; it is held against SafeName in
 * CheckDownloadedFile, not there.
 */
#include "sync/download_check.h"

#include <algorithm>
#include <regex>
#include <set>

#include "http/url.h"
#include "register/random_access_file.h"

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A plain file name: no folder, no parent, nothing hidden, nothing a
// system would read otherwise.
bool SafeName(const std::string& name) {
  // Entry names can become file names on disk, and so can the server's name, so both pass through
  // here. A slash is refused with the other characters: a/b.csv fails, diff_20240131.csv passes.
  if (name.empty() || name.front() == '.' || name.find("..") != std::string::npos) return false;
  for (const char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || c == '.';
    if (!plain) return false;
  }
  return true;
}

// What came instead of an archive, from its head.
FileProblem ProblemOfHead(const std::string& head) {
  // Looked for first, because a maintenance notice can be HTML itself and would otherwise be
  // reported as kHtmlPage.
  if (head.find("メンテナンス") != std::string::npos) return FileProblem::kMaintenancePage;
  const std::string lower = Lower(head);
  for (const char* mark : {"<html", "<!doctype html", "<head", "<body", "<title"}) {
    if (lower.find(mark) != std::string::npos) return FileProblem::kHtmlPage;
  }
  return FileProblem::kNotZip;
}

// The date in a data entry's name, where it is named as `expected`
// says; 0 where not.
std::uint32_t DateOfEntry(const std::string& name, const ExpectedFile& expected) {
  // regex_match has to cover the whole name, so extra text before or after it fails.
  // h_all_20240131_001.csv gives 20240131 when `expected.person` is 'h' and 0 when it is 'k'.
  static const std::regex kCorporateFull(R"(00_[a-z]+_all_(\d{8})(?:_\d+)?\.csv)");
  static const std::regex kDifference(R"(diff_(\d{8})\.csv)");
  static const std::regex kInvoiceFull(R"(([hjk])_all_(\d{8})(?:_\d+)?\.csv)");
  std::smatch match;
  switch (expected.kind) {
    case ExpectedKind::kCorporateFull:
      if (std::regex_match(name, match, kCorporateFull)) return static_cast<std::uint32_t>(std::stoul(match[1].str()));
      return 0;
    case ExpectedKind::kCorporateDifference:
    case ExpectedKind::kInvoiceDifference:
      if (std::regex_match(name, match, kDifference)) return static_cast<std::uint32_t>(std::stoul(match[1].str()));
      return 0;
    case ExpectedKind::kInvoiceFull:
      if (std::regex_match(name, match, kInvoiceFull) && match[1].str()[0] == expected.person) {
        return static_cast<std::uint32_t>(std::stoul(match[2].str()));
      }
      return 0;
  }
  return 0;
}

CheckedFile Problem(FileProblem problem, std::string detail = {}, ZipDamage damage = ZipDamage::kNone) {
  CheckedFile checked;
  checked.problem = problem;
  checked.detail = std::move(detail);
  checked.damage = damage;
  return checked;
}

}  // namespace

// Reads to the end in pieces of 64 KiB. With `bytes` null the data is dropped and only the outcome
// counts, which is how CheckDownloadedFile uses it. After a failure `bytes` may hold part of the
// entry.
bool ReadWholeEntry(ZipArchive& archive, const ZipEntry& entry, std::string* bytes) {
  const std::unique_ptr<ByteSource> source = archive.Open(entry);
  if (!source) return false;
  if (bytes != nullptr) bytes->clear();
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const std::ptrdiff_t got = source->Read(buffer.data(), buffer.size());
    if (got < 0) return false;
    if (got == 0) return true;
    if (bytes != nullptr) bytes->append(buffer.data(), static_cast<std::size_t>(got));
  }
}

char PersonLetter(const std::string& person_kind) {
  if (person_kind == "1") return 'k';
  if (person_kind == "2") return 'h';
  if (person_kind == "3") return 'j';
  // DateOfEntry's pattern admits only h, j and k, so a file expected with 0 does not match.
  return 0;
}

std::string DispositionFileName(const std::string& field) {
  // Lowering changes ASCII letters one for one, so positions found in `lower` hold in `field`,
  // whose case the result keeps.
  const std::string lower = Lower(field);
  if (const std::size_t star = lower.find("filename*="); star != std::string::npos) {
    std::string value = field.substr(star + 10);
    value = value.substr(0, value.find(';'));
    // Drops charset and language: UTF-8''a.zip leaves a.zip. If the percent-decoding fails, the
    // plain filename= below is tried.
    if (const std::size_t quote = value.rfind('\''); quote != std::string::npos) value = value.substr(quote + 1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '"')) value.pop_back();
    if (const std::optional<std::string> decoded = PercentDecode(value)) return *decoded;
  }
  for (std::size_t at = lower.find("filename="); at != std::string::npos; at = lower.find("filename=", at + 1)) {
    std::string value = field.substr(at + 9);
    if (!value.empty() && value.front() == '"') {
      // For "a.zip" in its quotes the closing one is at 6, so 5 characters from 1 are taken; with
      // no closing quote, the rest of the field is.
      value = value.substr(1, value.find('"', 1) == std::string::npos ? std::string::npos : value.find('"', 1) - 1);
    } else {
      value = value.substr(0, value.find(';'));
      while (!value.empty() && value.back() == ' ') value.pop_back();
    }
    return value;
  }
  return {};
}

CheckedFile CheckDownloadedFile(const std::string& path, const ExpectedFile& expected, const std::string& server_name) {
  std::string error;
  std::unique_ptr<RandomAccessFile> file = OpenRandomAccessFile(path, error);
  if (!file) return Problem(FileProblem::kCannotRead, error);
  static constexpr char kZipSignature[] = {'P', 'K', 3, 4};
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(file->Size(), 64 * 1024)), '\0');
  if (!file->ReadAt(0, head.data(), head.size())) return Problem(FileProblem::kCannotRead);
  // A file shorter than four bytes cannot be a zip and is judged by its text. So is an archive
  // with no entries, which starts with another signature.
  if (head.size() < 4 || head.compare(0, 4, kZipSignature, 4) != 0) return Problem(ProblemOfHead(head));

  ZipArchive archive(std::move(file));
  if (archive.error().damage != ZipDamage::kNone) {
    return Problem(FileProblem::kDamaged, archive.error().entry, archive.error().damage);
  }
  CheckedFile checked;
  std::set<std::string> data, signatures;
  for (const ZipEntry& entry : archive.entries()) {
    if (!SafeName(entry.name)) return Problem(FileProblem::kUnexpectedEntries, entry.name);
    if (EndsWith(entry.name, ".asc")) {
      // The signature is filed under the name it signs, X.csv.asc as X.csv, so the two sets are
      // equal exactly when each file has its partner. A repeated name fails the insert.
      if (!signatures.insert(entry.name.substr(0, entry.name.size() - 4)).second) {
        return Problem(FileProblem::kUnexpectedEntries, entry.name);
      }
      checked.signature_entries.push_back(entry.name);
    } else {
      if (!EndsWith(entry.name, ".csv") || !data.insert(entry.name).second) {
        return Problem(FileProblem::kUnexpectedEntries, entry.name);
      }
      checked.data_entries.push_back(entry.name);
    }
  }
  if (data.empty() || data != signatures) {
    std::string unpaired;
    for (const std::string& name : data) {
      if (!signatures.contains(name)) unpaired = name;
    }
    for (const std::string& name : signatures) {
      if (!data.contains(name)) unpaired = name + ".asc";
    }
    return Problem(FileProblem::kUnexpectedEntries, unpaired);
  }
  for (const std::string& name : checked.data_entries) {
    const std::uint32_t date = DateOfEntry(name, expected);
    if (date == 0) return Problem(FileProblem::kUnexpectedName, name);
    if (checked.date != 0 && date != checked.date) return Problem(FileProblem::kUnexpectedDate, name);
    checked.date = date;
  }
  if (expected.date != 0 && checked.date != expected.date) {
    return Problem(FileProblem::kUnexpectedDate, checked.data_entries.front());
  }
  if (!server_name.empty()) {
    if (!SafeName(server_name) || !EndsWith(Lower(server_name), ".zip")) {
      return Problem(FileProblem::kUnexpectedName, server_name);
    }
    // A date in the server's name is the entries' date.
    static const std::regex kDate(R"((?:^|_)(\d{8})(?=[_.]))");
    // The lookahead leaves the separator unread, so in x_20240131_20240201.zip the second date is
    // seen too. A name without a date passes.
    for (std::sregex_iterator it(server_name.begin(), server_name.end(), kDate), end; it != end; ++it) {
      if (std::stoul((*it)[1].str()) != checked.date) return Problem(FileProblem::kUnexpectedDate, server_name);
    }
  }
  for (const ZipEntry& entry : archive.entries()) {
    if (!ReadWholeEntry(archive, entry)) {
      // Where the read fails but the archive names no damage, the result still has to give one, so
      // wrong CRC or size stands in.
      return Problem(FileProblem::kDamaged, entry.name,
                     archive.error().damage != ZipDamage::kNone ? archive.error().damage : ZipDamage::kWrongCrcOrSize);
    }
  }
  std::string stem = checked.data_entries.front();
  // Without a server name the first data entry gives it: diff_20240131.csv becomes
  // diff_20240131.zip.
  checked.save_as = !server_name.empty() ? server_name : stem.substr(0, stem.size() - 4) + ".zip";
  return checked;
}
