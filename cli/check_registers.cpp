/*
 * Opens the register of corporations and the register of invoice issuers lazily, each at most once
 * per object, and keeps the outcome. OpenAtStart picks the one a run must have; later calls get
 * the other when a number needs it. Both openers share problem_ and missing_, and a first attempt
 * clears them, so they describe the latest attempt, not one register. Read them straight after a
 * null result.
 */
#include "check_registers.h"

#include "register/register_folder.h"


CheckRegisters::CheckRegisters(RegisterPlace place, const Messages& m) : place_(std::move(place)), m_(m) {}

CheckRegisters::~CheckRegisters() = default;

// Opening here, before any record is read, lets a run stop on an unusable register before it
// starts.
bool CheckRegisters::OpenAtStart(bool invoice_only) {
  if (invoice_only) return InvoiceIssuers() != nullptr;
  // A folder with index files for invoice issuers and none for corporations starts with the
  // former. With both kinds, neither, or no folder name, Corporations() is tried and, where it
  // fails, supplies the problem.
  const bool only_invoices = !place_.folder.empty() && ListIndexFiles(place_.folder).empty() &&
                             !ListIndexFiles(place_.folder, RegisterKind::kInvoiceIssuers).empty();
  if (only_invoices) return InvoiceIssuers() != nullptr;
  return Corporations() != nullptr;
}

const RegisterIndex* CheckRegisters::Corporations() {
  // The flag, not the pointer, marks the attempt: a failed open stays null and is not repeated for
  // each number. Such a later call leaves problem_ and missing_ as they are.
  if (!corporations_tried_) {
    corporations_tried_ = true;
    problem_.clear();
    missing_.reset();
    StringSink err(problem_);  // said when the run stops
    corporations_ = OpenRegister(place_, err, m_);
    // A failed open counts as missing only where the folder lists no index file of this kind;
    // where one exists but cannot be used, missing_ stays empty.
    if (corporations_ == nullptr && !place_.folder.empty() && ListIndexFiles(place_.folder).empty()) {
      missing_ = RegisterKind::kCorporations;
    }
    // A list of registration numbers written without their T, checked
    // where only the invoice issuers' register has been imported.
    if (corporations_ == nullptr && !place_.folder.empty() && ListIndexFiles(place_.folder).empty() &&
        !ListIndexFiles(place_.folder, RegisterKind::kInvoiceIssuers).empty()) {
      // Replaces what OpenRegister wrote, while missing_ stays kCorporations.
      problem_ = ProblemLine(Format(m_.no_register_but_invoices, {place_.folder, place_.Option()}));
    }
  }
  return corporations_.get();
}

const InvoiceRegister* CheckRegisters::InvoiceIssuers() {
  if (!invoice_tried_) {
    invoice_tried_ = true;
    problem_.clear();
    missing_.reset();
    StringSink err(problem_);  // said when the run stops
    invoice_issuers_ = OpenInvoiceRegister(place_, err, m_);
    if (invoice_issuers_ == nullptr && !place_.folder.empty() &&
        ListIndexFiles(place_.folder, RegisterKind::kInvoiceIssuers).empty()) {
      missing_ = RegisterKind::kInvoiceIssuers;
    }
  }
  return invoice_issuers_.get();
}

void CheckRegisters::FoundDamaged(bool invoice) {
  // The register named by the flag must already have been opened successfully, since its pointer
  // is dereferenced here. missing_ is left alone.
  const RegisterIndex& index = invoice ? invoice_issuers_->index() : *corporations_;
  problem_ = ProblemLine(DamagedRegisterMessage(place_, index, m_));
}
