#pragma once

// Builds a register index from rows in any order: holds each row once, in
// chunks that never move, then sorts them by number, keeps each number's
// current state and writes the index in one pass. It holds about what the
// index will hold, never twice that.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nta_row.h"
#include "register_files.h"
#include "register_index.h"

class RegisterBuilder {
 public:
  // `expected_rows` reserves the sort keys up front, so that they are not
  // copied as they grow.
  explicit RegisterBuilder(std::uint64_t expected_rows = 0);
  ~RegisterBuilder();

  // Rows are added in groups (one per input file); a later group's rows
  // outrank an earlier one's where its rank (SetGroupRank) is higher.
  void StartGroup();
  void SetGroupRank(std::size_t group, std::uint32_t rank);
  void Add(const NtaRow& row);
  void Add(const RegisterEntry& entry);  // from an existing index
  std::uint64_t rows() const { return keys_.size(); }

  // Of the rows of one number, the current state wins: the highest ranked
  // group's, within it the last marked latest, else the last. A number whose
  // current state is a withdrawal is left out. Writes the index to `file`;
  // false where writing failed. `written` is the number of records.
  bool Write(NewFile& file, const std::vector<RegisterSource>& sources, std::uint64_t& written);

 private:
  struct Key {
    std::uint64_t number;
    std::uint64_t place;  // see the .cpp
  };
  char* Reserve(std::size_t size);
  const char* At(std::uint64_t place) const;
  void AddRecord(std::uint64_t number, const char* record, bool latest,
                 std::initializer_list<std::string_view> texts);

  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t chunk_used_ = 0;
  std::vector<Key> keys_;
  std::vector<std::uint32_t> group_ranks_;
};
