#include "toolkit/screen_ops.h"

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "support/scripted_terminal.h"
#include "toolkit/text_screen.h"

namespace zeblo {
namespace {

using test::screen_row;

class ScreenOps : public ::testing::Test {
 protected:
  void SetUp() override { the_screen = {}; }
};

TEST_F(ScreenOps, ClearAndFrames) {
  CLEARTEXT(70, 2, 200, 3, kWhite, kBlue);  // the right column is cut at 80
  EXPECT_EQ(the_screen.at(80, 3).attr, attribute(kWhite, kBlue));
  EXPECT_EQ(the_screen.at(69, 3).attr, attribute(kLightGray, kBlack));

  MKWIN(8, 1, 60, 3, kCyan, kBlue, kDoubleFrame);
  EXPECT_EQ(
      screen_row(the_screen, 1), "       ╔" + [] {
        std::string s;
        for (int i = 0; i < 51; ++i) s += "═";
        return s;
      }() + "╗");
  EXPECT_EQ(the_screen.at(8, 2).ch, U'║');
  EXPECT_EQ(the_screen.at(60, 3).ch, U'╝');
  EXPECT_EQ(the_screen.at(8, 1).attr, 19);  // cyan on blue
  EXPECT_EQ(the_screen.at(30, 2).attr, 19);

  MKWIN(1, 5, 3, 7, kWhite, kBlack, kSingleFrame);
  EXPECT_EQ(screen_row(the_screen, 5), "┌─┐");
  EXPECT_EQ(screen_row(the_screen, 6), "│ │");
  EXPECT_EQ(screen_row(the_screen, 7), "└─┘");

  CLEARLINE(6, kLightGray, kRed);
  EXPECT_EQ(screen_row(the_screen, 6), "");
  EXPECT_EQ(the_screen.at(80, 6).attr, attribute(kLightGray, kRed));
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
    the_screen = {};
    WRITEBETWEEN(c.left, c.right, 3, kRed, kBlack, c.text);
    EXPECT_EQ(screen_row(the_screen, 3),
              std::string(static_cast<std::size_t>(c.start - 1), ' ') + std::string(c.text));
    EXPECT_EQ(the_screen.at(c.start, 3).attr, attribute(kRed, kBlack));
  }
}

TEST_F(ScreenOps, WriteAtCutsAndShowsOutsideTextSafely) {
  WRITEAT(1, 1, kCyan, kBlack, std::string(100, 'x'));
  EXPECT_EQ(screen_row(the_screen, 1), std::string(80, 'x'));
  WRITEAT(75, 2, kCyan, kBlack, "abcdefghij");  // stops at the screen's edge
  EXPECT_EQ(screen_row(the_screen, 2), std::string(74, ' ') + "abcdef");
  EXPECT_EQ(screen_row(the_screen, 3), "");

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
    the_screen = {};
    WRITEAT(1, 4, kCyan, kBlack, c.text);
    EXPECT_EQ(screen_row(the_screen, 4), c.shown);
    EXPECT_EQ(safe_text(c.text), c.shown);
  }
}

}  // namespace
}  // namespace zeblo
