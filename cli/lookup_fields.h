#pragma once

// The fields of lookup's answers, written out: TSV fields with no tab or
// line break in them, and JSON strings and objects.

#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/output_buffer.h"

// The text with its tabs and line breaks as spaces.
void AppendTsvField(std::string_view text, OutputBuffer& out);
// The text as a JSON string, quoted and escaped.
void AppendJsonString(std::string_view text, OutputBuffer& out);

using JsonField = std::pair<std::string_view, std::string_view>;
// "name":"value" pairs, a comma before each but the first of the object.
void AppendJsonFields(std::initializer_list<JsonField> fields, bool first, OutputBuffer& out);
