#pragma once

// The registers `check --register` reads: the corporations' for plain
// 13-digit numbers, the invoice issuers' for registration numbers. Both are
// opened together when a number first needs one, so that a run reads both
// of one import; a list of one kind needs only its own register to be
// there and intact.

#include <memory>
#include <optional>
#include <string>

#include "messages.h"
#include "register/invoice_register.h"
#include "register/register_index.h"
#include "open_registers.h"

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
  void OpenBoth();

  RegisterPlace place_;
  const Messages& m_;
  OpenedRegisters opened_;
  std::unique_ptr<InvoiceRegister> invoice_issuers_;
  bool opened_both_ = false;
  std::string problem_;
  std::optional<RegisterKind> missing_;
};
