#pragma once

// Whether a downloaded file is what the listing led to expect, before
// anything uses it: a zip archive (not an HTML page, such as an expired
// token's or a maintenance notice), holding exactly the NTA's pairs of a
// CSV file and its signature (X.csv and X.csv.asc), named as the listing's
// kind of file is named, of the date it was listed under, with every
// entry's CRC-32 and size right.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "register/zip_archive.h"

enum class ExpectedKind {
  kCorporateFull,        // 00_zenkoku_all_YYYYMMDD[_NN].csv: the 全国 row's
  kCorporateDifference,  // diff_YYYYMMDD.csv
  kInvoiceFull,          // {h|j|k}_all_YYYYMMDD[_NNN].csv: corporations, associations, individuals
  kInvoiceDifference,    // diff_YYYYMMDD.csv
};

struct ExpectedFile {
  ExpectedKind kind = ExpectedKind::kCorporateDifference;
  std::uint32_t date = 0;  // YYYYMMDD; 0 where the listing does not say (an invoice full edition's)
  char person = 0;         // an invoice full edition's file: 'h', 'j' or 'k'
};

// The letter of the invoice site's file names for a 人格区分: "1"
// individuals 'k', "2" corporations 'h', "3" associations 'j'; 0 for others.
char PersonLetter(const std::string& person_kind);

enum class FileProblem {
  kNone,
  kHtmlPage,         // an HTML page came instead (a rejected token or session, an error page)
  kMaintenancePage,  // a maintenance notice came instead
  kNotZip,           // something else that is not a zip archive
  kDamaged,          // a damaged archive or entry (`damage` says how)
  kUnexpectedEntries,  // not exactly the pairs of X.csv and X.csv.asc, or an unsafe name
  kUnexpectedName,     // a name not of the kind listed
  kUnexpectedDate,     // a date other than the listing's, or two dates in one file
  kCannotRead,
};

struct CheckedFile {
  FileProblem problem = FileProblem::kNone;
  ZipDamage damage = ZipDamage::kNone;
  std::string detail;  // the name or text at fault
  std::string save_as;  // the name to keep it under (the server's where it gave a usable one)
  std::uint32_t date = 0;  // the date its names carry
  std::vector<std::string> data_entries;  // X.csv
  std::vector<std::string> signature_entries;  // X.csv.asc

  explicit operator bool() const { return problem == FileProblem::kNone; }
};

// The file name a Content-Disposition field gives: filename*= (RFC 5987,
// charset'language'percent-encoded) before filename=; empty where none.
std::string DispositionFileName(const std::string& field);

// Every byte of a zip's entry, through its CRC-32 and size; false where
// the archive says it is damaged. Kept in `bytes` where given.
bool ReadWholeEntry(ZipArchive& archive, const ZipEntry& entry, std::string* bytes = nullptr);

// Checks the file at `path`: first its head (a zip's signature, or what
// page came instead), then its entries' names and every entry's data.
// `server_name` is the name the response gave (Content-Disposition), if any.
CheckedFile CheckDownloadedFile(const std::string& path, const ExpectedFile& expected, const std::string& server_name);
