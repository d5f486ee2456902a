#pragma once

// Opening an input by its name, as the command line and the list window
// both do.

#include <memory>
#include <string>

#include "text/byte_source.h"

// The file at `path` (UTF-8); null with the reason in `error` where it
// cannot be opened. A folder is refused with the system's "Is a directory".
std::unique_ptr<ByteSource> OpenInputFile(const std::string& path, std::string& error);

// An input named on the command line: standard input for "-", else the file.
std::unique_ptr<ByteSource> OpenNamedInput(const std::string& name, std::string& error);
