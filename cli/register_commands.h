#pragma once

// pelinor-cli's commands on the local register: `register import`,
// `register update` and `register info`, and opening the registers for
// `lookup` and `check --register`.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "register/invoice_register.h"
#include "register/register_folder.h"
#include "register/register_index.h"
#include "register/zip_archive.h"

struct RegisterPlace {
  std::string folder;  // empty: none known
  bool named = false;  // given with --register, and so repeated in the commands suggested
  // " --register-dir DIR" where the folder was named, for the commands suggested.
  std::string Option() const;
};

// How far an import has read its files, from 0 to 1: each file an equal
// share, read in proportion to its bytes.
using ImportWatch = std::function<void(double done)>;

// `register import` (update false) or `register update`; the exit status.
// The one import of files into the registers: the command's, and the list
// window's 「登録簿」, which watches how far it has read.
int RunRegisterImport(const std::vector<std::string>& files, bool update, const RegisterPlace& place,
                      CliEnvironment& environment, const Messages& m, const ImportWatch& watch = {});
int RunRegisterInfo(const RegisterPlace& place, CliEnvironment& environment, const Messages& m);

// Both registers as one import or update left them, never one of one
// import beside the other of another; each null where it cannot be used,
// with the reason as a line for standard error.
struct OpenedRegisters {
  std::unique_ptr<RegisterIndex> corporations, invoice_issuers;
  std::string corporations_problem, invoice_problem;
  bool corporations_imported = false, invoices_imported = false;  // whether the folder names one
};
OpenedRegisters OpenRegisters(const RegisterPlace& place, const Messages& m);

// The register (the corporations', or the invoice issuers'), or null with
// the reason reported on `err`.
std::unique_ptr<RegisterIndex> OpenRegister(const RegisterPlace& place, ByteSink& err, const Messages& m,
                                            RegisterKind kind = RegisterKind::kCorporations);
std::unique_ptr<InvoiceRegister> OpenInvoiceRegister(const RegisterPlace& place, ByteSink& err, const Messages& m);
// The message for a register found damaged while it was read.
std::string DamagedRegisterMessage(const RegisterPlace& place, const RegisterIndex& index, const Messages& m);
// "(closed 2024-03-31, dissolved by merger, successor 1234567890123)"
std::string ClosedDetail(const RegisterEntry& entry, const Messages& m);
// What is wrong with an archive; the patterns of an entry's damage take its
// name.
std::string_view ZipDamageText(ZipDamage damage, const Messages& m);
// ProblemLine(TEXT) written to `err`.
void ReportProblem(ByteSink& err, const std::string& text);
// A code with its leading zeros ("01", "301"); empty for 0.
std::string CodeText(unsigned code, int digits);
