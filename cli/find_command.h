#pragma once

// pelinor-cli find: the registers' candidates for each name, best first, as
// TSV or JSON.

#include <cstddef>
#include <string>
#include <vector>

#include "cli.h"
#include "engine/name_finder.h"

struct FindOptions : NameFinderOptions {
  bool json = false;
  std::size_t limit = 10;        // candidates a name, at most
  std::string prefecture, city;  // empty: any
};

// The exit status: 0 where some name found a candidate, 1 where none did,
// 2 on a missing or damaged register or name index.
int RunFind(const std::vector<std::string>& names, const FindOptions& options, const RegisterPlace& place,
            CliEnvironment& environment, const Messages& m);
