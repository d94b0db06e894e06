/*
 * Turns UTF-8 into code page 437 by inverting kCp437Upper into a table sorted at compile time,
 * which is then binary-searched for each decoded multibyte character, while ASCII skips both
 * steps.
 */
#include "base/cp437.h"

#include <algorithm>
#include <cstddef>

#include "base/utf8.h"

namespace zeblo {

namespace {

struct Cp437Char {
  char32_t ch;
  unsigned char byte;
};

// The upper half by character, for a binary search.
constexpr std::array<Cp437Char, 128> by_char() {
  std::array<Cp437Char, 128> table{};
  for (std::size_t k = 0; k < table.size(); ++k) {
    // The index gives the byte: é, at index 2, gets 0x82.
    table[k] = {kCp437Upper[k], static_cast<unsigned char>(0x80 + k)};
  }
  std::ranges::sort(table, {}, &Cp437Char::ch);
  return table;
}

constexpr std::array<Cp437Char, 128> kByChar = by_char();

}  // namespace

std::optional<unsigned char> cp437_byte(char32_t ch) {
  const auto* at = std::ranges::lower_bound(kByChar, ch, {}, &Cp437Char::ch);
  // lower_bound may land on the next greater character, so only an exact match counts.
  if (at == kByChar.end() || at->ch != ch) return std::nullopt;
  return at->byte;
}

Cp437FromUtf8 utf8_to_cp437(std::string_view text, std::span<char> out) {
  Cp437FromUtf8 result;
  std::size_t at = 0;
  // Once out is full the rest goes unread, so the flags describe only the characters written.
  while (at < text.size() && result.length < out.size()) {
    char32_t ch = 0;
    std::size_t length =
        static_cast<unsigned char>(text[at]) < 0x80 ? 1 : decode_utf8(text.substr(at), ch);
    char byte = text[at];
    if (length == 0) {
      result.faithful = false;
      // Stepping one byte keeps the loop moving; the raw byte is stored unchanged.
      length = 1;
    } else if (length > 1) {
      result.multibyte = true;
      std::optional<unsigned char> cp437 = cp437_byte(ch);
      result.faithful = result.faithful && cp437.has_value();
      byte = cp437 ? static_cast<char>(*cp437) : '?';
    }
    out[result.length++] = byte;
    at += length;
  }
  return result;
}

}  // namespace zeblo
