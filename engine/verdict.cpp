/*
 * Gives each verdict its fixed keyword, which ResultPrinter writes into records and reports.
 * Keywords must stay ASCII: for UTF-16 output they are widened byte by byte.
 */
#include "verdict.h"

std::string_view KeywordOf(Verdict verdict) {
  switch (verdict) {
    case Verdict::kOk: return "ok";
    case Verdict::kWrongLength: return "wrong-length";
    case Verdict::kNotANumber: return "not-a-number";
    case Verdict::kWrongCheckDigit: return "wrong-check-digit";
    case Verdict::kEmpty: return "empty";
    case Verdict::kBadEncoding: return "bad-encoding";
    case Verdict::kBadCsv: return "bad-csv";
    case Verdict::kNotRegistered: return "not-registered";
    case Verdict::kClosed: return "closed";
    case Verdict::kNameMismatch: return "name-mismatch";
    case Verdict::kNotAnIssuer: return "not-an-issuer";
    case Verdict::kNotYetRegistered: return "not-yet-registered";
    case Verdict::kCancelled: return "cancelled";
    case Verdict::kExpired: return "expired";
    case Verdict::kBadDate: return "bad-date";
    case Verdict::kChanged: return "changed";
  }
  // Reached only by a value outside the enum; with no default case, compilers can warn about a
  // verdict left out.
  return "?";
}
