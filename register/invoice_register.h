#pragma once

// The invoice issuers' register, read: every registration period of a
// number, and what they say of it on a given day.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "register_index.h"

// Every period of an invoice issuers' index, in order of key; false where
// a block or a text is damaged.
bool ForEachPeriod(const RegisterIndex& index, const std::function<void(const InvoiceEntry&)>& visit);

class InvoiceRegister {
 public:
  static std::unique_ptr<InvoiceRegister> Open(const std::string& path, IndexProblem& problem, std::string& detail);
  // An index opened as the invoice issuers'.
  explicit InvoiceRegister(std::unique_ptr<RegisterIndex> index) : index_(std::move(index)) {}

  // The number's periods in the order they began (deleted ones among them);
  // `with_text` false leaves their text empty and unread.
  RegisterIndex::Found History(std::uint64_t number, std::vector<InvoiceEntry>& periods, bool with_text = true) const;

  // Every period in order of key; false where a block or a text is damaged.
  bool ForEach(const std::function<void(const InvoiceEntry&)>& visit) const { return ForEachPeriod(*index_, visit); }

  const RegisterIndex& index() const { return *index_; }

 private:
  std::unique_ptr<RegisterIndex> index_;
};

// What the register says of a number on a day.
enum class InvoiceStatus {
  kRegistered,
  kNotYetRegistered,  // its first period begins later
  kCancelled,         // the period the day falls in ended by cancellation (取消) on or before it
  kExpired,           // ... by expiry (失効)
  kUndated,           // cancelled or expired, the register gives no date: cannot be judged
  kDeleted,           // the number's records were deleted (process 99)
  kNotAnIssuer,       // the number has never been registered
};

struct InvoiceJudgement {
  InvoiceStatus status = InvoiceStatus::kNotAnIssuer;
  // The period the judgement rests on (the first one for kNotYetRegistered),
  // an index into the periods; none for kNotAnIssuer.
  std::size_t period = kNoPeriod;
  static constexpr std::size_t kNoPeriod = static_cast<std::size_t>(-1);
};

// `periods` as History gives them; `date` as YYYYMMDD. On a day, a number
// is registered where the last period begun by then has neither been
// cancelled nor expired by then. A later period replaces an earlier one
// from its first day; a deleted period counts as none, and a number whose
// newest record is a deletion is deleted.
InvoiceJudgement JudgeOnDate(const std::vector<InvoiceEntry>& periods, std::uint32_t date);
