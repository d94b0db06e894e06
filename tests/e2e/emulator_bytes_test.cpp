// The built program's set-up screen fed the exact bytes that terminal emulators send, on a pty
// of the test's own: the cases that tmux would re-encode on their way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/emulator_pty.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

using test::EmulatorPty;

constexpr const char* kFileHint = "Esc leave";

// A mouse report in xterm's SGR form (what ncurses asks for where the terminfo entry knows it):
// the button code, the cell, M for a press or a move, m for a release.
std::string sgr(int code, int column, int row, char final = 'M') {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column) + ";" +
         std::to_string(row) + final;
}

// The same in the older X10 form, where a release is code 3 and every value is offset by 32.
std::string x10(int code, int column, int row) {
  std::string report = "\x1b[M";
  for (int value : {code, column, row}) report += static_cast<char>(32 + value);
  return report;
}

class EmulatorBytes : public ::testing::Test {
 protected:
  void SetUp() override { test::write_bytes(dir / "CBBS0589.NAM", test::two_boards_listing()); }
  test::TempDir dir;
};

TEST_F(EmulatorBytes, AMoveIsNeverAClick) {
  // The file list has its one file on row 6; the rate list its entries from row 7 on, the
  // location list Chicago, 708 Suburbs and Outer Suburbs on rows 7 to 9, from column 43.
  struct Case {
    const char* what;
    const char* terminal_type;
    std::string in_files, in_rates, in_locations;
    int rate;
    std::string first_phone, second_phone;  // as dialled from the location picked
  };
  const std::string down_enter = "\x1b[B\r";
  const Case cases[] = {
      // urxvt reports a plain move as a move with the left button down (32, where xterm sends
      // 35): a click beside the list, then a move onto the file, must not pick it.
      {"urxvt, run as an xterm", "xterm-256color",
       sgr(0, 70, 20) + sgr(0, 70, 20, 'm') + sgr(32, 20, 6) + down_enter, "\r", "\r", 300,
       "555-0101", "708-555-0202"},
      {"urxvt as itself", "rxvt-unicode-256color",
       x10(0, 70, 20) + x10(3, 70, 20) + x10(32, 20, 6) + down_enter, "\r", "\r", 300, "555-0101",
       "708-555-0202"},
      // A click right after moves picks what it falls on.
      {"a click after moves", "xterm-256color",
       sgr(32, 20, 9) + sgr(32, 20, 6) + sgr(0, 20, 6) + sgr(0, 20, 6, 'm'),
       sgr(32, 45, 8) + sgr(0, 45, 8) + sgr(0, 45, 8, 'm'), "\r", 1200, "555-0101", "708-555-0202"},
      // After the right button, a move that claims it is down is still only a move.
      {"a move after the right button", "xterm-256color", "\r", sgr(2, 1, 1) + sgr(2, 1, 1, 'm'),
       sgr(34, 50, 20) + down_enter, 300, "312-555-0101", "555-0202"},
      // xterm's own moves move the highlight.
      {"xterm", "xterm-256color", "\r", "\r", sgr(35, 50, 9) + "\r", 300, "312-555-0101",
       "708-555-0202"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir work;
    test::write_bytes(work / "CBBS0589.NAM", test::read_bytes(dir / "CBBS0589.NAM"));
    EmulatorPty pty(work.path(), c.terminal_type);
    ASSERT_TRUE(pty.wait_for(kFileHint));
    pty.send(c.in_files);
    ASSERT_TRUE(pty.wait_for("Tell me the highest bps rate"));
    pty.send(c.in_rates);
    ASSERT_TRUE(pty.wait_for("Pick where you are calling from"));
    pty.send(c.in_locations);
    ASSERT_TRUE(pty.wait_for_exit(0));
    std::string fon = test::read_bytes(work / "KORVANE0.FON");
    EXPECT_EQ(test::slot_of(fon, 1).baud, c.rate);
    EXPECT_EQ(test::slot_of(fon, 1).phone, c.first_phone);
    EXPECT_EQ(test::slot_of(fon, 2).phone, c.second_phone);
  }
}

TEST_F(EmulatorBytes, CtrlZGivesTheTerminalBackAndFgTakesItAgain) {
  // What the screen sets for xterm-256color, and what undoes it.
  struct Mode {
    const char* what;
    std::string on, off;
  };
  const Mode modes[] = {
      {"mouse buttons", "\x1b[?1006;1000h", "\x1b[?1006;1000l"},
      {"mouse motion", "\x1b[?1003h", "\x1b[?1003l"},
      {"keypad", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
      {"alternate screen", "\x1b[?1049h", "\x1b[?1049l"},
      {"cursor", "\x1b[?25l", "\x1b[?25h"},
  };
  EmulatorPty pty(dir.path(), "xterm-256color");
  ASSERT_TRUE(pty.wait_for(kFileHint));
  pty.send("\x1a");
  ASSERT_TRUE(pty.wait_until_stopped());
  for (const Mode& mode : modes) {
    EXPECT_NE(pty.came().find(mode.off), std::string::npos)
        << mode.what << " left on: " << testing::PrintToString(pty.came());
  }
  EXPECT_FALSE(test::path_exists(dir / "KORVANE0.FON"));
  pty.resume();
  // Every mode set again, then the whole screen drawn anew over whatever the shell printed.
  ASSERT_TRUE(pty.wait_for("\x1b[?1003h"));
  std::string again = pty.came();
  ASSERT_TRUE(pty.wait_for("\x1b[2J"));
  ASSERT_TRUE(pty.wait_for(kFileHint));
  EXPECT_NE(pty.came().find("ZEBLO 2.0"), std::string::npos) << testing::PrintToString(pty.came());
  again += pty.came();
  for (const Mode& mode : modes) {
    EXPECT_NE(again.find(mode.on), std::string::npos)
        << mode.what << " not set again: " << testing::PrintToString(again);
  }
  // xterm keeps the last of the mouse modes 1000, 1002 and 1003 that it was sent, set or reset.
  std::size_t motion = again.rfind("\x1b[?1003h");
  EXPECT_EQ(again.find("1000h", motion), std::string::npos) << testing::PrintToString(again);
  EXPECT_EQ(again.find("1000l", motion), std::string::npos) << testing::PrintToString(again);
  // And the screen goes on as before.
  pty.send("\r");
  ASSERT_TRUE(pty.wait_for("Tell me the highest bps rate"));
  pty.send("\x1b");
  ASSERT_TRUE(pty.wait_for("Pick where you are calling from"));
  pty.send("\x1b");
  EXPECT_TRUE(pty.wait_for_exit(0));
}

}  // namespace
}  // namespace zeblo
