// The built program's set-up screen under the terminal types people use, in tmux at 80 x 25.
// tmux sends its own sequences for the keys whatever TERM says, as a real terminal that its
// TERM does not quite describe would.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/tmux_session.h"

namespace zeblo {
namespace {

using test::shell_word;
using test::TmuxSession;

const char* const kTerminalTypes[] = {
    "xterm", "xterm-256color", "screen", "screen-256color", "tmux-256color", "linux", "vt100"};

void write_listing(const test::TempDir& dir) {
  test::write_bytes(dir / "CBBS0589.NAM",
                    test::bbs_line("312-555-0101", "Lakefront Exchange") + "\r\n" + '\x1a');
}

std::string run_with(const char* type, const test::TempDir& dir) {
  return test::setup_command(dir.path(), std::string("TERM=") + type);
}

std::vector<std::string> lines_of(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class EveryTerminalType : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { write_listing(dir); }
  test::TempDir dir;
};

TEST_P(EveryTerminalType, KeysMoveTheHighlightOrDoNothing) {
  // Keys as tmux names them (or raw bytes, with -l), and the rate highlighted after each, from
  // 1 (300) to 6 (38400). A key taken for Esc would close the list with the highlighted rate.
  struct Step {
    std::string keys;
    int rate;
  };
  const Step steps[] = {
      {"End", 6},
      {"Up", 5},
      {"C-End", 6},
      {"Home", 1},
      // No use here, so nothing; the Down after them shows that the list is still as it was.
      {"S-Up", 1},
      {"M-x", 1},
      {"M-Enter", 1},
      {"C-Right", 1},
      {"S-PgDn", 1},
      {"F5", 1},
      {"Down", 2},
      {"-l " + shell_word("\x1b[4~"), 6},  // the VT220's End, which xterm's entry lacks
      {"C-Home", 1},
      {"PgDn", 6},
      {"PgUp", 1},
      {"Up", 6},
  };
  TmuxSession tmux(dir.path(), run_with(GetParam(), dir));
  tmux.wait_for("CBBS0589.NAM");
  tmux.send_keys("Enter");
  tmux.wait_for("Tell me the highest bps rate");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    tmux.send_keys(step.keys);
    // The list is still open, and the cursor waits on the highlighted entry (row 7 is 300).
    std::string row = std::to_string(6 + step.rate - 1);
    tmux.wait_until(
        [&](const std::string& screen) {
          return screen.find("Tell me the highest bps rate") != std::string::npos &&
                 tmux.pane_value("#{cursor_y}") == row;
        },
        "rate " + std::to_string(step.rate) + " highlighted");
  }
  tmux.send_keys("Enter");
  tmux.wait_for("Pick where you are calling from");
  tmux.send_keys("End Enter");
  std::string screen = tmux.wait_for("EXIT:");
  EXPECT_NE(
      screen.find("Your modem can handle  : 38400bps\nYou are calling from   : Outer Suburbs"),
      std::string::npos)
      << screen;
  EXPECT_NE(screen.find("EXIT:0 SANE:yes"), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(Terminals, EveryTerminalType, ::testing::ValuesIn(kTerminalTypes),
                         [](const ::testing::TestParamInfo<const char*>& type) {
                           std::string name = type.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

TEST(TerminalType, WithoutAnAlternateScreenTheFinalScreenStays) {
  for (const char* type : {"vt100", "linux"}) {
    SCOPED_TRACE(type);
    test::TempDir dir;
    write_listing(dir);
    TmuxSession tmux(dir.path(), run_with(type, dir));
    tmux.wait_for("CBBS0589.NAM");
    tmux.send_keys("Enter");
    tmux.wait_for("Tell me the highest bps rate");
    tmux.send_keys("Down Down Enter");
    tmux.wait_for("Pick where you are calling from");
    tmux.send_keys("Enter");
    std::vector<std::string> lines = lines_of(tmux.wait_for("EXIT:"));
    ASSERT_GE(lines.size(), 8U);
    // The title window and the answers stand where the set-up drew them, once, and what the
    // shell prints next starts on row 7.
    EXPECT_NE(lines[1].find("ZEBLO 2.0"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[3], "I will convert         : " + dir.path() + "/CBBS0589.NAM");
    EXPECT_EQ(lines[4], "Your modem can handle  : 2400bps");
    EXPECT_EQ(lines[5], "You are calling from   : Chicago");
    EXPECT_EQ(lines[6], "EXIT:0 SANE:yes");
    for (std::size_t i = 7; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << "row " << i + 1;
  }
}

TEST(TerminalType, OneThatCannotShowTheScreenIsRefused) {
  struct Case {
    std::string environment;
    std::string message;
  };
  const Case cases[] = {
      {"TERM=dumb",
       "The terminal type 'dumb' cannot show the set-up screen; use zeblo filename [MaxBaud] "
       "instead."},
      {"TERM=no-such-terminal",
       "The terminal type 'no-such-terminal' cannot show the set-up screen; use zeblo filename "
       "[MaxBaud] instead."},
      // The type is outside text too: its escape is shown, not sent.
      {"TERM=" + shell_word("x\x1b[7my"),
       "The terminal type 'x\uFFFD[7my' cannot show the set-up screen; use zeblo filename "
       "[MaxBaud] instead."},
      {"env -u TERM", "The set-up screen needs a terminal; use zeblo filename [MaxBaud] instead."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    test::TempDir dir;
    write_listing(dir);
    TmuxSession tmux(dir.path(), test::setup_command(dir.path(), c.environment));
    std::string screen = tmux.wait_for("EXIT:");
    // The message is longer than a row: the pane wraps it at column 80.
    std::string joined;
    for (const std::string& line : lines_of(screen)) joined += line;
    EXPECT_NE(joined.find(c.message + "EXIT:2 SANE:yes"), std::string::npos) << screen;
  }
}

}  // namespace
}  // namespace zeblo
