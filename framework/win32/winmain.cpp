// The program's entry point on Windows (Unicode): runs the application
// object's start-up routine.

#include <windows.h>

#include "framework/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return AfxWinMain(); }
