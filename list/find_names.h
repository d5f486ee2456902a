#pragma once

// The list window's 「名前から番号を探す」: a whole file's names looked up in
// the corporations' register as `pelinor-cli find --csv` does it, run on
// the caller's thread with progress and a way to stop, the records that
// are not found (or found several times over) as values, and the file
// kept aside to be saved with the candidates the user picked.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "checked_output.h"
#include "engine/find_list.h"
#include "engine/messages.h"
#include "list_check.h"
#include "save_checked_file.h"

struct FindNamesSettings {
  std::string input;  // the file's path, UTF-8
  bool header = true;
  std::optional<Encoding> encoding;  // detected where unset
  std::size_t name_column = 0;       // 0-based
  std::optional<std::size_t> address_column;
  std::string register_folder;
  bool register_folder_named = false;  // the commands a message suggests name it
  FileOpener open;                     // how the input is read; null: the file on disk
};

// A record not found, or with several candidates equally good, and the
// candidate the user picked for it.
struct UnfoundRecord {
  AnsweredRecord answered;
  std::optional<std::size_t> picked;  // into answered.choices
};

// The match a record gets where the user picked its number from its candidates.
inline constexpr std::string_view kChosenKeyword = "chosen";

struct FindNamesResult {
  ListStatus status = ListStatus::kFailed;
  std::string message;  // why it failed, or that it was cancelled
  std::string input;
  std::uint64_t records = 0, found = 0, ambiguous = 0, not_found = 0;
  // The records answered ambiguous or not-found, in order; the first
  // kMaxListedProblems of them.
  std::vector<UnfoundRecord> unfound;
  // Where the run failed for want of the corporations' register.
  std::optional<RegisterKind> missing_register;
  // Where the register is there but its name index is missing or refused:
  // it is to be imported again.
  bool name_index_unusable = false;
  // The file as pelinor-cli writes it, for SaveFoundNames; null unless done.
  std::unique_ptr<CheckedOutput> output;
  Encoding encoding = Encoding::kUtf8;
  char delimiter = ',';
};

// `progress` (may be null) gets the bytes read and the file's size (0
// where unknown); a stop requested ends the run as cancelled, with
// nothing kept.
FindNamesResult RunFindNames(const FindNamesSettings& settings, const Messages& m,
                             const std::function<void(std::uint64_t done, std::uint64_t size)>& progress,
                             std::stop_token stop);

// The file saved where the user says, each picked record's added fields
// the number picked and kChosenKeyword; as SaveCheckedFile saves.
SaveResult SaveFoundNames(const FindNamesResult& result, const std::string& target, bool overwrite_allowed,
                          const Messages& m);
