#pragma once

// The start-up routine: names the application, calls InitInstance and, when
// it returns FALSE, ExitInstance. Returns the process's exit status. The back
// end's entry point (main or wWinMain) calls it; this header carries nothing
// else, so that an entry point can include it beside its system's headers.
int AfxWinMain();
