#include "fonview/local_text.h"

#include <gtest/gtest.h>

namespace zeblo {
namespace {

TEST(LocalText, OnlyWhatTheTerminalShowsReachesIt) {
  struct Case {
    const char* charset;
    std::string_view text;
    std::string_view shown;
  };
  const Case cases[] = {
      {"UTF-8", "KORVANE0.FON", "KORVANE0.FON"},
      // Control characters in caret notation, as in the records.
      {"UTF-8", "\x1b]2;PWNED\x07\x1b[2J", "^[]2;PWNED^G^[[2J"},
      {"UTF-8", std::string_view("a\0b\x7f", 4), "a^@b^?"},
      {"UTF-8", "Caf\xc3\xa9 \xe2\x95\x94", "Caf\xc3\xa9 \xe2\x95\x94"},
      // A C1 control (CSI), a stray byte, an overlong slash and a cut sequence.
      {"UTF-8",
       "\xc2\x9b"
       "2J",
       "?2J"},
      {"UTF-8", "\xff\xc0\xaf", "???"},
      {"utf8", "x\xe2\x95", "x??"},
      // Seven bits: nothing above 127 is a character.
      {"ANSI_X3.4-1968", "Caf\xc3\xa9\x1b", "Caf??^["},
      // An 8-bit set: its letters stay, its C1 controls do not.
      {"ISO-8859-1",
       "Caf\xe9 \x9b"
       "2J",
       "Caf\xe9 ?2J"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(local_text(c.text, local_charset_of(c.charset)), c.shown)
        << c.charset << " " << c.text;
  }
}

}  // namespace
}  // namespace zeblo
