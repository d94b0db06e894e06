#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace zeblo {

// String operations of the text toolkit. The results view into the argument. The three that
// cut a string are inline: the conversion calls them for every entry.

// s without the character ch at its end (mode 'R'), its start ('L') or both ('B').
// Any other mode returns s unchanged.
inline std::string_view STRIP(char mode, char ch, std::string_view s) {
  if (mode == 'L' || mode == 'B') {
    while (!s.empty() && s.front() == ch) s.remove_prefix(1);
  }
  if (mode == 'R' || mode == 'B') {
    // Eight at a time first: the listing pads every name to its column with spaces.
    const std::uint64_t eight = 0x0101010101010101U * static_cast<unsigned char>(ch);
    for (std::uint64_t word = 0; s.size() >= sizeof word; s.remove_suffix(sizeof word)) {
      std::memcpy(&word, s.data() + s.size() - sizeof word, sizeof word);
      if (word != eight) break;
    }
    while (!s.empty() && s.back() == ch) s.remove_suffix(1);
  }
  return s;
}

// The first count characters of s; a shorter s whole.
inline std::string_view FIRST(std::size_t count, std::string_view s) {
  return s.substr(0, count);
}

// The last count characters of s; a shorter s whole.
inline std::string_view LAST(std::size_t count, std::string_view s) {
  return count >= s.size() ? s : s.substr(s.size() - count);
}

// Reads a whole text as a number: leading spaces, an optional "+" or "-", then either decimal
// digits or "$" and hexadecimal digits (either case), and nothing after them. Returns nothing
// for any other text. The value is taken modulo 2^32, so its low bits are exact however long
// the text.
std::optional<std::int32_t> parse_number(std::string_view s);

// The value of s as parse_number reads it; 0 when s is empty or no number.
std::int32_t STR_TO_LONG(std::string_view s);

}  // namespace zeblo
