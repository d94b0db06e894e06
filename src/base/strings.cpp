/*
 * Parses a whole text as a signed 32-bit number, going through sign, base mark and digits in one
 * pass; STR_TO_LONG turns a refusal into 0.
 */
#include "base/strings.h"

namespace zeblo {

namespace {

// Letters get their hex value first and the base check then refuses them in decimal: "$1A" is 26,
// "1A" no number.
int digit_value(char c, unsigned base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

}  // namespace

std::optional<std::int32_t> parse_number(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  unsigned base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  }
  // Without this, a lone "-" or "$" would skip the loop and read as 0.
  if (s.empty()) return std::nullopt;
  // Unsigned arithmetic wraps by definition, which gives the modulo 2^32 reading.
  std::uint32_t value = 0;
  for (char c : s) {
    int digit = digit_value(c, base);
    if (digit < 0) return std::nullopt;
    value = value * base + static_cast<std::uint32_t>(digit);
  }
  if (negative) value = 0U - value;
  return static_cast<std::int32_t>(value);
}

std::int32_t STR_TO_LONG(std::string_view s) {
  return parse_number(s).value_or(0);
}

}  // namespace zeblo
