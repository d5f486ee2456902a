/*
 * Opens the two registers once, on first need, and hands out each one or the reason it cannot be
 * used. Every accessor goes through OpenBoth, then returns its register or records the problem,
 * which the caller reads after a null or false answer.
 */
#include "check_registers.h"

#include "register/register_folder.h"


CheckRegisters::CheckRegisters(RegisterPlace place, const Messages& m) : place_(std::move(place)), m_(m) {}

CheckRegisters::~CheckRegisters() = default;

void CheckRegisters::OpenBoth() {
  if (opened_both_) return;
  // Set before opening, so a failed attempt is not repeated for each number.
  opened_both_ = true;
  opened_ = OpenRegisters(place_, m_);
  if (opened_.invoice_issuers) invoice_issuers_ = std::make_unique<InvoiceRegister>(std::move(opened_.invoice_issuers));
  // A list of registration numbers written without their T, checked
  // where only the invoice issuers' register has been imported.
  if (!opened_.corporations_imported && opened_.invoices_imported) {
    opened_.corporations_problem = ProblemLine(Format(m_.no_register_but_invoices, {place_.folder, place_.Option()}));
  }
}

bool CheckRegisters::OpenAtStart(bool invoice_only) {
  OpenBoth();
  if (invoice_only) return InvoiceIssuers() != nullptr;
  // With only the invoice issuers' register imported, that one decides whether the run can start.
  const bool only_invoices = !opened_.corporations_imported && opened_.invoices_imported;
  if (only_invoices) return InvoiceIssuers() != nullptr;
  return Corporations() != nullptr;
}

const RegisterIndex* CheckRegisters::Corporations() {
  OpenBoth();
  if (!opened_.corporations) {
    problem_ = opened_.corporations_problem;  // said when the run stops
    // Only a register that was never imported counts as missing; one that is there but unusable
    // sets the problem alone.
    if (!place_.folder.empty() && !opened_.corporations_imported) missing_ = RegisterKind::kCorporations;
  }
  return opened_.corporations.get();
}

const InvoiceRegister* CheckRegisters::InvoiceIssuers() {
  OpenBoth();
  if (!invoice_issuers_) {
    problem_ = opened_.invoice_problem;  // said when the run stops
    if (!place_.folder.empty() && !opened_.invoices_imported) missing_ = RegisterKind::kInvoiceIssuers;
  }
  return invoice_issuers_.get();
}

// The register named has to have been opened already, as its index is dereferenced without a test.
void CheckRegisters::FoundDamaged(bool invoice) {
  const RegisterIndex& index = invoice ? invoice_issuers_->index() : *opened_.corporations;
  problem_ = ProblemLine(DamagedRegisterMessage(place_, index, m_));
}
