#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace zeblo {

// Constant texts joined at compile time, for constants made of other constants:
//   constexpr auto kChars = joined_text<kFirst, kSecond>();
//   constexpr std::string_view kBoth{kChars.data(), kChars.size()};
template <const std::string_view&... Parts>
constexpr auto joined_text() {
  std::array<char, (Parts.size() + ...)> chars{};
  auto at = chars.begin();
  ((at = std::copy(Parts.begin(), Parts.end(), at)), ...);
  return chars;
}

}  // namespace zeblo
