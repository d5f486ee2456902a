#pragma once

// Whether a day's changes have a register to be applied to: the register
// their rows are for must be imported first, or an update of it cannot work.

#include <string>

#include "open_registers.h"
#include "text/byte_source.h"

// Whether the register `file`'s rows are for (told by its head: a zip's
// first CSV entry, else the file itself, read through `open`) is imported
// in `place`; true where the file cannot be read, so that what the update
// meets says why.
bool RegisterToApplyTo(const std::string& file, const RegisterPlace& place, const FileOpener& open);
