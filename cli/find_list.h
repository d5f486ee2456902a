#pragma once

// pelinor-cli find --csv / --tsv: a supplier list's names looked up, each
// record written as it came with two fields added, the number found and
// how (found, ambiguous, not-found; filled where the list's own number
// column already holds one), in the list's encoding, byte for byte.

#include <optional>
#include <string>
#include <vector>

#include "engine/column.h"
#include "find_command.h"

struct FindListOptions {
  char delimiter = ',';              // '\t' for --tsv
  bool detect_delimiter = true;      // --csv: a TAB-separated file is read as one
  bool header = true;
  std::optional<Encoding> encoding;
  Column name_column;
  std::optional<Column> address_column, number_column;
  bool refill = false;
};

// The exit status: 0 where every record's number was found (or filled), 1
// where some was not, 2 where an input or a register cannot be used.
int RunFindList(const std::vector<std::string>& files, const FindListOptions& list, const FindOptions& options,
                const RegisterPlace& place, CliEnvironment& environment, const Messages& m);

// How a list's name is answered, from its candidates (best first, in the
// address's prefecture and city where they hold some): found where one
// candidate of the same name (as written, folded, or its whole reading) is
// the only one in force, or the only one; ambiguous where several are
// equally good; not-found where none has the same name.
enum class ListAnswer { kFound, kAmbiguous, kNotFound };
ListAnswer AnswerOf(const std::vector<FindCandidate>& candidates, std::vector<const FindCandidate*>& best);
