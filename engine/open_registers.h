#pragma once

// Where the registers live and opening them: both of one import together,
// never one of one import beside the other of another, each refused with its
// reason where it cannot be used. pelinor-cli and the list window open them
// alike.

#include <memory>
#include <string>

#include "messages.h"
#include "register/invoice_register.h"
#include "register/register_folder.h"
#include "register/register_index.h"
#include "text/byte_source.h"

struct RegisterPlace {
  std::string folder;  // empty: none known
  bool named = false;  // given with --register, and so repeated in the commands suggested
  // Told in a window: what to do is said in the window's words (「登録簿」's
  // 取り込み or 最新にする), never as a command to type.
  bool window = false;
  // " --register-dir DIR" where the folder was named, for the commands suggested.
  std::string Option() const;
  // The words for whoever is told: the command line's, or the window's.
  std::string_view Words(std::string_view command_line, std::string_view in_window) const {
    return window ? in_window : command_line;
  }
};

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

// The index at `path`, the folder's current file of `kind` (empty: none), or
// null with the reason reported on `err`; `gone` set where the file is no
// longer there, a writer having replaced it since it was listed.
std::unique_ptr<RegisterIndex> OpenIndexFile(const RegisterPlace& place, const std::string& path, RegisterKind kind,
                                             ByteSink& err, const Messages& m, bool& gone);

// Whether the folder can hold a register (or can be made to, where
// `may_be_missing`); false with the reason reported (`missing` in place of
// the usual words for a folder that is not there).
bool FolderUsable(const RegisterPlace& place, bool may_be_missing, ByteSink& err, const Messages& m,
                  const std::string& missing = {});

// Why the folder cannot hold the registers, as a line's text: `state` is
// not kFolder; `target` is a dangling link's.
std::string FolderProblemText(const RegisterPlace& place, FolderState state, const std::string& target,
                              const Messages& m);
// Why the register's index at `path` cannot be used, as a line's text; an
// empty path, or a file missing, is a register not imported.
std::string IndexProblemText(const RegisterPlace& place, const std::string& path, RegisterKind kind,
                             IndexProblem problem, const std::string& detail, const Messages& m);

// The message for a register found damaged while it was read.
std::string DamagedRegisterMessage(const RegisterPlace& place, const RegisterIndex& index, const Messages& m);
// "(closed 2024-03-31, dissolved by merger, successor 1234567890123)"
std::string ClosedDetail(const RegisterEntry& entry, const Messages& m);
// ProblemLine(TEXT) written to `err`.
void ReportProblem(ByteSink& err, const std::string& text);
// A code with its leading zeros ("01", "301"); empty for 0.
std::string CodeText(unsigned code, int digits);
