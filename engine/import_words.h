#pragma once

// An import into the registers' folder (register/folder_import.h) in
// words, line by line, as pelinor-cli writes them to standard error and the
// list window shows them: that it waits for another writer, each problem
// met, then how it ended (the files read and the registers written, or why
// the registers are as they were).

#include <cstdint>
#include <string>
#include <vector>

#include "messages.h"
#include "open_registers.h"
#include "register/folder_import.h"

// That the import waits for another writer of the folder.
std::string WaitingForWriterText(const RegisterPlace& place, const Messages& m);
// How it ended, after what was said as it went; the files given are read
// through `open` where a refusal depends on what they hold.
std::vector<std::string> ImportEndLines(const FolderImportResult& result, const RegisterPlace& place,
                                        const Messages& m, const FileOpener& open);
// All it said: waiting, the problems, how it ended.
std::vector<std::string> ImportLines(const FolderImportResult& result, const RegisterPlace& place,
                                     const Messages& m);

// "12.3", bytes as megabytes.
std::string Megabytes(std::uint64_t bytes);
