#include "save_checked_file.h"

#include <filesystem>
#include <system_error>

#include "text/utf8_path.h"

SaveResult SaveCheckedFile(const ListResult& result, const std::string& target, bool overwrite_allowed,
                           const Messages& m) {
  if (result.status != ListStatus::kDone || !result.output) {
    return {SaveStatus::kNothingToSave, std::string(m.list_nothing_to_save)};
  }
  std::error_code code;
  const std::filesystem::path path = PathOf(target);
  if (std::filesystem::exists(path, code) && !overwrite_allowed) {
    if (std::filesystem::equivalent(path, PathOf(result.input), code)) {
      return {SaveStatus::kTargetIsInput, Format(m.list_target_is_input, {target})};
    }
    return {SaveStatus::kTargetExists, Format(m.list_target_exists, {target})};
  }
  std::string error;
  if (!result.output->CopyTo(target, error)) return {SaveStatus::kFailed, Format(m.list_cannot_save, {target, error})};
  return {SaveStatus::kSaved, {}};
}
