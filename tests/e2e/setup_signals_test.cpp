// The built program's set-up screen and what reaches it from outside while it holds the
// terminal or just after: stops, continues and a closed pipe.
#include <sys/stat.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/emulator_pty.h"
#include "support/test_support.h"
#include "support/tmux_session.h"

namespace zeblo {
namespace {

using test::EmulatorPty;

constexpr const char* kFileHint = "Esc leave";
// What the screen sets for xterm-256color and undoes when it gives the terminal back: mouse
// motion reports and the alternate screen.
constexpr const char* kMotionOn = "\x1b[?1003h";
constexpr const char* kMotionOff = "\x1b[?1003l";
constexpr const char* kAlternateOff = "\x1b[?1049l";

class SetupSignals : public ::testing::Test {
 protected:
  void SetUp() override { test::write_bytes(dir / "CBBS0589.NAM", test::two_boards_listing()); }
  test::TempDir dir;
};

// After the job goes on, the screen is drawn anew over whatever the shell printed meanwhile.
testing::AssertionResult drawn_anew(EmulatorPty& pty) {
  if (testing::AssertionResult got = pty.wait_for("\x1b[2J"); !got) return got;
  if (testing::AssertionResult got = pty.wait_for(kFileHint); !got) return got;
  if (pty.came().find("ZEBLO 2.0") == std::string::npos) {
    return testing::AssertionFailure() << "no title in " << testing::PrintToString(pty.came());
  }
  return testing::AssertionSuccess();
}

TEST_F(SetupSignals, AStopFromOutsideEndsWithTheTerminalTakenAgain) {
  EmulatorPty pty(dir.path(), "xterm-256color");
  ASSERT_TRUE(pty.wait_for(kFileHint));
  // SIGSTOP cannot be caught: the screen stays as it was until the job goes on.
  pty.signal_job(SIGSTOP);
  ASSERT_TRUE(pty.wait_until_stopped());
  // Meanwhile the shell sets the terminal up for itself: lines, echoed.
  const termios raw = pty.modes();
  termios cooked = raw;
  cooked.c_lflag |= ICANON | ECHO;
  pty.set_modes(cooked);
  pty.resume();
  ASSERT_TRUE(pty.wait_for(kMotionOn));
  ASSERT_TRUE(drawn_anew(pty));
  EXPECT_EQ(pty.modes().c_lflag & (ICANON | ECHO), raw.c_lflag & (ICANON | ECHO));
  EXPECT_FALSE(test::path_exists(dir / "KORVANE0.FON"));
  // Keys work as before: the file, then the highlighted rate and location.
  pty.send("\r");
  ASSERT_TRUE(pty.wait_for("Tell me the highest bps rate"));
  pty.send("\r");
  ASSERT_TRUE(pty.wait_for("Pick where you are calling from"));
  pty.send("\r");
  ASSERT_TRUE(pty.wait_for_exit(0));
  EXPECT_TRUE(test::path_exists(dir / "KORVANE0.FON"));
}

TEST_F(SetupSignals, EveryCtrlZGivesTheTerminalBack) {
  EmulatorPty pty(dir.path(), "xterm-256color");
  ASSERT_TRUE(pty.wait_for(kFileHint));
  for (int stop = 1; stop <= 3; ++stop) {
    SCOPED_TRACE("Ctrl-Z number " + std::to_string(stop));
    pty.send("\x1a");
    ASSERT_TRUE(pty.wait_until_stopped());
    for (const char* off : {kMotionOff, kAlternateOff}) {
      EXPECT_NE(pty.came().find(off), std::string::npos)
          << testing::PrintToString(std::string(off)) << " missing from "
          << testing::PrintToString(pty.came());
    }
    pty.resume();
    ASSERT_TRUE(pty.wait_for(kMotionOn));
    ASSERT_TRUE(drawn_anew(pty));
  }
  pty.send("\x1b");
  ASSERT_TRUE(pty.wait_for_exit(0));
  EXPECT_FALSE(test::path_exists(dir / "KORVANE0.FON"));
}

TEST_F(SetupSignals, MessagesIntoAClosedPipeAfterTheScreenStopNoFile) {
  test::write_bytes(dir / "CBBS0589.NAM", test::listing_of(450));
  // Refused, so that its message is said into the pipe.
  test::write_bytes(dir / "KORVANE0.FON", "old");
  ASSERT_EQ(::chmod((dir / "KORVANE0.FON").c_str(), 0444), 0);
  // Standard error into a pipe whose reader is long gone by the time the screen closes; the
  // screen, the answers and the exit code on the terminal.
  const std::string command = "cd " + test::shell_word(dir.path()) +
                              " && { " ZEBLO_EMULATOR " " ZEBLO_BINARY
                              " 2>&1 >/dev/tty; echo \"EXIT:$?\" >/dev/tty; } | true; "
                              "exec sleep 600";
  test::TmuxSession tmux(dir.path(), command);
  tmux.wait_for("CBBS0589.NAM");
  tmux.send_keys("Enter");
  tmux.wait_for("Tell me the highest bps rate");
  tmux.send_keys("Enter");
  tmux.wait_for("Pick where you are calling from");
  tmux.send_keys("Enter");
  std::string screen = tmux.wait_for("EXIT:");
  EXPECT_NE(screen.find("EXIT:1\n"), std::string::npos) << screen;
  EXPECT_EQ(test::read_bytes(dir / "KORVANE0.FON"), "old");
  struct Written {
    const char* fon;
    const char* first_board;
  };
  for (const Written& w : {Written{"KORVANE1.FON", "BOARD 201"}, {"KORVANE2.FON", "BOARD 401"}}) {
    ASSERT_TRUE(test::path_exists(dir / w.fon)) << w.fon;
    EXPECT_EQ(test::slot_of(test::read_bytes(dir / w.fon), 1).name, w.first_board);
  }
}

}  // namespace
}  // namespace zeblo
