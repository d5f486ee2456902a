/*
 * Formats the answer for one registration number as tab-separated lines or as one JSON object,
 * appended to a buffer that the caller writes out. Both writers start from the period that
 * Period() picks, which may be null, and take its dates through PeriodText. The corporation and
 * the list of periods are separate pointers and may be null on their own, so each is tested before
 * use.
 */
#include "invoice_lookup.h"

#include <array>
#include <string>

#include "lookup_fields.h"
#include "register/row_fields.h"
#include "register_commands.h"

namespace {

// A period's dates as its line and its object show them.
struct PeriodText {
  // Kept as strings because the writers pass views of them: the object must live until its fields
  // are appended. A null period leaves all five empty.
  std::string registered, cancelled, expired, updated, process;
  explicit PeriodText(const InvoiceEntry* period)
      : registered(period ? DateText(period->registration_date) : ""),
        cancelled(period ? DateText(period->disposal_date) : ""),
        expired(period ? DateText(period->expire_date) : ""),
        updated(period ? DateText(period->update_date) : ""),
        process(period ? CodeText(period->process, 2) : "") {}
};

std::string_view CorporateStatus(const RegisterEntry& corporation) {
  return corporation.closed() ? "closed" : "active";
}

void AppendTsvLine(std::initializer_list<std::string_view> fields, OutputBuffer& out) {
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) out += '\t';
    first = false;
    AppendTsvField(field, out);
  }
  out += '\n';
}

}  // namespace

// A kind other than 1 or 2 gives an empty word rather than an error.
std::string_view InvoiceKindWord(std::uint8_t kind) {
  switch (kind) {
    case 1: return "individual";
    case 2: return "corporation";
    default: return {};
  }
}

void WriteInvoiceTsv(const InvoiceAnswer& answer, bool history, OutputBuffer& out) {
  const InvoiceEntry* const period = answer.Period();
  const PeriodText dates(period);
  const RegisterEntry* const corporation = answer.corporation;
  // Eleven fields whatever is missing, so that the columns keep their places: without a period or
  // a corporation theirs are empty.
  AppendTsvLine({answer.number, answer.status, period ? InvoiceKindWord(period->kind) : "", period ? period->name : "",
                 period ? period->trade_name : "", dates.registered, dates.cancelled, dates.expired, dates.updated,
                 corporation ? CorporateStatus(*corporation) : "", corporation ? corporation->name : ""},
                out);
  if (!history || answer.periods == nullptr) return;
  // A history line has ten fields. "period" stands where the first line has the status, which
  // tells the two apart, and the process stands tenth, where the first line has the corporation's
  // status.
  for (const InvoiceEntry& each : *answer.periods) {
    const PeriodText text(&each);
    AppendTsvLine({answer.number, "period", InvoiceKindWord(each.kind), each.name, each.trade_name, text.registered,
                   text.cancelled, text.expired, text.updated, text.process},
                  out);
  }
}

void WriteInvoiceJson(const InvoiceAnswer& answer, bool history, OutputBuffer& out) {
  const InvoiceEntry* const period = answer.Period();
  const PeriodText dates(period);
  out += '{';
  AppendJsonFields({{"registratedNumber", answer.number},
                    {"status", answer.status},
                    {"kind", period ? InvoiceKindWord(period->kind) : ""},
                    {"name", period ? period->name : ""},
                    {"tradeName", period ? period->trade_name : ""},
                    {"registrationDate", dates.registered},
                    {"disposalDate", dates.cancelled},
                    {"expireDate", dates.expired},
                    {"updateDate", dates.updated}},
                   true, out);
  // Without a corporation both keys are left out, while the TSV line keeps their fields empty. The
  // false says that fields already stand before these, unlike the true for a newly opened object.
  if (answer.corporation != nullptr) {
    AppendJsonFields({{"corporateStatus", CorporateStatus(*answer.corporation)},
                      {"corporateName", answer.corporation->name}},
                     false, out);
  }
  // An empty list still gives "history":[], where TSV adds no line.
  if (history && answer.periods != nullptr) {
    out += ",\"history\":[";
    for (const InvoiceEntry& each : *answer.periods) {
      const PeriodText text(&each);
      // The first element is known by its address, which works only while `each` is a reference
      // into the vector; a copy would put a comma before the first object too.
      if (&each != answer.periods->data()) out += ',';
      out += '{';
      AppendJsonFields({{"process", text.process},
                        {"kind", InvoiceKindWord(each.kind)},
                        {"name", each.name},
                        {"tradeName", each.trade_name},
                        {"registrationDate", text.registered},
                        {"disposalDate", text.cancelled},
                        {"expireDate", text.expired},
                        {"updateDate", text.updated}},
                       true, out);
      out += '}';
    }
    out += ']';
  }
  out += "}\n";
}
