#pragma once

// What is wrong with a file offered to the registers, in words: a damaged
// archive, a refused row, a file that cannot be read.

#include <string>
#include <string_view>

#include "messages.h"
#include "register/register_import.h"
#include "register/zip_archive.h"

// What is wrong with an archive; the patterns of an entry's damage take its
// name.
std::string_view ZipDamageText(ZipDamage damage, const Messages& m);
// One problem an import met, as a line's text (without the program's name).
std::string ImportProblemText(const ImportProblem& problem, const Messages& m);
