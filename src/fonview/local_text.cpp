/*
 * Rewrites text in the terminal's own character set so that it is shown and not acted on.
 * local_charset_of() sorts a set's name into one of three kinds, and append_local_text() walks the
 * bytes, treating those above 127 by that kind. ASCII controls come out in caret notation whatever
 * the kind.
 */
#include "fonview/local_text.h"

#include <cctype>

#include "base/utf8.h"

namespace zeblo {

namespace {

constexpr unsigned char kDel = 0x7f;
constexpr unsigned char kFirstC1 = 0x80;
constexpr unsigned char kPastC1 = 0xa0;

// A character set name in upper case without its dashes and underscores: "utf-8" is "UTF8".
std::string plain_name(std::string_view charset) {
  std::string name;
  for (char c : charset) {
    if (c != '-' && c != '_')
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

void append_caret(std::string& out, unsigned char control) {
  // Flipping bit 6 gives the letter: 0x1B becomes 0x5B, shown as "^[", and 0x7F becomes 0x3F,
  // shown as "^?".
  out += '^';
  out += static_cast<char>(control ^ 0x40);
}

}  // namespace

LocalCharset local_charset_of(std::string_view charset) {
  if (is_utf8_codeset(charset)) return LocalCharset::kUtf8;
  std::string name = plain_name(charset);
  // The names are compared as plain_name() leaves them: "ANSI_X3.4-1968" has become
  // "ANSIX3.41968". A name not listed here counts as eight-bit.
  if (name == "ANSIX3.41968" || name == "ASCII" || name == "USASCII" || name == "646") {
    return LocalCharset::kAscii;
  }
  return LocalCharset::kEightBit;
}

void append_local_text(std::string& out, std::string_view text, LocalCharset charset) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == kDel) {
      append_caret(out, byte);
      ++i;
      continue;
    }
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    std::size_t length = 1;
    bool shown = false;
    switch (charset) {
      case LocalCharset::kUtf8: {
        char32_t ch = 0;
        length = decode_utf8(text.substr(i), ch);
        shown = length > 0 && !is_control(ch);
        // Bytes that do not decode cost one byte and one "?"; with a length of 0 the loop would
        // never move on.
        if (length == 0) length = 1;
        break;
      }
      case LocalCharset::kAscii:
        break;
      case LocalCharset::kEightBit:
        shown = byte < kFirstC1 || byte >= kPastC1;
        break;
    }
    if (shown) {
      out.append(text.substr(i, length));
    } else {
      out += '?';
    }
    i += length;
  }
}

std::string local_text(std::string_view text, LocalCharset charset) {
  std::string out;
  append_local_text(out, text, charset);
  return out;
}

}  // namespace zeblo
