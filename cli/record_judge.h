#pragma once

// Judges one record: the number in it (or in its CSV column) by the strict
// rule, and, where a register is given, whether that number is registered,
// open, and under the name in the record's name column. Reads and writes
// nothing; what it finds comes back as a Judgement.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/strict_number.h"
#include "encoding.h"
#include "messages.h"
#include "record_reader.h"
#include "register/register_index.h"
#include "verdict.h"

class RecordJudge {
 public:
  struct Judgement {
    Verdict verdict = Verdict::kOk;
    NumberResult number;
    std::string detail;      // shown after the keyword, in parentheses
    std::string_view shown;  // the bytes a report shows
    bool damaged = false;    // the register proved damaged
  };

  RecordJudge(NumberForm form, bool csv, const RegisterIndex* register_index, const Messages& messages)
      : form_(form), csv_(csv), register_(register_index), messages_(messages) {}

  // This input's columns, 0-based, as its header or the options name them.
  void SetColumns(std::size_t number_column, std::optional<std::size_t> name_column) {
    column_ = number_column;
    name_column_ = name_column;
  }

  Judgement Judge(const Record& record, Encoding encoding) const;

 private:
  void AgainstRegister(const Record& record, Encoding encoding, Judgement& judgement) const;

  NumberForm form_;
  bool csv_;
  const RegisterIndex* register_;
  const Messages& messages_;
  std::size_t column_ = 0;
  std::optional<std::size_t> name_column_;
};
