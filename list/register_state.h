#pragma once

// The registers as the list window's 「登録簿」 shows them, and files
// imported into them by the one import (register/folder_import.h) that
// `pelinor-cli register import` runs too.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/open_registers.h"

// What one register holds.
struct RegisterState {
  bool imported = false;
  std::string date;            // its data's date: the newest file's, as `register info` lists them
  std::uint64_t records = 0;   // corporations, or the invoice issuers' registration periods
  std::string problem;         // why it could not be read; empty where it could (or is absent)
};

// How many days before `today` (YYYYMMDD) the register's data is dated; -1
// where it has no date.
int DaysOld(const RegisterState& state, std::uint32_t today);
// Older than the NTA keeps its difference files listed (40 days): only a
// full download brings it up to date.
inline constexpr int kDifferenceWindowDays = 40;

RegisterState ReadRegisterState(const RegisterPlace& place, RegisterKind kind, const Messages& m);

struct RegisterImportOutcome {
  bool imported = false;           // false: the registers are as they were
  std::vector<std::string> lines;  // what the import said, line by line
};

// How far an import has read its files, from 0 to 1.
using ImportWatch = std::function<void(double done)>;

// FILE... imported into the place's folder, as `pelinor-cli register import
// FILE...` imports them, in the same words.
RegisterImportOutcome ImportIntoRegisters(const std::vector<std::string>& files, const RegisterPlace& place,
                                          const Messages& m, const ImportWatch& watch);
