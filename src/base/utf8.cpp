/*
 * Decodes and encodes UTF-8 by hand, independent of the locale. Text for display runs through
 * decode_utf8 one character at a time, with U+FFFD put in for what is malformed or a control;
 * safe_text encodes that result again, so its output is well-formed even when its input is not.
 */
#include "base/utf8.h"

#include <string>

namespace zeblo {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// Length of the UTF-8 sequence that starts with lead, 0 for a byte that cannot start one.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only values past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

bool is_control(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
}

std::size_t decode_utf8(std::string_view text, char32_t& ch) {
  auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = sequence_length(lead);
  // The length check comes before the loop, which reads text[k] unchecked.
  if (length == 0 || length > text.size()) return 0;
  // The shift leaves the lead's payload bits: for E2 82 AC the mask is 0x0F, and 2, 0x02 and 0x2C
  // join to U+20AC. A later failure leaves a partial value in ch, so the result must be tested
  // first.
  ch = length == 1 ? lead : static_cast<char32_t>(lead & (0x7F >> length));
  for (std::size_t k = 1; k < length; ++k) {
    auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) return 0;
    ch = (ch << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (ch < kSmallest[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return length;
}

std::vector<char32_t> display_chars(std::string_view text) {
  std::vector<char32_t> chars;
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t ch = 0;
    std::size_t length = decode_utf8(text.substr(i), ch);
    if (length == 0) {
      chars.push_back(kReplacement);
      // Only one byte is skipped, so a good character after a cut sequence survives: E2 41 shows
      // as U+FFFD and "A".
      ++i;
      continue;
    }
    chars.push_back(is_control(ch) ? kReplacement : ch);
    i += length;
  }
  return chars;
}

std::string safe_text(std::string_view text) {
  std::string out;
  for (char32_t ch : display_chars(text)) append_utf8(out, ch);
  return out;
}

}  // namespace zeblo
