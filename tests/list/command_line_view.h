#pragma once

// A list's run as pelinor-cli shows the same run: the reports and summary
// on standard error made from its values, and the bytes it saves.

#include <string>

#include "list/list_check.h"
#include "list_files.h"

// What standard error holds for the file named `name`: its warnings (said
// before any record), reports and summary.
std::string ReportsOf(const ListResult& result, const std::string& name, const Messages& m, bool checking);

// The result saved in `folder` and read back.
std::string Saved(const TestFolder& folder, const ListResult& result);
