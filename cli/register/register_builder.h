#pragma once

// Builds a register index from rows in any order. Each row's text goes to
// the new file as it comes, a buffer at a time; only the row's fixed part
// and sort key stay in memory (48 bytes a row). At the end the keys are
// sorted by number, each number's current state is kept, and the records
// are written. A second part lets a second thread add rows at the same time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nta_row.h"
#include "register_files.h"
#include "register_index.h"

class RegisterBuilder {
 public:
  // `expected_rows` reserves memory up front (untouched until used), so
  // that nothing is copied as it grows.
  RegisterBuilder(NewFile& file, std::uint64_t expected_rows);
  ~RegisterBuilder();
  RegisterBuilder(const RegisterBuilder&) = delete;
  RegisterBuilder& operator=(const RegisterBuilder&) = delete;

  // Rows are added in groups (one per input file); a group of a higher
  // rank (SetGroupRank; by default, the order of the groups) outranks a
  // lower one.
  void StartGroup();
  void SetGroupRank(std::size_t group, std::uint32_t rank);

  // Rows added by one thread, in the current group.
  class Part {
   public:
    void Add(const NtaRow& row);
    void Add(const RegisterEntry& entry);  // from an existing index

   private:
    friend class RegisterBuilder;
    struct Key {
      std::uint64_t number;
      std::uint64_t place;  // see the .cpp
    };
    explicit Part(RegisterBuilder& builder) : builder_(builder) {}
    void AddRecord(std::uint64_t number, const char* record, bool latest, std::initializer_list<std::string_view> texts);
    void HandText();

    RegisterBuilder& builder_;
    std::vector<Key> keys_;
    std::vector<char> held_;       // per row, its record less the number
    std::string text_;             // text not yet handed to the writer
    std::uint64_t handed_rows_ = 0;  // rows whose text has been handed
  };

  Part& MainPart() { return main_; }
  void Add(const NtaRow& row) { main_.Add(row); }
  void Add(const RegisterEntry& entry) { main_.Add(entry); }
  // A part for a second thread, empty; its rows count as coming after the
  // main part's. Merge or drop it once that thread is done.
  Part& SecondPart();
  void MergeSecondPart();
  void DropSecondPart();

  // Of the rows of one number, the current state wins: the highest ranked
  // group's, within it the last marked latest, else the last. A number whose
  // current state is a withdrawal is left out. Finishes the file; false
  // where writing failed. `written` is the number of records.
  bool Finish(const std::vector<RegisterSource>& sources, std::uint64_t& written);

 private:
  class TextWriter;

  NewFile& file_;
  std::unique_ptr<TextWriter> text_;
  std::vector<std::uint32_t> group_ranks_;
  Part main_;
  std::unique_ptr<Part> second_;
};
