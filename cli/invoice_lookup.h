#pragma once

// lookup's answer for a registration number (T and 13 digits): what the
// invoice issuers' register says of it on a day, each registration period
// it has had, and what the corporate register says of the same 13 digits.

#include <string_view>
#include <vector>

#include "engine/invoice_verdict.h"
#include "engine/output_buffer.h"
#include "register/invoice_register.h"

struct InvoiceAnswer {
  std::string_view number;  // "T" and the 13 digits, or the input as shown
  std::string_view status;  // the status keyword, or the number's verdict
  // The number's periods, and the one the status rests on; none for a
  // number that is not one.
  const std::vector<InvoiceEntry>* periods = nullptr;
  InvoiceJudgement judgement;
  // Where the corporate register knows the number.
  const RegisterEntry* corporation = nullptr;

  // The period the status rests on; null where none.
  const InvoiceEntry* Period() const {
    if (periods == nullptr || judgement.period >= periods->size()) return nullptr;
    return &(*periods)[judgement.period];
  }
};

// individual or corporation (associations too); empty for another code.
std::string_view InvoiceKindWord(std::uint8_t kind);

// The TSV line, and with `history` one line after it per period:
//   NUMBER STATUS KIND NAME TRADE-NAME REGISTERED CANCELLED EXPIRED UPDATED CORPORATE-STATUS CORPORATE-NAME
//   NUMBER period KIND NAME TRADE-NAME REGISTERED CANCELLED EXPIRED UPDATED PROCESS
void WriteInvoiceTsv(const InvoiceAnswer& answer, bool history, OutputBuffer& out);
// One JSON object on a line: the NTA's field names, with our status, kind,
// corporateStatus and corporateName (those two only where the corporate
// register knows the number), and with `history` the periods as "history".
void WriteInvoiceJson(const InvoiceAnswer& answer, bool history, OutputBuffer& out);
