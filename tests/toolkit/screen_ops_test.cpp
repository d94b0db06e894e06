#include "toolkit/screen_ops.h"

#include <gtest/gtest.h>

#include "base/outside_text.h"
#include "base/utf8.h"
#include "support/scripted_terminal.h"
#include "toolkit/text_screen.h"

namespace zeblo {
namespace {

using test::screen_row;

class ScreenOps : public ::testing::Test {
 protected:
  void SetUp() override { the_screen() = {}; }
  test::ScopedLocale locale{"C.UTF-8"};
};

TEST_F(ScreenOps, ClearAndFrames) {
  CLEARTEXT(70, 2, 200, 3, kWhite, kBlue);  // the right column is cut at 80
  EXPECT_EQ(the_screen().at(80, 3).attr, attribute(kWhite, kBlue));
  EXPECT_EQ(the_screen().at(69, 3).attr, attribute(kLightGray, kBlack));

  MKWIN(8, 1, 60, 3, kCyan, kBlue, kDoubleFrame);
  EXPECT_EQ(
      screen_row(the_screen(), 1), "       ╔" + [] {
        std::string s;
        for (int i = 0; i < 51; ++i) s += "═";
        return s;
      }() + "╗");
  EXPECT_EQ(the_screen().at(8, 2).ch, U'║');
  EXPECT_EQ(the_screen().at(60, 3).ch, U'╝');
  EXPECT_EQ(the_screen().at(8, 1).attr, 19);  // cyan on blue
  EXPECT_EQ(the_screen().at(30, 2).attr, 19);

  MKWIN(1, 5, 3, 7, kWhite, kBlack, kSingleFrame);
  EXPECT_EQ(screen_row(the_screen(), 5), "┌─┐");
  EXPECT_EQ(screen_row(the_screen(), 6), "│ │");
  EXPECT_EQ(screen_row(the_screen(), 7), "└─┘");

  CLEARLINE(6, kLightGray, kRed);
  EXPECT_EQ(screen_row(the_screen(), 6), "");
  EXPECT_EQ(the_screen().at(80, 6).attr, attribute(kLightGray, kRed));
}

TEST_F(ScreenOps, WriteBetweenCentres) {
  struct Case {
    std::string_view text;
    int left, right, start;
  };
  const Case cases[] = {
      {"ZEBLO 2.0", 10, 57, 29}, {"Give me a file from the list to convert", 10, 57, 14},
      {"ab", 1, 4, 2},           {"abcd", 1, 4, 1},  // as long as the span
      {"abcdef", 5, 8, 5},                           // longer: from the left column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    the_screen() = {};
    WRITEBETWEEN(c.left, c.right, 3, kRed, kBlack, c.text);
    EXPECT_EQ(screen_row(the_screen(), 3),
              std::string(static_cast<std::size_t>(c.start - 1), ' ') + std::string(c.text));
    EXPECT_EQ(the_screen().at(c.start, 3).attr, attribute(kRed, kBlack));
  }
}

TEST_F(ScreenOps, WriteAtCutsAndShowsOutsideTextSafely) {
  WRITEAT(1, 1, kCyan, kBlack, std::string(100, 'x'));
  EXPECT_EQ(screen_row(the_screen(), 1), std::string(80, 'x'));
  WRITEAT(75, 2, kCyan, kBlack, "abcdefghij");  // stops at the screen's edge
  EXPECT_EQ(screen_row(the_screen(), 2), std::string(74, ' ') + "abcdef");
  EXPECT_EQ(screen_row(the_screen(), 3), "");

  struct Case {
    std::string_view text, shown;
  };
  const Case cases[] = {
      {"Caf\xc3\xa9", "Café"},
      {"a\x1b[31mb", "a\uFFFD[31mb"},  // an escape never reaches the tty
      {"tab\there", "tab\uFFFDhere"},
      {"\xff\xfe", "\uFFFD\uFFFD"},            // not UTF-8
      {"\xc0\xaf", "\uFFFD\uFFFD"},            // overlong
      {"\xe0\x80\xaf", "\uFFFD\uFFFD\uFFFD"},  // overlong in three bytes
      {"\xe2\x82", "\uFFFD\uFFFD"},            // cut short
      {"\xc3N", "\uFFFDN"},                    // a lead byte without its continuation
      {"\xc2\x9b", "\uFFFD"},                  // a C1 control
      {"\xc2\x9f\xc2\xa0", "\uFFFD\u00A0"},    // the last one, and the first character after
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    the_screen() = {};
    WRITEAT(1, 4, kCyan, kBlack, c.text);
    EXPECT_EQ(screen_row(the_screen(), 4), c.shown);
    EXPECT_EQ(safe_text(c.text), c.shown);
  }
}

TEST_F(ScreenOps, CharactersTakeTheCellsTheyShowIn) {
  struct Case {
    const char* what;
    const char* locale;
    std::string_view text;
    std::string shown;
    int width;
  };
  const Case cases[] = {
      {"wide characters take two cells", "C.UTF-8", "CBBS日本😀", "CBBS日本😀", 10},
      {"a combining mark stands alone", "C.UTF-8", "e\u0301", "e\uFFFD", 2},
      // The direction marks and overrides spelled as bytes, so that they steer no source text.
      {"format characters show", "C.UTF-8",
       // NOLINTNEXTLINE(misc-misleading-bidirectional): the open overrides are the point
       "a\u200B\xe2\x80\x8f"
       "b\xe2\x80\xaa\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa9\uFEFF",
       "a\uFFFD\uFFFDb\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", 9},
      {"a character the locale lacks", "C", "Café 日本", "Caf\uFFFD \uFFFD\uFFFD", 7},
      {"an unassigned character", "C.UTF-8",
       "a\xcd\xb8"
       "b",
       "a\uFFFDb", 3},
      {"line drawing comes from the terminal", "C", "↑↓ ║", "↑↓ ║", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScopedLocale users(c.locale);
    the_screen() = {};
    WRITEAT(1, 1, kCyan, kBlack, c.text);
    EXPECT_EQ(screen_row(the_screen(), 1), c.shown);
    EXPECT_EQ(display_width(c.text), c.width);
    // Every cell after the text is blank: the text took exactly its width.
    EXPECT_EQ(the_screen().at(c.width, 1).attr, attribute(kCyan, kBlack));
    EXPECT_EQ(the_screen().at(c.width + 1, 1), Cell{});
  }
}

TEST_F(ScreenOps, AWideCharacterIsNeverSplit) {
  // Cut at the screen's edge: the wide character that would stick out is left out.
  WRITEAT(75, 1, kCyan, kBlack, "ab日本");
  EXPECT_EQ(screen_row(the_screen(), 1), std::string(74, ' ') + "ab日本");
  WRITEAT(76, 2, kCyan, kBlack, "ab日本");
  EXPECT_EQ(screen_row(the_screen(), 2), std::string(75, ' ') + "ab日");
  EXPECT_EQ(the_screen().at(80, 2), Cell{});
  WRITEAT(1, 3, kCyan, kBlack, std::string(79, 'x') + "日");
  EXPECT_EQ(screen_row(the_screen(), 3), std::string(79, 'x'));

  // Writing over one half of a wide character blanks its other half.
  struct Case {
    const char* what;
    void (*overwrite)();
    std::string row;
  };
  const Case cases[] = {
      {"its right half", [] { WRITEAT(2, 4, kRed, kBlack, "a"); }, " a本"},
      {"its left half", [] { WRITEAT(3, 4, kRed, kBlack, "a"); }, "日a"},
      {"both, with a wide one between", [] { WRITEAT(2, 4, kRed, kBlack, "語"); }, " 語"},
      {"a clear from inside one into the next", [] { CLEARTEXT(2, 4, 3, 4, kLightGray, kBlack); },
       ""},
      {"a frame across it", [] { draw_frame(2, 3, 3, 5, 7, kSingleFrame); }, " ││"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    the_screen() = {};
    WRITEAT(1, 4, kCyan, kBlack, "日本");
    c.overwrite();
    EXPECT_EQ(screen_row(the_screen(), 4), c.row);
    // No right half is left without its character.
    for (int col = 2; col <= kScreenColumns; ++col) {
      if (the_screen().at(col, 4).ch != kRightHalf) continue;
      char32_t left = the_screen().at(col - 1, 4).ch;
      EXPECT_TRUE(left == U'日' || left == U'本' || left == U'語') << "column " << col;
    }
  }
}

}  // namespace
}  // namespace zeblo
