#pragma once

// A record's verdict as the command line gives it: what the strict rule
// makes of its number, and what only the command line can tell (its
// encoding, its CSV, the register). The keywords are stable: users'
// scripts match on them, in every language.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/strict_number.h"

enum class Verdict : std::uint8_t {
  kOk,
  kWrongLength,
  kNotANumber,
  kWrongCheckDigit,
  kEmpty,
  kBadEncoding,
  kBadCsv,
  // Against a local copy of the register (check --register).
  kNotRegistered,
  kClosed,
  kNameMismatch,
  // Against the invoice issuers' register, for registration numbers.
  kNotAnIssuer,
  kNotYetRegistered,
  kCancelled,
  kExpired,
  kBadDate,  // the record's date cannot be read
  // The number's record was updated since the day --changed-since names.
  kChanged,
};
inline constexpr std::size_t kVerdictCount = static_cast<std::size_t>(Verdict::kChanged) + 1;

constexpr Verdict VerdictOf(NumberVerdict verdict) {
  switch (verdict) {
    case NumberVerdict::kOk: return Verdict::kOk;
    case NumberVerdict::kWrongLength: return Verdict::kWrongLength;
    case NumberVerdict::kNotANumber: return Verdict::kNotANumber;
    case NumberVerdict::kWrongCheckDigit: return Verdict::kWrongCheckDigit;
    case NumberVerdict::kEmpty: return Verdict::kEmpty;
  }
  return Verdict::kNotANumber;
}

std::string_view KeywordOf(Verdict verdict);
