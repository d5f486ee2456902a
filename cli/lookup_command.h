#pragma once

// pelinor-cli lookup: each number's entry in the register, as TSV or JSON,
// one answer (with --history, one and its periods) for each argument and for
// each line of a file, a blank line as empty; registration numbers (T and 13
// digits) in the invoice issuers' register.

#include <cstdint>
#include <string>
#include <vector>

#include "register_commands.h"

struct LookupOptions {
  bool json = false;
  bool invoice = false;     // every number is a registration number, T or not
  bool history = false;     // registration numbers: each period too
  std::uint32_t date = 0;   // YYYYMMDD: the day registration numbers are judged on
};

// The exit status: 1 where some number is not registered (a registration
// number: not registered on the day), 2 on a missing or damaged register.
int RunLookup(const std::vector<std::string>& inputs, const LookupOptions& options, const RegisterPlace& place,
              CliEnvironment& environment, const Messages& m);
