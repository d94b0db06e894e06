#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zeblo {

// String operations of the text toolkit. The results view into the argument.

// s without the character ch at its end (mode 'R'), its start ('L') or both ('B').
// Any other mode returns s unchanged.
std::string_view STRIP(char mode, char ch, std::string_view s);

// The first count characters of s; a shorter s whole.
std::string_view FIRST(std::size_t count, std::string_view s);

// The last count characters of s; a shorter s whole.
std::string_view LAST(std::size_t count, std::string_view s);

// Reads a whole text as a number: leading spaces, an optional "+" or "-", then either decimal
// digits or "$" and hexadecimal digits (either case), and nothing after them. Returns nothing
// for any other text. The value is taken modulo 2^32, so its low bits are exact however long
// the text.
std::optional<std::int32_t> parse_number(std::string_view s);

// The value of s as parse_number reads it; 0 when s is empty or no number.
std::int32_t STR_TO_LONG(std::string_view s);

}  // namespace zeblo
