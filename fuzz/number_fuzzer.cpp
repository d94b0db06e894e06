// Holds parse_number and STR_TO_LONG to a plain reading of the same rules: leading blanks, an
// optional sign, then decimal digits or "$" and hexadecimal digits, and nothing else; the value
// taken modulo 2^32.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/strings.h"

namespace {

std::optional<std::int32_t> reference(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint64_t base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    std::uint64_t digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<std::uint64_t>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<std::uint64_t>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<std::uint64_t>(c - 'A' + 10);
    else
      return std::nullopt;
    value = (value * base + digit) % (std::uint64_t{1} << 32);
  }
  if (negative) value = ((std::uint64_t{1} << 32) - value) % (std::uint64_t{1} << 32);
  // Values of 2^31 and above stand for the negative numbers of 32 bits.
  return value < (std::uint64_t{1} << 31)
             ? static_cast<std::int32_t>(value)
             : static_cast<std::int32_t>(static_cast<std::int64_t>(value) -
                                         (std::int64_t{1} << 32));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<std::int32_t> expected = reference(text);
  if (zeblo::parse_number(text) != expected) std::abort();
  if (zeblo::STR_TO_LONG(text) != expected.value_or(0)) std::abort();
  return 0;
}
