#pragma once

// pelinor-cli's commands on the local register: `register import`,
// `register update` and `register info`.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "engine/open_registers.h"
#include "register/invoice_register.h"
#include "register/register_folder.h"
#include "register/register_index.h"
#include "register/zip_archive.h"

// How far an import has read its files, from 0 to 1: each file an equal
// share, read in proportion to its bytes.
using ImportWatch = std::function<void(double done)>;

// `register import` (update false) or `register update`; the exit status.
// The one import of files into the registers: the command's, and the list
// window's 「登録簿」, which watches how far it has read.
int RunRegisterImport(const std::vector<std::string>& files, bool update, const RegisterPlace& place,
                      CliEnvironment& environment, const Messages& m, const ImportWatch& watch = {});
int RunRegisterInfo(const RegisterPlace& place, CliEnvironment& environment, const Messages& m);

