#pragma once

// The registers `check --register` reads: the corporations' for plain
// 13-digit numbers, the invoice issuers' for registration numbers. Each is
// opened when a number first needs it, so that a list of one kind needs
// only its own register.

#include <memory>
#include <optional>
#include <string>

#include "messages.h"
#include "register/invoice_register.h"
#include "register/register_index.h"
#include "register_commands.h"

class CheckRegisters {
 public:
  CheckRegisters(RegisterPlace place, const Messages& m);
  ~CheckRegisters();

  // What a run needs before its first record: the invoice issuers'
  // register where every number is taken as a registration number; else
  // the corporations', or, where only the invoice issuers' has been
  // imported, that one. False, with problem() set, where it cannot be used.
  bool OpenAtStart(bool invoice_only);

  // The register, opened where it is not yet; null, with problem() set,
  // where it cannot be used.
  const RegisterIndex* Corporations();
  const InvoiceRegister* InvoiceIssuers();

  // Why a register cannot be used, as one line of standard error.
  const std::string& problem() const { return problem_; }
  // The register that was needed and has not been imported, where that is
  // why it cannot be used.
  std::optional<RegisterKind> missing() const { return missing_; }
  // Sets problem() for a register found damaged while it was read.
  void FoundDamaged(bool invoice);

 private:
  RegisterPlace place_;
  const Messages& m_;
  std::unique_ptr<RegisterIndex> corporations_;
  std::unique_ptr<InvoiceRegister> invoice_issuers_;
  bool corporations_tried_ = false, invoice_tried_ = false;
  std::string problem_;
  std::optional<RegisterKind> missing_;
};
