#pragma once

// Which of the NTA's registers a row comes from, by its shape alone, so
// that a file can be sent to the right reader before any row is read in
// earnest: the corporate register's 30 columns, or the invoice register's
// 24 with a registration number (T and 13 digits) in the second. In UTF-8
// or code page 932, as the NTA writes.

#include "encoding.h"
#include "record_reader.h"

enum class RowShape { kCorporate, kInvoice, kNeither };

RowShape ShapeOf(const Record& record, Encoding encoding);

