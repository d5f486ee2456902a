/*
 * Words a judgement already made on a number's registration periods: InvoiceVerdict as a verdict
 * with translated detail, InvoiceStatusKeyword as a fixed keyword. Both index the periods by the
 * judgement's own position, so they must be given the same list, in the same order, that the
 * judgement was made on.
 */
#include "invoice_verdict.h"

#include <algorithm>

#include "text/calendar_date.h"

bool InvoiceVerdict(const std::vector<InvoiceEntry>& periods, const InvoiceJudgement& judgement, const Messages& m,
                    Verdict& verdict, std::string& detail) {
  if (judgement.status == InvoiceStatus::kRegistered) return true;
  // Returns before the periods are indexed, so an empty list is fine here; the detail keeps what
  // the caller had in it.
  if (judgement.status == InvoiceStatus::kNotAnIssuer) {
    verdict = Verdict::kNotAnIssuer;
    return false;
  }
  const InvoiceEntry& period = periods[judgement.period];
  const std::string registered = CalendarDateText(period.registration_date);
  switch (judgement.status) {
    // These two have returned above and are listed only so that the switch names them.
    case InvoiceStatus::kRegistered:
    case InvoiceStatus::kNotAnIssuer: break;
    case InvoiceStatus::kDeleted:
      verdict = Verdict::kNotAnIssuer;
      // The verdict is the same as for a number that is no issuer's; only the detail tells that a
      // registration was deleted.
      detail = m.deleted_detail;
      break;
    case InvoiceStatus::kNotYetRegistered:
      verdict = Verdict::kNotYetRegistered;
      detail = Format(m.not_yet_detail, {registered});
      break;
    case InvoiceStatus::kCancelled:
      verdict = Verdict::kCancelled;
      // The end date comes first and the registration date second, as the pattern has them.
      detail = Format(m.cancelled_detail, {CalendarDateText(period.disposal_date), registered});
      break;
    case InvoiceStatus::kExpired:
      verdict = Verdict::kExpired;
      detail = Format(m.expired_detail, {CalendarDateText(period.expire_date), registered});
      break;
    case InvoiceStatus::kUndated: {
      // Ended, the register says, without saying when: never taken as registered.
      const bool cancelled = period.process == 4;
      verdict = cancelled ? Verdict::kCancelled : Verdict::kExpired;
      detail = Format(cancelled ? m.cancelled_undated_detail : m.expired_undated_detail, {registered});
      break;
    }
  }
  return false;
}

std::uint32_t LastUpdate(const std::vector<InvoiceEntry>& periods) {
  // Zero is what an empty list gives. The order of the periods does not matter.
  std::uint32_t last = 0;
  for (const InvoiceEntry& period : periods) last = std::max(last, period.update_date);
  return last;
}

namespace {

// The NTA's process code of a registration that expired rather than was
// cancelled.
constexpr std::uint8_t kExpiredProcess = 3;

}  // namespace

std::string_view InvoiceStatusKeyword(const std::vector<InvoiceEntry>& periods, InvoiceJudgement judgement) {
  switch (judgement.status) {
    case InvoiceStatus::kRegistered: return "registered";
    case InvoiceStatus::kNotYetRegistered: return "not-yet-registered";
    case InvoiceStatus::kCancelled: return "cancelled";
    case InvoiceStatus::kExpired: return "expired";
    case InvoiceStatus::kUndated:
      return periods[judgement.period].process == kExpiredProcess ? "expired" : "cancelled";
    case InvoiceStatus::kDeleted: return "deleted";
    case InvoiceStatus::kNotAnIssuer: return "not-an-issuer";
  }
  // Reached only by a value outside the enumeration, which is thus not reported as registered.
  return "not-an-issuer";
}
