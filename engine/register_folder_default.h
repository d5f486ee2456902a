#pragma once

// Where the registers are kept when no folder is named on the command line,
// as the environment gives it; pelinor-cli and the list window find it
// alike.

#include <string>

// The user's data folder's: $XDG_DATA_HOME/pelinor (where it is absolute,
// as the XDG rules ask), else ~/.local/share/pelinor; %LOCALAPPDATA%\Pelinor
// on Windows. UTF-8; empty where there is none.
std::string PlatformRegisterFolder();

// PELINOR_REGISTER_DIR, which comes before it; UTF-8, empty where unset.
std::string RegisterFolderVariable();

// PELINOR_CORPORATE_SITE or PELINOR_INVOICE_SITE (`invoice`): a site's base
// address in place of the NTA's, for a mirror; UTF-8, empty where unset.
std::string SyncSiteVariable(bool invoice);
