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

// One set-up driven through its three lists. The file list has its one file on row 6; the rate
// list its entries from row 7 on (300, 1200, 2400, 9600, 19200, 38400), the location list
// Chicago, 708 Suburbs and Outer Suburbs on rows 7 to 9, from column 43.
struct Drive {
  const char* what;
  const char* terminal_type;
  std::string in_files, in_rates, in_locations;
  int rate;
  std::string first_phone, second_phone;  // as dialled from the location picked
};

class EmulatorBytes : public ::testing::Test {
 protected:
  void SetUp() override { test::write_bytes(dir / "CBBS0589.NAM", test::two_boards_listing()); }

  // Sends each list its bytes once it shows, after the pause a person makes between clicks
  // (a double-click is in one list's bytes), and checks what was converted.
  static void run(const Drive& d) {
    SCOPED_TRACE(d.what);
    test::TempDir work;
    test::write_bytes(work / "CBBS0589.NAM", test::two_boards_listing());
    EmulatorPty pty(work.path(), d.terminal_type);
    ASSERT_TRUE(pty.wait_for(kFileHint));
    pty.send(d.in_files);
    ASSERT_TRUE(pty.wait_for("Tell me the highest bps rate"));
    test::pause_past_double_click();
    pty.send(d.in_rates);
    ASSERT_TRUE(pty.wait_for("Pick where you are calling from"));
    test::pause_past_double_click();
    pty.send(d.in_locations);
    ASSERT_TRUE(pty.wait_for_exit(0));
    std::string fon = test::read_bytes(work / "KORVANE0.FON");
    EXPECT_EQ(test::slot_of(fon, 1).baud, d.rate);
    EXPECT_EQ(test::slot_of(fon, 1).phone, d.first_phone);
    EXPECT_EQ(test::slot_of(fon, 2).phone, d.second_phone);
  }

  test::TempDir dir;
};

const std::string kDownEnter = "\x1b[B\r";

TEST_F(EmulatorBytes, AMoveIsNeverAClick) {
  const Drive drives[] = {
      // urxvt reports a plain move as a move with the left button down (32, where xterm sends
      // 35): a click beside the list, then a move onto the file, must not pick it.
      {"urxvt, run as an xterm", "xterm-256color",
       sgr(0, 70, 20) + sgr(0, 70, 20, 'm') + sgr(32, 20, 6) + kDownEnter, "\r", "\r", 300,
       "555-0101", "708-555-0202"},
      {"urxvt as itself", "rxvt-unicode-256color",
       x10(0, 70, 20) + x10(3, 70, 20) + x10(32, 20, 6) + kDownEnter, "\r", "\r", 300, "555-0101",
       "708-555-0202"},
      // A click right after moves picks what it falls on.
      {"a click after moves", "xterm-256color",
       sgr(32, 20, 9) + sgr(32, 20, 6) + sgr(0, 20, 6) + sgr(0, 20, 6, 'm'),
       sgr(32, 45, 8) + sgr(0, 45, 8) + sgr(0, 45, 8, 'm'), "\r", 1200, "555-0101", "708-555-0202"},
      {"urxvt's click after moves", "rxvt-unicode-256color", "\r",
       x10(32, 45, 11) + x10(32, 45, 8) + x10(0, 45, 8) + x10(3, 45, 8), "\r", 1200, "555-0101",
       "708-555-0202"},
      // After the right button, a move that claims it is down is still only a move.
      {"a move after the right button", "xterm-256color", "\r", sgr(2, 1, 1) + sgr(2, 1, 1, 'm'),
       sgr(34, 50, 20) + kDownEnter, 300, "312-555-0101", "555-0202"},
      // xterm's own moves move the highlight.
      {"xterm", "xterm-256color", "\r", "\r", sgr(35, 50, 9) + "\r", 300, "312-555-0101",
       "708-555-0202"},
  };
  for (const Drive& d : drives) run(d);
}

TEST_F(EmulatorBytes, AClickIsAPressAndItsReleaseOnOneEntry) {
  // Where a click would close the rate list too soon, the Down and Enter after it go to the
  // location list instead, and the rate and location come out otherwise.
  const Drive drives[] = {
      // The press on 300, a drag over 1200 to 2400: only the highlight moves, and Down takes it
      // on to 9600.
      {"a drag to another entry", "xterm-256color", "\r",
       sgr(0, 45, 7) + sgr(32, 45, 8) + sgr(32, 45, 9) + sgr(0, 45, 9, 'm') + kDownEnter, "\r",
       9600, "555-0101", "708-555-0202"},
      {"urxvt's drag, after a move", "rxvt-unicode-256color", "\r",
       x10(32, 45, 12) + x10(32, 45, 7) + x10(0, 45, 7) + x10(32, 45, 8) + x10(32, 45, 9) +
           x10(3, 45, 9) + kDownEnter,
       "\r", 9600, "555-0101", "708-555-0202"},
      // Pressed on 1200, dragged to 2400 and back: a click on 1200.
      {"a drag back to the same entry", "xterm-256color", "\r",
       sgr(0, 45, 8) + sgr(32, 45, 9) + sgr(32, 45, 8) + sgr(0, 45, 8, 'm'), "\r", 1200, "555-0101",
       "708-555-0202"},
      {"urxvt's drag back", "rxvt-unicode-256color", "\r",
       x10(32, 45, 12) + x10(32, 45, 8) + x10(0, 45, 8) + x10(32, 45, 9) + x10(32, 45, 8) +
           x10(3, 45, 8),
       "\r", 1200, "555-0101", "708-555-0202"},
      // A double-click on 2400: its second click lands on Outer Suburbs in the location list,
      // which opened in the same place, and must not answer it; Enter takes Chicago.
      {"a double-click", "xterm-256color", "\r",
       sgr(0, 45, 9) + sgr(0, 45, 9, 'm') + sgr(0, 45, 9) + sgr(0, 45, 9, 'm'), "\r", 2400,
       "555-0101", "708-555-0202"},
      // urxvt's old form: after a left click beside the list and a move (reported as a drag
      // with the left button), the right button's release does not say which button it was;
      // it takes the highlighted 1200 as Esc does.
      {"urxvt's right click after a left click and a move", "rxvt-unicode-256color", "\r",
       "\x1b[B" + x10(0, 20, 20) + x10(3, 20, 20) + x10(32, 30, 20) + x10(2, 30, 20) +
           x10(3, 30, 20),
       "\r", 1200, "555-0101", "708-555-0202"},
  };
  for (const Drive& d : drives) run(d);
}

TEST_F(EmulatorBytes, TheMouseStaysOffInGnuScreenWhateverTheTerminalType) {
  // GNU screen names itself in STY; an empty STY is no screen. Inside screen a lone Esc still
  // leaves the file list at once.
  struct Case {
    const char* terminal_type;
    std::string sty;
    bool mouse;
  };
  const Case cases[] = {
      {"xterm-256color", "STY=4242.pts-3.host", false},
      {"screen", "STY=4242.pts-3.host", false},
      {"screen", "STY=", true},
      {"xterm-256color", "STY=", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.terminal_type) + " " + c.sty);
    EmulatorPty pty(dir.path(), c.terminal_type, 80, 25, {c.sty});
    ASSERT_TRUE(pty.wait_for(kFileHint));
    std::string shown = pty.came();
    pty.send("\x1b");
    ASSERT_TRUE(pty.wait_for_exit(0));
    shown += pty.came();
    for (const char* mode : {"1000h", "\x1b[?1003h"}) {
      EXPECT_EQ(shown.find(mode) != std::string::npos, c.mouse)
          << mode << " in " << testing::PrintToString(shown);
    }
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
