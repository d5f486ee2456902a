#pragma once

#include <cstdint>

// Constructs the program's main dialog and runs it modally, as the
// application does; returns what DoModal returned. Kept apart from the
// drivers so that a driver can include its window system's headers.
std::intptr_t DoModalMainDialog();
