#pragma once

// Which of a number's rows is its state (in the invoice issuers' register,
// which of a registration period's rows): the rule an import, an update and
// the stored register's own records are judged by alike, so that the order
// of the runs that brought the rows decides nothing.

#include <cstddef>
#include <cstdint>
#include <span>

// One row, as the choice sees it.
struct StateCandidate {
  std::uint32_t update_date = 0;  // 更新年月日, YYYYMMDD
  // The date of the file it came from (the latest update date among that
  // file's rows); 0 where it is not known: a record of an index of format 2
  // or before.
  std::uint32_t file_date = 0;
  bool latest = false;  // marked latest (最新履歴 1)
  bool stored = false;  // the stored register's own record, not a file's row
};

// `rows` in the order they were applied: the stored register's record
// first, then the files in order of their dates. The row updated last; of
// several of that date, the one of the file with the latest date; of those,
// the last marked latest, else the last. Where one of that date lacks its
// file's date, the files' dates are passed over, as they were before the
// index kept them: the last marked latest, else the last. The index of the
// row chosen; `rows` is not empty.
std::size_t ChooseState(std::span<const StateCandidate> rows);

// A number's state where the stored register's record may be among its
// rows: the row ChooseState chooses, and how many rows of files were
// updated before the stored record (they cannot replace it: an import
// reports them skipped as older than the register's state).
struct NumberState {
  std::size_t chosen = 0;
  std::uint64_t skipped_older = 0;
};
NumberState ChooseNumberState(std::span<const StateCandidate> rows);
