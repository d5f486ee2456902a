#pragma once

// Registers written straight from entries, as an import would leave them,
// for tests that need a register without its files: the one place that
// builds a registration period and writes an index from entries.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "register/index_format.h"

// A domestic corporation's registration period, marked latest and named.
InvoiceEntry InvoicePeriod(std::uint64_t number, std::uint32_t registered, std::uint32_t updated,
                           std::uint8_t process = 1, std::uint32_t cancelled = 0, std::uint32_t expired = 0);

// A corporation as the corporations' register keeps it: active, named,
// updated on `updated`. The entry views `name`, which must outlive it.
RegisterEntry ActiveCorporation(std::uint64_t number, std::string_view name, std::uint32_t updated);

// Writes the index file `path` of register `kind` from `groups` of entries,
// each a group (a file) of its own, later ones ranking higher; false with
// the reason in `error`. In a folder with a register.current, it is listed
// there as its register's current file.
bool WriteIndex(const std::string& path, RegisterKind kind, const std::vector<std::vector<InvoiceEntry>>& groups,
                std::string& error);
bool WriteIndex(const std::string& path, RegisterKind kind, const std::vector<std::vector<RegisterEntry>>& groups,
                std::string& error);

// The same index in the layout of formats 1 and 2, whose records lack their
// file's date, checksummed (blocks, texts, header) by `version`'s function.
std::string InOlderFormat(const std::string& index, std::uint32_t version);
