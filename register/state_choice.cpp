/*
 * Narrows a number's rows to the one that counts as its state, by update date, then file date,
 * then latest mark, then position, and counts the file rows older than the stored record.
 */
#include "state_choice.h"

#include <algorithm>

std::size_t ChooseState(std::span<const StateCandidate> rows) {
  std::uint32_t newest = 0, latest_file = 0;
  bool every_file_dated = true;
  for (const StateCandidate& row : rows) newest = std::max(newest, row.update_date);
  for (const StateCandidate& row : rows) {
    if (row.update_date != newest) continue;
    latest_file = std::max(latest_file, row.file_date);
    // One row of the newest date without a file date turns the file comparison off for all of
    // them.
    every_file_dated &= row.file_date != 0;
  }
  const auto contends = [&](const StateCandidate& row) {
    return row.update_date == newest && (!every_file_dated || row.file_date == latest_file);
  };
  std::size_t last = rows.size();
  for (std::size_t i = rows.size(); i-- > 0;) {
    if (!contends(rows[i])) continue;
    if (rows[i].latest) return i;
    if (last == rows.size()) last = i;
  }
  return last;
}

NumberState ChooseNumberState(std::span<const StateCandidate> rows) {
  NumberState state{ChooseState(rows), 0};
  const auto stored = std::find_if(rows.rbegin(), rows.rend(), [](const StateCandidate& row) { return row.stored; });
  if (stored == rows.rend()) return state;
  // Strictly older: a file row of the stored record's own date is not counted.
  for (const StateCandidate& row : rows) state.skipped_older += !row.stored && row.update_date < stored->update_date;
  return state;
}
