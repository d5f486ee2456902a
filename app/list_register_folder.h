#pragma once

#include <string>

// The folder pelinor-cli keeps its registers in, found as it finds it:
// PELINOR_REGISTER_DIR, else the user's data folder ($XDG_DATA_HOME/pelinor
// or ~/.local/share/pelinor; %LOCALAPPDATA%\Pelinor on Windows). UTF-8;
// empty where there is none. `named`: given by PELINOR_REGISTER_DIR.
std::string ListRegisterFolder(bool& named);
