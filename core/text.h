#pragma once

#include <string>

// Text as the user sees it in a field: UTF-16 code units. Lengths and
// positions count code units, so a character outside the Basic Multilingual
// Plane takes two.
using Text = std::u16string;
