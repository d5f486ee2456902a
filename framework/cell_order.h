#pragma once

// The order a list view's rows take when the user sorts them by a column:
// the same on every back end. Runs of ASCII digits compare by their value
// (so "9" comes before "10"), everything else by UTF-16 code unit.

#include <string_view>

bool CellLess(std::u16string_view a, std::u16string_view b);
