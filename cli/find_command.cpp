/*
 * Looks up each name in turn and gathers the candidates' lines in one buffer, written to standard
 * output at the end. One finder and one candidate list serve the whole run. Names without a
 * candidate are reported on standard error and do not stop the others.
 */
#include "find_command.h"

#include "engine/output_buffer.h"
#include "lookup_fields.h"
#include "register/row_fields.h"

namespace {

std::string NumberText(const FindCandidate& candidate) {
  return candidate.kind == RegisterKind::kInvoiceIssuers ? RegistrationNumberText(candidate.number)
                                                         : NumberDigits(candidate.number);
}

std::string_view RegisterWord(RegisterKind kind) {
  return kind == RegisterKind::kInvoiceIssuers ? "invoice" : "corporate";
}

void WriteCandidate(std::string_view asked, const FindCandidate& candidate, bool json, OutputBuffer& out) {
  const std::string number = NumberText(candidate);
  const std::string_view match = NameMatchKeyword(candidate.match);
  if (json) {
    out += '{';
    AppendJsonFields({{"name", asked}, {"number", number}, {"register", RegisterWord(candidate.kind)},
                      {"status", candidate.status}, {"registeredName", candidate.name},
                      {"prefecture", candidate.prefecture}, {"city", candidate.city}, {"match", match}},
                     true, out);
    out += "}\n";
    return;
  }
  // TSV joins prefecture and city in one field, so a line has seven fields; JSON keeps the two
  // under keys of their own.
  const std::string address = candidate.prefecture + candidate.city;
  const std::string_view fields[] = {asked, number, RegisterWord(candidate.kind), candidate.status, candidate.name,
                                     address, match};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (i > 0) out += '\t';
    AppendTsvField(fields[i], out);
  }
  out += '\n';
}

}  // namespace

int RunFind(const std::vector<std::string>& names, const FindOptions& options, const RegisterPlace& place,
            CliEnvironment& environment, const Messages& m) {
  const std::unique_ptr<NameFinder> finder =
      NameFinder::Open(options, place, environment.err, m, NameIndex::Searches::kFew);
  if (!finder) return 2;
  bool any = false;
  std::vector<FindCandidate> candidates;
  OutputBuffer out;
  for (const std::string& name : names) {
    // The limit is passed as `enough` too, so the search need not go on once names equal to the
    // query fill it. On failure the lines of earlier names are still written before the status 2.
    if (!finder->Find(name, options.prefecture, options.city, candidates, options.limit)) {
      environment.out.Write(out.data(), out.size());
      return 2;
    }
    if (candidates.empty()) ReportProblem(environment.err, Format(m.find_no_candidate, {name}));
    any |= !candidates.empty();
    // `enough` only tells the search where it may stop, so the list can be longer than the limit:
    // with a limit of 2 and five candidates, the first two are written.
    for (std::size_t i = 0; i < candidates.size() && i < options.limit; ++i) {
      WriteCandidate(name, candidates[i], options.json, out);
    }
  }
  if (!out.empty() && !environment.out.Write(out.data(), out.size())) {
    ReportProblem(environment.err, std::string(m.write_failed));
    return 2;
  }
  return any ? 0 : 1;
}
