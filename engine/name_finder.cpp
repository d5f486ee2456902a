/*
 * Finds registered corporations and invoice issuers by name and ranks them as candidates.
 * NameFinder::Open pairs each wanted register with its name index and keeps the pairs in
 * searched_. Find then runs Search once or twice over those pairs. Search takes hits from the name
 * index, has Describe read the matching record for status and address, drops candidates outside
 * the wanted place and sorts the rest with RanksBefore. Failures are written to the error sink and
 * come back as a null finder or false.
 */
#include "name_finder.h"

#include <algorithm>
#include <tuple>

#include "invoice_verdict.h"
#include "register/address_parts.h"
#include "register/register_folder.h"
#include "register/row_fields.h"

// One register with its name index. Open fills exactly one of `index` and `invoices`, which
// Index() relies on. `names` was opened from the register and is declared last, so it is destroyed
// first.
struct NameFinder::Searched {
  std::unique_ptr<RegisterIndex> index;
  std::unique_ptr<InvoiceRegister> invoices;  // the invoice issuers' register, holding `index`
  std::unique_ptr<NameIndex> names;
  const RegisterIndex& Index() const { return invoices ? invoices->index() : *index; }
};

NameFinder::NameFinder(const NameFinderOptions& options, const RegisterPlace& place, ByteSink& err, const Messages& m)
    : options_(options), place_(place), err_(err), m_(m) {}
// Defined here because destroying searched_ needs the complete Searched type.
NameFinder::~NameFinder() = default;

// Strict ordering for std::sort: true where `a` is to be listed ahead of `b`.
bool RanksBefore(const FindCandidate& a, const FindCandidate& b) {
  // The same name, as written or folded, is one level, on which those in
  // force come first; a reading only begun ranks after names that begin
  // with the query.
  const auto level = [](const FindCandidate& c) {
    return c.match == NameMatch::kExact ? NameMatchStrength(NameMatch::kFolded, false)
                                        : NameMatchStrength(c.match, c.partial);
  };
  // Compared left to right, false before true and smaller before larger. A closed corporation
  // matched exactly and one in force matched only when folded share a level; if form_differs is
  // equal too, the one in force wins before `match` is looked at. Shorter names then come first,
  // and kind and number settle what is still tied.
  const auto key = [&](const FindCandidate& c) {
    return std::tuple(level(c), c.form_differs, !c.in_force, c.match, c.name.size(), c.kind, c.number);
  };
  return key(a) < key(b);
}

namespace {

// Gives the reason put inside the name_index_refused message. kMissing has a message of its own in
// Open, so here it merely shares the general wording with kDamaged.
std::string NameIndexProblemText(NameIndexProblem problem, const std::string& detail, const Messages& m) {
  switch (problem) {
    case NameIndexProblem::kUnreadable: return Format(m.index_unreadable, {detail});
    case NameIndexProblem::kNotAnIndex: return std::string(m.name_index_not_one);
    case NameIndexProblem::kOtherVersion:
      return Format(m.name_index_other_version, {detail, std::to_string(name_format::kVersion)});
    case NameIndexProblem::kTruncated: return std::string(m.index_truncated);
    case NameIndexProblem::kTrailingBytes: return std::string(m.index_trailing_bytes);
    case NameIndexProblem::kOtherRegister: return std::string(m.name_index_other_register);
    case NameIndexProblem::kMissing:
    case NameIndexProblem::kDamaged:
    case NameIndexProblem::kNone: break;
  }
  return std::string(m.index_damaged);
}

}  // namespace

namespace {

// Whether register.current no longer names `index`'s file: a writer
// replaced it, and may have removed its name index, since it was opened.
bool Replaced(const RegisterPlace& place, const RegisterIndex& index) {
  // Without a folder there is no listing of current files to compare with, so a missing name index
  // is reported at once.
  if (place.folder.empty()) return false;
  CurrentFiles current;
  std::string detail;
  const CurrentListing listing = ReadCurrentFiles(place.folder, current, detail);
  // A listing that could not be read does not count as a replacement; the caller then reports the
  // problem instead of trying again.
  return (listing == CurrentListing::kListed || listing == CurrentListing::kNumbered) &&
         current.Of(index.kind()) != index.path();
}

}  // namespace

std::unique_ptr<NameFinder> NameFinder::Open(const NameFinderOptions& options, const RegisterPlace& place, ByteSink& err,
                                             const Messages& m, NameIndex::Searches searches) {
  // Both registers of one import, each with the name index made from its
  // file; where a writer replaced one and removed its name index after it
  // was opened, those of the writer's import.
  for (int attempt = 0;; ++attempt) {
    // Each attempt starts with an empty finder and opens the registers anew, so a register taken
    // in an earlier attempt is never paired with one from a later import.
    std::unique_ptr<NameFinder> finder(new NameFinder(options, place, err, m));
    OpenedRegisters opened = OpenRegisters(place, m);
    bool corporate = options.corporate, invoice = options.invoice;
    if (!corporate && !invoice) {
      // Each register imported; the corporations' where neither is, to say so.
      invoice = opened.invoices_imported;
      // With only invoice issuers imported this gives invoice alone, with both it gives both, and
      // with neither it gives corporate, whose problem text is then written below.
      corporate = !invoice || opened.corporations_imported;
    }
    bool again = false;
    for (const RegisterKind kind : {RegisterKind::kCorporations, RegisterKind::kInvoiceIssuers}) {
      const bool invoices = kind == RegisterKind::kInvoiceIssuers;
      if (!(invoices ? invoice : corporate)) continue;
      std::unique_ptr<RegisterIndex>& index = invoices ? opened.invoice_issuers : opened.corporations;
      if (!index) {
        const std::string& problem = invoices ? opened.invoice_problem : opened.corporations_problem;
        err.Write(problem.data(), problem.size());
        return nullptr;
      }
      auto searched = std::make_unique<Searched>();
      NameIndexProblem problem = NameIndexProblem::kNone;
      std::string detail;
      searched->names = NameIndex::Open(*index, problem, detail, searches);
      if (!searched->names) {
        // Attempts 0 and 1 may start over, so the registers are opened at most three times; on the
        // third a missing name index is reported.
        if (problem == NameIndexProblem::kMissing && attempt < 2 && Replaced(place, *index)) {
          again = true;
          break;
        }
        const std::string path = NameIndexPathFor(index->path());
        ReportProblem(err, problem == NameIndexProblem::kMissing
                               ? Format(place.Words(m.name_index_missing, m.name_index_missing_window),
                                        {index->path(), place.Option()})
                               : Format(place.Words(m.name_index_refused, m.name_index_refused_window),
                                        {path, NameIndexProblemText(problem, detail, m), place.Option()}));
        return nullptr;
      }
      // The index is handed over only now, since opening the names and wording the errors above
      // still need it. Moving the unique_ptr leaves the RegisterIndex itself where it is.
      if (invoices) searched->invoices = std::make_unique<InvoiceRegister>(std::move(index));
      else searched->index = std::move(index);
      finder->searched_.push_back(std::move(searched));
    }
    if (!again) return finder;
  }
}

bool NameFinder::invoice_only() const {
  return searched_.size() == 1 && searched_.front()->invoices != nullptr;
}

// Fills `candidate` from the record a hit points to. False means the register could not be read at
// that place, which Search reports as a damaged register.
bool NameFinder::Describe(const Searched& searched, const NameHit& hit, FindCandidate& candidate) const {
  const RegisterIndex& index = searched.Index();
  // The place comes from a separate file, so it is checked against the record count, and its block
  // for damage, before the record is decoded.
  if (hit.place >= index.count() || !index.BlockIntact(hit.place / register_format::kBlockRecords)) return false;
  const char* const record = index.RecordAt(hit.place);
  candidate.match = hit.match;
  candidate.partial = hit.partial;
  candidate.form_differs = hit.form_differs;
  candidate.kind = index.kind();
  if (!searched.invoices) {
    RegisterEntry entry;
    register_format::DecodeRecord(record, entry);
    if (!index.ReadText(entry)) return false;
    candidate.number = entry.number;
    candidate.in_force = !entry.closed();
    candidate.status = entry.closed() ? "closed" : "active";
    candidate.name = entry.name;
    candidate.prefecture = entry.prefecture;
    candidate.city = entry.city;
    return true;
  }
  InvoiceEntry period;
  invoice_format::DecodeRecord(record, period);
  std::vector<InvoiceEntry> periods;
  // A hit names a single period, but the status depends on all periods of that number, so the
  // whole history is fetched and judged on options_.date. Name and address come from its last
  // period, whose name may differ from the one that matched.
  if (searched.invoices->History(period.number, periods) != RegisterIndex::Found::kYes || periods.empty()) return false;
  const InvoiceJudgement judgement = JudgeOnDate(periods, options_.date);
  candidate.number = period.number;
  candidate.in_force = judgement.status == InvoiceStatus::kRegistered;
  candidate.status = InvoiceStatusKeyword(periods, judgement);
  const InvoiceEntry& last = periods.back();
  candidate.name = last.name;
  // The first address that is not empty is used; if all three are empty, the split works on an
  // empty text.
  const std::string_view address = !last.address.empty()           ? last.address
                                   : !last.address_request.empty() ? last.address_request
                                                                   : last.address_inside;
  const AddressParts parts = SplitAddress(address);
  candidate.prefecture = parts.prefecture;
  candidate.city = parts.city;
  return true;
}

// `enough` is a threshold, not a cap: with 1, a first pass that leaves three candidates returns
// all three. With 0 the full search runs straight away.
bool NameFinder::Find(std::string_view name, std::string_view prefecture, std::string_view city,
                      std::vector<FindCandidate>& candidates, std::size_t enough, const NameSearchLimits& limits) {
  // Beginnings and words rank after every name that is the query's: where
  // those are enough, the rest is not searched.
  if (enough > 0) {
    // The count is taken after the place filter. If it falls short, the full search clears these
    // candidates and finds them again.
    if (!Search(name, prefecture, city, candidates, limits, NameSearchDepth::kSameName)) return false;
    if (candidates.size() >= enough) return true;
  }
  return Search(name, prefecture, city, candidates, limits, NameSearchDepth::kAll);
}

// On false, `candidates` may hold unsorted results of a register searched before the failure, so
// they are usable only on true.
bool NameFinder::Search(std::string_view name, std::string_view prefecture, std::string_view city,
                        std::vector<FindCandidate>& candidates, const NameSearchLimits& limits,
                        NameSearchDepth depth) {
  candidates.clear();
  for (const auto& searched : searched_) {
    std::vector<NameHit> hits;
    const NameIndex::Result result = SearchNames(*searched->names, name, hits, limits, depth);
    if (result == NameIndex::Result::kIndexDamaged) {
      ReportProblem(err_, Format(place_.Words(m_.name_index_refused, m_.name_index_refused_window),
                                 {searched->names->path(), m_.index_damaged, place_.Option()}));
      return false;
    }
    if (result == NameIndex::Result::kRegisterDamaged) {
      ReportProblem(err_, DamagedRegisterMessage(place_, searched->Index(), m_));
      return false;
    }
    for (const NameHit& hit : hits) {
      FindCandidate candidate;
      if (!Describe(*searched, hit, candidate)) {
        ReportProblem(err_, DamagedRegisterMessage(place_, searched->Index(), m_));
        return false;
      }
      // The place can be tested only here, once Describe has read the address from the register.
      if (!AddressIn({candidate.prefecture, candidate.city}, prefecture, city)) continue;
      candidates.push_back(std::move(candidate));
    }
  }
  // Sorting after the loop merges the candidates of both registers into one ranking.
  std::sort(candidates.begin(), candidates.end(), RanksBefore);
  return true;
}
