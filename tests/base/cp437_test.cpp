#include "base/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "base/utf8.h"

namespace zeblo {
namespace {

// The table is the C library's own code page 437, byte for byte, and reads back both ways.
TEST(Cp437, UpperHalfAgreesWithIconv) {
  iconv_t cd = ::iconv_open("UTF-8", "CP437");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's own failure value
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    char in = static_cast<char>(byte);
    char out[8];
    char* in_at = &in;
    std::size_t in_left = 1;
    char* out_at = out;
    std::size_t out_left = sizeof out;
    ASSERT_NE(::iconv(cd, &in_at, &in_left, &out_at, &out_left), static_cast<std::size_t>(-1));
    std::string expected;
    append_utf8(expected, kCp437Upper[byte - 0x80]);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(out_at - out)), expected);
    EXPECT_EQ(cp437_byte(kCp437Upper[byte - 0x80]), byte);
  }
  ::iconv_close(cd);
  // What the code page lacks: ASCII (never asked for), C1 controls, letters of other sets.
  for (char32_t ch : {U'A', U'\u0080', U'\u00C2', U'\u0134', U'\u20AC', U'\u263A'}) {
    EXPECT_EQ(cp437_byte(ch), std::nullopt) << static_cast<unsigned>(ch);
  }
}

}  // namespace
}  // namespace zeblo
