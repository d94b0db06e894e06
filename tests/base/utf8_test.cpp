#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zeblo {
namespace {

TEST(Utf8, OnlyTheShortestFormOfACharacterIsDecoded) {
  struct Case {
    std::string_view bytes;
    std::size_t length;  // 0: not a character
    char32_t ch;
  };
  const Case cases[] = {
      // The least and the greatest character of each length.
      {"\x7f", 1, 0x7F},
      {"\xc2\x80", 2, 0x80},
      {"\xdf\xbf", 2, 0x7FF},
      {"\xe0\xa0\x80", 3, 0x800},
      {"\xef\xbf\xbf", 3, 0xFFFF},
      {"\xf0\x90\x80\x80", 4, 0x10000},
      {"\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
      // Overlong: a character in more bytes than it needs. The copyright sign in three bytes
      // passes a check against the two-byte least alone.
      {"\xc0\xaf", 0, 0},
      {"\xc1\xbf", 0, 0},
      {"\xe0\x80\xaf", 0, 0},
      {"\xe0\x82\xa9", 0, 0},
      {"\xe0\x9f\xbf", 0, 0},
      {"\xf0\x80\x80\xaf", 0, 0},
      {"\xf0\x8f\xbf\xbf", 0, 0},
      // Surrogates, and the characters on either side of them.
      {"\xed\x9f\xbf", 3, 0xD7FF},
      {"\xed\xa0\x80", 0, 0},
      {"\xed\xbf\xbf", 0, 0},
      {"\xee\x80\x80", 3, 0xE000},
      // Past U+10FFFF, and lead bytes that start nothing.
      {"\xf4\x90\x80\x80", 0, 0},
      {"\xf5\x80\x80\x80", 0, 0},
      {"\xff", 0, 0},
      {"\x80", 0, 0},
      // Cut short, or a continuation missing.
      {"\xe2\x82", 0, 0},
      {"\xe2\x82N", 0, 0},
      {"\xf0\x90\x80", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    char32_t ch = 0;
    std::size_t length = decode_utf8(c.bytes, ch);
    EXPECT_EQ(length, c.length);
    if (c.length > 0) {
      EXPECT_EQ(ch, c.ch);
    }
  }
  // What follows a character is left for the next one.
  char32_t ch = 0;
  EXPECT_EQ(decode_utf8("\xc3\xa9\xc3\xa9", ch), 2U);
  EXPECT_EQ(ch, U'\u00E9');
}

}  // namespace
}  // namespace zeblo
