#pragma once

// Where a sync keeps what it downloads: a folder per register inside the
// register folder's "downloads" (downloads/corporate, downloads/invoice),
// each checked file under its own name with its signatures (X.csv.asc)
// beside it, and a record of which listed file each one is, so that a run
// that was interrupted reuses what is complete. A file is downloaded under
// a name of its own (NUMBER.part) and takes its name only once checked.
// Only files the record names are ever removed.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "register/index_format.h"
#include "sync/download_check.h"

class DownloadFolder {
 public:
  // The register's folder in `downloads_folder`, made where missing; null
  // with the system's reason in `error`.
  static std::unique_ptr<DownloadFolder> Open(const std::string& downloads_folder, register_format::RegisterKind which,
                                              std::string& error);

  const std::string& path() const { return path_; }
  // Where listed file `number` is downloaded to before it is checked.
  std::string PartPath(const std::string& number) const;
  // The path of the file kept for listed file `number` of date `listed`
  // (0: the listing gives none), where it is still there at its size;
  // empty where none is.
  std::string Kept(const std::string& number, std::uint32_t listed) const;
  // Renames the checked file at `part` to its name, writes its signatures
  // beside it and records it; false with the system's reason in `error`.
  bool Keep(const std::string& part, const std::string& number, std::uint32_t listed, const CheckedFile& checked,
            std::string& error);
  // Removes the kept files (with their signatures) of listed files not in
  // `wanted` (number, date), and what downloads left unfinished.
  void Prune(const std::set<std::pair<std::string, std::uint32_t>>& wanted);

 private:
  struct Record {
    std::string number;
    std::uint32_t listed = 0;
    std::string name;
    std::uint64_t size = 0;
    std::vector<std::string> signatures;
  };
  explicit DownloadFolder(std::string path);
  void Load();
  bool Save(std::string& error) const;

  std::string path_;
  std::vector<Record> records_;
};
