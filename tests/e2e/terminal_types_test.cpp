// The built program's set-up screen under the terminal types people use, in tmux at 80 x 25.
// tmux sends its own sequences for the keys whatever TERM says, as a real terminal that its
// TERM does not quite describe would.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace zeblo
