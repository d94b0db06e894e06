/*
 * Trims and slices text without copying, and reads numbers from it. The views returned are valid
 * only as long as the caller's characters. STR_TO_LONG is PARSE_NUMBER with failure turned into 0,
 * so a caller that must tell "0" from bad text needs the latter.
 */
#include "toolkit/strings.h"

namespace zeblo {

std::string_view STRIP(char MODE, char CH, std::string_view S) {
  if (MODE == 'L' || MODE == 'B') {
    while (!S.empty() && S.front() == CH) S.remove_prefix(1);
  }
  if (MODE == 'R' || MODE == 'B') {
    while (!S.empty() && S.back() == CH) S.remove_suffix(1);
  }
  return S;
}

std::string_view FIRST(std::size_t COUNT, std::string_view S) {
  return S.substr(0, COUNT);
}

std::string_view LAST(std::size_t COUNT, std::string_view S) {
  // Comparing first keeps the subtraction from wrapping below zero.
  return COUNT >= S.size() ? S : S.substr(S.size() - COUNT);
}

namespace {

int DIGIT_VALUE(char c, unsigned base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  // The base check is what refuses letters in a decimal number.
  return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

}  // namespace

std::optional<std::int32_t> PARSE_NUMBER(std::string_view S) {
  while (!S.empty() && S.front() == ' ') S.remove_prefix(1);
  bool negative = false;
  if (!S.empty() && (S.front() == '+' || S.front() == '-')) {
    negative = S.front() == '-';
    S.remove_prefix(1);
  }
  unsigned base = 10;
  // The sign comes before the "$": "-$10" reads as -16, while "$-10" is refused.
  if (!S.empty() && S.front() == '$') {
    base = 16;
    S.remove_prefix(1);
  }
  // Catches a lone sign or "$" as well as blank text.
  if (S.empty()) return std::nullopt;
  // Unsigned arithmetic wraps by definition, which gives the modulo 2^32 reading.
  std::uint32_t value = 0;
  for (char c : S) {
    int digit = DIGIT_VALUE(c, base);
    if (digit < 0) return std::nullopt;
    value = value * base + static_cast<std::uint32_t>(digit);
  }
  // Negating while unsigned lets "-2147483648" through without signed overflow.
  if (negative) value = 0U - value;
  return static_cast<std::int32_t>(value);
}

std::int32_t STR_TO_LONG(std::string_view S) {
  return PARSE_NUMBER(S).value_or(0);
}

}  // namespace zeblo
