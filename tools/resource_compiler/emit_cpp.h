#pragma once

// Writes dialog templates as C++ constant data: the source file that the Qt
// back end compiles in, defining the function (resources::function_name)
// that returns them all.

#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "resource_script.h"

// A u"" literal (possibly in pieces) that stands for `text` exactly.
std::string Utf16Literal(std::u16string_view text);

void EmitDialogTemplates(const std::map<int, resource_script::ParsedDialog>& dialogs, std::string_view source_name,
                         std::string_view function_name, std::ostream& out);
