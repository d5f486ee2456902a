#pragma once

// A supplier list's names looked up in the registers, each record written
// as it came with two fields added, the number found and how (found,
// ambiguous, not-found; filled where the list's own number column already
// holds one), in the list's encoding, byte for byte: `pelinor-cli find
// --csv` and the list window's 「名前から番号を探す」.

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "column.h"
#include "name_finder.h"
#include "text/byte_source.h"
#include "text/encoding.h"

struct FindListOptions {
  char delimiter = ',';              // '\t' for --tsv
  bool detect_delimiter = true;      // --csv: a TAB-separated file is read as one
  bool header = true;
  std::optional<Encoding> encoding;
  Column name_column;
  std::optional<Column> address_column, number_column;
  bool refill = false;
};

// How a list's name is answered, from its candidates (best first, in the
// address's prefecture and city where they hold some): found where one
// candidate of the same name (as written, folded, or its whole reading) is
// the only one in force, or the only one; ambiguous where several are
// equally good; not-found where none has the same name.
enum class ListAnswer { kFound, kAmbiguous, kNotFound };
ListAnswer AnswerOf(const std::vector<FindCandidate>& candidates, std::vector<const FindCandidate*>& best);

// A record's answer as the list's added fields say it.
enum class FoundAs : std::uint8_t { kFound, kAmbiguous, kNotFound, kFilled };
// "found", "ambiguous", "not-found", "filled".
std::string_view FoundAsKeyword(FoundAs answer);

// One record answered, as a window hears of it.
struct AnsweredRecord {
  std::uint64_t line = 0;    // the line the record starts on
  std::uint64_t record = 0;  // its place among its input's records, from 1, a header row not counted
  FoundAs answer = FoundAs::kNotFound;
  std::string name, address;  // the supplier's, in UTF-8
  std::string number;         // the number found
  // Where ambiguous: the equally good candidates, best first.
  std::vector<FindCandidate> choices;
  // Where its added fields are in the output, and their size in bytes.
  std::uint64_t added_at = 0;
  std::size_t added_size = 0;
};

// The number as the added field gives it: T and 13 digits for an invoice issuer.
std::string NumberOf(const FindCandidate& candidate);
// A record's added fields, ",NUMBER,MATCH", in the list's encoding.
std::string AddedFields(Encoding encoding, char delimiter, std::string_view number, std::string_view match);

// Each member may be left empty; called on the thread that runs the list.
struct FindListHooks {
  std::function<void(const AnsweredRecord&)> answered;
  // Every few hundred records: how far the input has been read.
  std::function<void(std::uint64_t done, std::optional<std::uint64_t> size)> progress;
  // Looked at as often as progress: a stop requested ends the run, and
  // what it wrote is not to be used.
  std::stop_token stop;
};

struct FindListIo {
  ByteSink& out;  // the records with their added fields
  ByteSink& err;  // the reports, a line each, as standard error shows them
  FileOpener open;
  const Messages& m;
  const FindListHooks* hooks = nullptr;
};

struct FindListOutcome {
  // 0 where every record's number was found (or filled), 1 where some was
  // not, 2 where an input or a register could not be used.
  int status = 2;
  bool read_through = false;  // every input read to its end: the counts are the whole list's
  bool cancelled = false;     // stopped through the hooks
  std::optional<Encoding> encoding;  // the output's, where anything was read
  char delimiter = ',';              // the last input's
  std::uint64_t records = 0, found = 0, ambiguous = 0, not_found = 0;
};

// The names of `files` ("-": standard input, as `open` gives it) looked up
// by `finder`, the records written to `io.out`, the summary left to the caller.
FindListOutcome FindInLists(const std::vector<std::string>& files, const FindListOptions& list, NameFinder& finder,
                            FindListIo& io);
