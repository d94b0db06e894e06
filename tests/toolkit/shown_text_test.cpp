#include "toolkit/shown_text.h"

#include <gtest/gtest.h>

#include "support/scripted_terminal.h"

namespace zeblo {
namespace {

TEST(ShownText, PrintedLinesSuitTheLocalesCharacterSet) {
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

TEST(ShownText, PrintedLinesFollowTheLocale) {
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

}  // namespace
}  // namespace zeblo
