#pragma once

// What the invoice issuers' register says of a registration number on a
// day, as a verdict and the detail a report shows after it.

#include <string>
#include <vector>

#include "messages.h"
#include "register/invoice_register.h"
#include "verdict.h"

// Sets `verdict` and `detail` from `judgement`, JudgeOnDate's on `periods`;
// true where the number was registered on the day (verdict and detail left
// as they were).
bool InvoiceVerdict(const std::vector<InvoiceEntry>& periods, const InvoiceJudgement& judgement, const Messages& m,
                    Verdict& verdict, std::string& detail);

// The last day any of the number's records was updated.
std::uint32_t LastUpdate(const std::vector<InvoiceEntry>& periods);

// registered, not-yet-registered, cancelled, expired, deleted or
// not-an-issuer. A period the register says has ended without saying when
// is cancelled or expired, as its process says, and its date is left
// empty: never registered.
std::string_view InvoiceStatusKeyword(const std::vector<InvoiceEntry>& periods, InvoiceJudgement judgement);
