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

TEST(Cp437, FromUtf8) {
  struct Case {
    std::string_view utf8;
    std::size_t room;
    std::string_view cp437;
    bool multibyte, faithful;
  };
  const Case cases[] = {
      {"Plain", 80, "Plain", false, true},
      // Two and three bytes, a character each; the no-break space is the last byte.
      {"Caf\xC3\xA9 \xE2\x96\x91\xC2\xA0", 80, "Caf\x82 \xB0\xFF", true, true},
      // Only as many characters as there is room for, however many bytes they take.
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\x82\x82", true, true},
      // A character the code page lacks, a C1 control among them, stands as "?".
      {"\xE2\x82\xAC"
       "5",
       80, "?5", true, false},
      {"\xC2\x85", 80, "?", true, false},
      // A byte that starts no character stands for itself: a stray, a cut or an overlong form.
      {"J\x94rg", 80, "J\x94rg", false, false},
      {"Caf\xC3", 80, "Caf\xC3", false, false},
      {"\xC0\xAF", 80, "\xC0\xAF", false, false},
      {"\xED\xA0\x80", 80, "\xED\xA0\x80", false, false},  // a surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string out(c.room, '\0');
    Cp437FromUtf8 read = utf8_to_cp437(c.utf8, out);
    EXPECT_EQ(out.substr(0, read.length), c.cp437);
    EXPECT_EQ(read.multibyte, c.multibyte);
    EXPECT_EQ(read.faithful, c.faithful);
  }
}

}  // namespace
}  // namespace zeblo
