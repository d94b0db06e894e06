#include "toolkit/screen_ops.h"

#include <gtest/gtest.h>

#include "support/scripted_terminal.h"
#include "toolkit/text_screen.h"

namespace zeblo {
namespace {

using test::ROW;

class ScreenOps : public ::testing::Test {
 protected:
  void SetUp() override { SCREEN = {}; }
};

TEST_F(ScreenOps, ClearAndFrames) {
  CLEARTEXT(70, 2, 200, 3, WHITE, BLUE);  // the right column is cut at 80
  EXPECT_EQ(SCREEN.AT(80, 3).attr, ATTRIBUTE(WHITE, BLUE));
  EXPECT_EQ(SCREEN.AT(69, 3).attr, ATTRIBUTE(LIGHTGRAY, BLACK));

  MKWIN(8, 1, 60, 3, CYAN, BLUE, DOUBLE_FRAME);
  EXPECT_EQ(
      ROW(SCREEN, 1), "       ╔" + [] {
        std::string s;
        for (int i = 0; i < 51; ++i) s += "═";
        return s;
      }() + "╗");
  EXPECT_EQ(SCREEN.AT(8, 2).ch, U'║');
  EXPECT_EQ(SCREEN.AT(60, 3).ch, U'╝');
  EXPECT_EQ(SCREEN.AT(8, 1).attr, 19);  // cyan on blue
  EXPECT_EQ(SCREEN.AT(30, 2).attr, 19);

  MKWIN(1, 5, 3, 7, WHITE, BLACK, SINGLE_FRAME);
  EXPECT_EQ(ROW(SCREEN, 5), "┌─┐");
  EXPECT_EQ(ROW(SCREEN, 6), "│ │");
  EXPECT_EQ(ROW(SCREEN, 7), "└─┘");

  CLEARLINE(6, LIGHTGRAY, RED);
  EXPECT_EQ(ROW(SCREEN, 6), "");
  EXPECT_EQ(SCREEN.AT(80, 6).attr, ATTRIBUTE(LIGHTGRAY, RED));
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
    SCREEN = {};
    WRITEBETWEEN(c.left, c.right, 3, RED, BLACK, c.text);
    EXPECT_EQ(ROW(SCREEN, 3),
              std::string(static_cast<std::size_t>(c.start - 1), ' ') + std::string(c.text));
    EXPECT_EQ(SCREEN.AT(c.start, 3).attr, ATTRIBUTE(RED, BLACK));
  }
}

TEST_F(ScreenOps, WriteAtCutsAndShowsOutsideTextSafely) {
  WRITEAT(1, 1, CYAN, BLACK, std::string(100, 'x'));
  EXPECT_EQ(ROW(SCREEN, 1), std::string(80, 'x'));
  WRITEAT(75, 2, CYAN, BLACK, "abcdefghij");  // stops at the screen's edge
  EXPECT_EQ(ROW(SCREEN, 2), std::string(74, ' ') + "abcdef");
  EXPECT_EQ(ROW(SCREEN, 3), "");

  struct Case {
    std::string_view text, shown;
  };
  const Case cases[] = {
      {"Caf\xc3\xa9", "Café"},
      {"a\x1b[31mb", "a\uFFFD[31mb"},  // an escape never reaches the tty
      {"tab\there", "tab\uFFFDhere"},
      {"\xff\xfe", "\uFFFD\uFFFD"},  // not UTF-8
      {"\xc0\xaf", "\uFFFD\uFFFD"},  // overlong
      {"\xe2\x82", "\uFFFD\uFFFD"},  // cut short
      {"\xc2\x9b", "\uFFFD"},        // a C1 control
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SCREEN = {};
    WRITEAT(1, 4, CYAN, BLACK, c.text);
    EXPECT_EQ(ROW(SCREEN, 4), c.shown);
    EXPECT_EQ(SAFE_TEXT(c.text), c.shown);
  }
}

TEST_F(ScreenOps, Cursor) {
  OFFCURSOR();
  EXPECT_FALSE(SCREEN.cursor_visible);
  ONCURSOR();
  EXPECT_TRUE(SCREEN.cursor_visible);
}

}  // namespace
}  // namespace zeblo
