#pragma once

// Judges one record: the number in it (or in its CSV column) by the strict
// rule, and, where the registers are given, whether that number is
// registered: a registration number in the invoice issuers' register on the
// record's day, any other in the corporations' register; and whether under
// the name in the record's name column. Reads and writes nothing but the
// registers; what it finds comes back as a Judgement.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/strict_number.h"
#include "text/encoding.h"
#include "filter_options.h"
#include "messages.h"
#include "text/record_reader.h"
#include "register/invoice_register.h"
#include "verdict.h"

class RecordJudge {
 public:
  struct Judgement {
    Verdict verdict = Verdict::kOk;
    NumberResult number;
    std::string detail;      // shown after the keyword, in parentheses
    std::string_view shown;  // the bytes a report shows
    // The register the number needs proved damaged, or cannot be used: the
    // run stops, with the registers' problem().
    bool damaged = false;
    bool unusable = false;
  };

  RecordJudge(const FilterOptions& options, const Messages& messages);

  // This input's columns, 0-based, as its header or the options name them;
  // `registration`: every number in it is a registration number, T or not.
  void SetColumns(std::size_t number_column, std::optional<std::size_t> name_column,
                  std::optional<std::size_t> date_column, bool registration) {
    column_ = number_column;
    name_column_ = name_column;
    date_column_ = date_column;
    registration_ = registration;
  }

  Judgement Judge(const Record& record, Encoding encoding);

 private:
  void AgainstRegister(const Record& record, Encoding encoding, Judgement& judgement);
  void AgainstInvoiceRegister(const Record& record, Encoding encoding, Judgement& judgement);
  // The record's name field as UTF-8; false, judged bad-csv, where the
  // record has no such column.
  bool NameField(const Record& record, Encoding encoding, Judgement& judgement, std::string& name) const;
  // The day the record's date field gives; nullopt where it cannot be read.
  std::optional<std::uint32_t> DateIn(std::string_view field, Encoding encoding);

  const FilterOptions& options_;
  const Messages& messages_;
  std::size_t column_ = 0;
  std::optional<std::size_t> name_column_, date_column_;
  bool registration_ = false;
  std::vector<InvoiceEntry> periods_;  // kept from record to record
  // The last date field read and what it gave: rows of one day repeat it.
  std::string last_date_field_;
  std::optional<std::uint32_t> last_date_;
  bool read_a_date_ = false;
};
