/*
 * Copies a kept output to the path the user chose, or returns a status and message saying why it
 * did not. SaveCheckedFile hands a run's output to SaveKeptFile, which makes the checks and the
 * copy.
 */
#include "save_checked_file.h"

#include <filesystem>
#include <system_error>

#include "text/utf8_path.h"

SaveResult SaveCheckedFile(const ListResult& result, const std::string& target, bool overwrite_allowed,
                           const Messages& m) {
  // A run that was cancelled or failed passes null here, whatever its result holds.
  return SaveKeptFile(result.status == ListStatus::kDone ? result.output.get() : nullptr, result.input, target,
                      overwrite_allowed, m);
}

SaveResult SaveKeptFile(const CheckedOutput* output, const std::string& input, const std::string& target,
                        bool overwrite_allowed, const Messages& m, std::span<const OutputPatch> patches) {
  if (output == nullptr) return {SaveStatus::kNothingToSave, std::string(m.list_nothing_to_save)};
  std::error_code code;
  const std::filesystem::path path = PathOf(target);
  if (std::filesystem::exists(path, code) && !overwrite_allowed) {
    // Compares the files themselves, not the spelling of their paths, so the input is recognised
    // through a link too.
    if (std::filesystem::equivalent(path, PathOf(input), code)) {
      return {SaveStatus::kTargetIsInput, Format(m.list_target_is_input, {target})};
    }
    return {SaveStatus::kTargetExists, Format(m.list_target_exists, {target})};
  }
  std::string error;
  if (!output->CopyTo(target, error, patches)) return {SaveStatus::kFailed, Format(m.list_cannot_save, {target, error})};
  return {SaveStatus::kSaved, {}};
}
