#pragma once

// A record's text read as a number, and shown to a person, in any of the
// input encodings.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/strict_number.h"
#include "text/encoding.h"
#include "text/record_reader.h"

// Feeds `bytes` to `reader` as UTF-16 code units; invalid bytes as U+FFFD.
void FeedText(Encoding encoding, std::string_view bytes, StrictNumberReader& reader);

// The text for a person to read: invalid bytes as U+FFFD, control
// characters escaped so that they cannot act on a terminal or break a
// report's line, cut after `limit` characters.
inline constexpr std::size_t kShownCharacters = 100;
std::string Shown(Encoding encoding, std::string_view bytes, std::size_t limit = kShownCharacters);

// A header cell's name: white space around it is not part of it.
std::string HeaderName(std::string text);

// The names of a header record's cells; none where it was too long to hold.
std::vector<std::string> HeaderNames(const Record& record, Encoding encoding);
