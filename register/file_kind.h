#pragma once

// Whether one of the NTA's files holds the whole register (a full file, for
// `register import`) or a day's changes (a difference file, for `register
// update`). The NTA's names say it: full files are PP_name_all_YYYYMMDD,
// difference files diff_YYYYMMDD. Where the name does not, the rows may:
// only difference files hold a corporation's rows marked as past states or
// an invoice issuer's deletion (process 99), and a full file's rows were
// last updated over years, a difference file's within days. A file whose
// rows tell neither (a small full file may have been updated on one day)
// fits either command.

#include <cstdint>
#include <string_view>

#include "register_index.h"

enum class FileKind { kFull, kDifference, kEither };

// By the name of a file or a zip's entry (a path's folders are ignored).
FileKind KindByName(std::string_view name);
// By the name first, then by the rows read from it.
FileKind KindOf(std::string_view name, const RegisterSource& rows);

// The day a file's data is of, YYYYMMDD: the one the NTA's name carries
// (diff_YYYYMMDD, PP_name_all_YYYYMMDD, h_all_YYYYMMDD_NNN), where it is a
// day of the calendar; else the newest update date of its rows. A day's file
// may hold rows last updated the day before, so the rows alone would tie it
// with that day's own file.
std::uint32_t DateOfFile(std::string_view name, const RegisterSource& rows);
