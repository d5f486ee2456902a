#pragma once

// Builds a register index from rows in any order. Each row's text goes to
// the new file as it comes, a buffer at a time; only the row's fixed part
// and sort key stay in memory (56 bytes a row). At the end the keys are
// sorted by number, each number's current state is kept, and the records
// are written. Extra parts let other threads add rows at the same time.

#include <cstdint>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "invoice_row.h"
#include "nta_row.h"
#include "text/new_file.h"
#include "register_index.h"

class RegisterBuilder {
 public:
  // `expected_rows` reserves memory up front (untouched until used), so
  // that nothing is copied as it grows.
  // An index of the corporate register, or of the invoice issuers' (whose
  // records are registration periods, each keyed by its number and start).
  RegisterBuilder(NewFile& file, std::uint64_t expected_rows,
                  register_format::RegisterKind kind = register_format::RegisterKind::kCorporations);
  ~RegisterBuilder();
  RegisterBuilder(const RegisterBuilder&) = delete;
  RegisterBuilder& operator=(const RegisterBuilder&) = delete;

  // Rows are added in groups (one per input file); a group of a higher
  // rank (SetGroupRank; by default, the order of the groups) outranks a
  // lower one.
  void StartGroup();
  void SetGroupRank(std::size_t group, std::uint32_t rank);
  // The date of a group's file (the latest update date among its rows), by
  // which rows of one update date are told apart, in this run and in later
  // ones: each record keeps its file's. 0 (unset) leaves it unknown.
  void SetGroupDate(std::size_t group, std::uint32_t date);

  // Rows added by one thread, in the current group.
  class Part {
   public:
    void Add(const NtaRow& row);
    void Add(const RegisterEntry& entry);  // from an existing index
    void Add(const InvoiceRow& row);
    void Add(const InvoiceEntry& entry);
    // Sorts this part's rows by number, as they came among equal numbers;
    // its thread can do this while others are still adding.
    void Sort();

   private:
    friend class RegisterBuilder;
    struct Key {
      std::uint64_t number;
      std::uint64_t place;  // see the .cpp
    };
    Part(RegisterBuilder& builder, std::uint64_t index) : builder_(builder), index_(index) {}
    template <class Row>
    void AddFields(const Row& row, bool latest);
    template <class Row>
    void AddPeriod(const Row& row, bool latest);
    void AddRecord(std::uint64_t number, const char* record, bool latest, std::initializer_list<std::string_view> texts);
    // Hands the text not yet handed to the writer, keeping a buffer for
    // more where `more` will come.
    void HandText(bool more);

    RegisterBuilder& builder_;
    std::uint64_t index_;            // among the builder's parts
    std::vector<Key> keys_;
    bool sorted_ = true;
    std::vector<char> held_;         // per row, its record less the number
    std::string text_;               // text not yet handed to the writer
    std::uint64_t handed_rows_ = 0;  // rows whose text has been handed
  };

  Part& MainPart() { return *parts_.front(); }
  void Add(const NtaRow& row) { MainPart().Add(row); }
  void Add(const RegisterEntry& entry) { MainPart().Add(entry); }
  void Add(const InvoiceRow& row) { MainPart().Add(row); }
  void Add(const InvoiceEntry& entry) { MainPart().Add(entry); }
  // A part for another thread, empty, or null where there can be no more,
  // with room reserved for `expected_rows`; its rows count as coming after
  // the main part's of the same group and those of the extra parts made
  // before it. Once their threads are done, the first `count` of the extra
  // parts made since the last keep are kept, in order, and the rest dropped.
  Part* ExtraPart(std::uint64_t expected_rows = 0);
  void KeepExtraParts(std::size_t count = SIZE_MAX);

  // The group started last holds the register's own state, read back from
  // its index: a row older than a number's stored state cannot replace it.
  void MarkStoredGroup();

  struct Written {
    std::uint64_t entries = 0;        // corporations, or registration periods; not the withdrawn
    std::uint64_t withdrawn = 0;      // kept as records, so that no older row brings them back
    std::uint64_t skipped_older = 0;  // rows older than the stored state of their number
  };
  // Of the rows of one number (in the invoice issuers' register, of one
  // registration period), the current state wins, as ChooseNumberState
  // (state_choice.h) has it, the groups taken in order of rank, each
  // record keeping its file's date. A withdrawal is kept as such and
  // answers as no corporation. Finishes the file; false where writing
  // failed.
  bool Finish(const std::vector<RegisterSource>& sources, Written& written);

 private:
  class TextWriter;
  // Finish's steps: every part's keys by number, then by rank of group,
  // then as they came; one key per number (per registration period), its
  // current state (ChooseNumberState), in place; the index written around
  // the text already written.
  std::vector<Part::Key> SortedKeys();
  void KeepCurrentStates(std::vector<Part::Key>& keys, Written& written);
  // Those of keys [from, to), kept from `from` on; how many are kept.
  std::size_t KeepCurrentStates(std::vector<Part::Key>& keys, std::size_t from, std::size_t to, Written& written);
  bool WriteIndex(const std::vector<Part::Key>& keys, const std::vector<RegisterSource>& sources,
                  const std::vector<std::uint64_t>& buffer_offsets, std::uint64_t text_size, std::uint64_t withdrawn);
  char* Held(std::uint64_t place);
  bool WriteRecords(const std::vector<Part::Key>& keys, const std::vector<std::uint64_t>& buffer_offsets,
                    std::uint64_t first_block, std::uint64_t last_block, std::uint64_t records_at, char* blocks);

  NewFile& file_;
  register_format::RegisterKind kind_;
  std::unique_ptr<TextWriter> text_;
  std::vector<std::uint32_t> group_ranks_;
  std::vector<std::uint32_t> group_dates_;  // YYYYMMDD; 0: not known
  std::optional<std::uint64_t> stored_group_;
  std::vector<std::unique_ptr<Part>> parts_;  // the main part first
  std::vector<std::unique_ptr<Part>> extras_;  // made, not yet kept
};
