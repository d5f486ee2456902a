#pragma once

// Which of the NTA's registers a row comes from, by its shape alone, so
// that a file can be sent to the right reader before any row is read in
// earnest: the corporate register's 30 columns, or the invoice register's
// 24 with a registration number (T and 13 digits) in the second. In UTF-8
// or code page 932, as the NTA writes.

#include <string_view>

#include "text/encoding.h"
#include "index_format.h"
#include "text/record_reader.h"

enum class RowShape { kCorporate, kInvoice, kNeither };

RowShape ShapeOf(const Record& record, Encoding encoding);

// The register a file's rows go to, by the first row of its head (a BOM
// skipped): the invoice issuers' where that row holds a registration
// number in its second column, whatever its length, or has their 24
// columns with 13 digits there, its T lost; else the corporations', so
// that their reader says what is wrong with it.
RegisterKind KindOfHead(std::string_view head);
