#include "fonview/cp437_text.h"

#include <gtest/gtest.h>

namespace zeblo {
namespace {

std::string shown(const Cp437Text& charset, std::string_view cp437) {
  std::string out;
  charset.append(out, cp437);
  return out;
}

TEST(Cp437Text, ShowsEachByteInTheTargetSet) {
  struct Case {
    const char* charset;
    std::string_view cp437;
    std::string_view text;
    std::size_t width;
  };
  const Case cases[] = {
      // Plain ASCII passes through.
      {"UTF-8", "BOARD 1 #2", "BOARD 1 #2", 10},
      // Letters, box drawing and shades above 127 become one column each, whatever their bytes.
      {"UTF-8", "Caf\x82", "Caf\xc3\xa9", 4},
      {"UTF-8", "\xc9\xcd\xbb", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97", 3},
      {"UTF-8", "\xb0\xe1", "\xe2\x96\x91\xc3\x9f", 2},
      {"utf8", "\x82", "\xc3\xa9", 1},
      // Control characters are made visible in caret notation, the last printable one too.
      {"UTF-8", std::string_view("A\0B", 3), "A^@B", 4},
      {"UTF-8", "\x01\x1b\x1f\x7f", "^A^[^_^?", 8},
      // A single-byte target: what it has is one byte, what it lacks is "?" or a look-alike.
      {"ISO-8859-1", "Caf\x82", "Caf\xe9", 4},
      {"ISO-8859-1", "\xb0", "?", 1},
      {"ASCII", "\xe1", "ss", 2},
      {"ASCII", "\x01", "^A", 2},
  };
  for (const Case& c : cases) {
    Cp437Text charset(c.charset);
    ASSERT_TRUE(charset.converts()) << c.charset;
    EXPECT_EQ(shown(charset, c.cp437), c.text) << c.charset << " " << c.cp437;
    EXPECT_EQ(charset.width(c.cp437), c.width) << c.charset << " " << c.cp437;
  }
}

TEST(Cp437Text, WithoutAConversionKeepsAsciiAndMarksTheRest) {
  Cp437Text charset("NO-SUCH-CHARSET");
  EXPECT_FALSE(charset.converts());
  EXPECT_EQ(shown(charset, "Caf\x82\x01"), "Caf?^A");
  EXPECT_EQ(charset.width("Caf\x82\x01"), 6U);
}

}  // namespace
}  // namespace zeblo
