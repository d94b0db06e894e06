#include "base/outside_text.h"

#include <gtest/gtest.h>

#include "support/scripted_terminal.h"

namespace zeblo {
namespace {

// Lines printed on the terminal after the set-up screen.

TEST(OutsideText, PrintedLinesSuitTheLocalesCharacterSet) {
  struct Case {
    const char* codeset;
    std::string_view text;
    std::string_view bytes;
  };
  const Case cases[] = {
      // UTF-8 as the screen shows it: controls, invalid bytes and zero-width characters replaced.
      {"UTF-8", "CBBS\xc3\x9b.NAM", "CBBS\xc3\x9b.NAM"},
      {"UTF-8", "CBBS\x1b[2J\xff.NAM", "CBBS\uFFFD[2J\uFFFD.NAM"},
      // NOLINTNEXTLINE(misc-misleading-bidirectional): an unclosed override is the input
      {"UTF-8", "e\u0301\u200B\xe2\x80\xae", "e\uFFFD\uFFFD\uFFFD"},
      // A Latin-1 terminal: U+00DB is its own byte, never UTF-8's 0x9B, an 8-bit escape there.
      {"ISO-8859-1", "CBBS\xc3\x9b.NAM", "CBBS\xdb.NAM"},
      {"ISO-8859-1", "Café 日本 \xc2\x9b", "Caf\xe9 ?? ?"},
      {"ISO-8859-1", "e\u0301", "e?"},
      // Windows' €, 0x80, is still a C1 control to a terminal.
      {"CP1252", "€ é", "? \xe9"},
      {"KOI8-R", "Жук", "\xf6\xd5\xcb"},
      {"ANSI_X3.4-1968", "Café", "Caf?"},
      {"NO-SUCH-SET", "Café", "Caf?"},
  };
  test::ScopedLocale locale("C.UTF-8");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codeset) + ": " + std::string(c.text));
    EXPECT_EQ(terminal_text(c.text, c.codeset), c.bytes);
  }
}

TEST(OutsideText, PrintedLinesFollowTheLocale) {
  struct Case {
    const char* locale;
    std::string_view bytes;
  };
  for (const Case& c : {Case{"C.UTF-8", "CBBS\xc3\x9b.NAM"}, Case{"C", "CBBS?.NAM"}}) {
    SCOPED_TRACE(c.locale);
    test::ScopedLocale locale(c.locale);
    EXPECT_EQ(terminal_text("CBBS\xc3\x9b.NAM"), c.bytes);
  }
}

// fonview's lines: names in the terminal's own set, and records in code page 437.

TEST(OutsideText, OnlyWhatTheTerminalShowsReachesIt) {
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
      // C1 controls (CSI and the last of them), a stray byte, overlong slashes in two and three
      // bytes, a lead byte before a letter and a cut sequence. The first character past the
      // C1 controls is shown.
      {"UTF-8",
       "\xc2\x9b"
       "2J",
       "?2J"},
      {"UTF-8", "\xc2\x9f|\xc2\xa0", "?|\xc2\xa0"},
      {"UTF-8", "\xff\xc0\xaf", "???"},
      {"UTF-8", "\xe0\x80\xaf", "???"},
      {"UTF-8", "\xc3N.FON", "?N.FON"},
      {"utf8", "x\xe2\x95", "x??"},
      // Seven bits: nothing above 127 is a character.
      {"ANSI_X3.4-1968", "Caf\xc3\xa9\x1b", "Caf??^["},
      // An 8-bit set: its letters stay, its C1 controls do not.
      {"ISO-8859-1",
       "Caf\xe9 \x9b"
       "2J",
       "Caf\xe9 ?2J"},
      {"ISO-8859-1", "\x9f\xa0", "?\xa0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(local_text(c.text, local_charset_of(c.charset)), c.shown)
        << c.charset << " " << c.text;
  }
}

std::string shown(const Cp437Text& charset, std::string_view cp437) {
  std::string out;
  charset.append(out, cp437);
  return out;
}

TEST(OutsideText, ShowsEachCp437ByteInTheTargetSet) {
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

TEST(OutsideText, WithoutAConversionKeepsAsciiAndMarksTheRest) {
  Cp437Text charset("NO-SUCH-CHARSET");
  EXPECT_FALSE(charset.converts());
  EXPECT_EQ(shown(charset, "Caf\x82\x01"), "Caf?^A");
  EXPECT_EQ(charset.width("Caf\x82\x01"), 6U);
}

}  // namespace
}  // namespace zeblo
