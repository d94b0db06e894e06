#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zeblo {

// String operations of the text toolkit. The results view into the argument.

// S without the character CH at its end (MODE 'R'), its start ('L') or both ('B').
// Any other mode returns S unchanged.
std::string_view STRIP(char MODE, char CH, std::string_view S);

// The first COUNT characters of S; a shorter S whole.
std::string_view FIRST(std::size_t COUNT, std::string_view S);

// The last COUNT characters of S; a shorter S whole.
std::string_view LAST(std::size_t COUNT, std::string_view S);

// Reads a whole text as a number: leading spaces, an optional "+" or "-", then either decimal
// digits or "$" and hexadecimal digits (either case), and nothing after them. Returns nothing
// for any other text. The value is taken modulo 2^32, so its low bits are exact however long
// the text.
std::optional<std::int32_t> PARSE_NUMBER(std::string_view S);

// The value of S as PARSE_NUMBER reads it; 0 when S is empty or no number.
std::int32_t STR_TO_LONG(std::string_view S);

}  // namespace zeblo
