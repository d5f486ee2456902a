#pragma once

// Opening an input by its name, as the command line and the list window
// both do.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "text/byte_source.h"

// The file at `path` (UTF-8); null with the reason in `error` where it
// cannot be opened. A folder is refused with the system's "Is a directory".
std::unique_ptr<ByteSource> OpenInputFile(const std::string& path, std::string& error);

// The size of the file at `path` as `open` finds it now; none where it
// cannot be opened or tells no size. A run compares it before and after, to
// tell a file that changed while it was read.
std::optional<std::uint64_t> InputSizeNow(const FileOpener& open, const std::string& path);

// An input named on the command line: standard input for "-", else the file.
std::unique_ptr<ByteSource> OpenNamedInput(const std::string& name, std::string& error);
