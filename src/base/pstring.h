#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zeblo {

// A length-prefixed string of capacity N: a length byte (0 to N), then N character bytes.
// Assigning a longer text keeps its first N characters. Assigning leaves the bytes after the
// new length as they were; only the characters up to the length make up the value.
template <std::size_t N>
struct PString {
  static_assert(N > 0 && N <= 255, "the length must fit in one byte");
  static constexpr std::size_t kCapacity = N;

  std::uint8_t length = 0;
  std::array<char, N> chars{};

  void assign(std::string_view text) {
    if (text.size() >= N) {
      // A field filled to its width, as a listing's are: a copy of fixed size.
      length = static_cast<std::uint8_t>(N);
      std::memcpy(chars.data(), text.data(), N);
      return;
    }
    length = static_cast<std::uint8_t>(text.size());
    std::copy_n(text.data(), length, chars.data());
  }

  // A length byte read from outside may exceed N; the value never reaches past the field.
  std::string_view view() const { return {chars.data(), std::min<std::size_t>(length, N)}; }
  bool empty() const { return length == 0; }
};

}  // namespace zeblo
