#pragma once

// Saving a list's checked file where the user says: whole or not at all,
// and never over a file, least of all the one checked, without asking.

#include <cstdint>
#include <string>

#include "list_check.h"
#include "engine/messages.h"

enum class SaveStatus : std::uint8_t {
  kSaved,
  kTargetExists,   // ask, then save again with overwrite allowed
  kTargetIsInput,  // the file that was checked: ask, in those words
  kNothingToSave,  // the run was not done
  kFailed,
};

struct SaveResult {
  SaveStatus status = SaveStatus::kFailed;
  std::string message;  // empty where saved
};

SaveResult SaveCheckedFile(const ListResult& result, const std::string& target, bool overwrite_allowed,
                           const Messages& m);

// The same for any kept file (null: nothing to save) made from `input`,
// with `patches` applied as CheckedOutput::CopyTo applies them.
SaveResult SaveKeptFile(const CheckedOutput* output, const std::string& input, const std::string& target,
                        bool overwrite_allowed, const Messages& m, std::span<const OutputPatch> patches = {});
