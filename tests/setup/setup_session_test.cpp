// The set-up on a real terminal: a pty of its own, in a child process.
#include "setup/setup_session.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

#include "support/pty_child.h"
#include "support/scripted_terminal.h"
#include "toolkit/pick_list.h"

namespace zeblo {
namespace {

int enters_seen = 0;

// Raises SIGTERM just as the location list takes its Enter: no key is read after it.
void signal_with_the_last_answer(const Event& e) {
  if (e == key_press(Key::kEnter) && ++enters_seen == 2) ::raise(SIGTERM);
}

TEST(SetupSession, ASignalWithTheLastAnswerStillStopsTheRun) {
  test::PtyChild child = test::start_on_pty([](int ready) {
    test::FixedDirectory dir("/bbs", {test::file_entry("CBBS0589.NAM")});
    LTTT.HOOK = signal_with_the_last_answer;
    (void)!::write(ready, "r", 1);
    SetupOutcome outcome = run_setup_screen();
    bool stopped = outcome.end == SetupEnd::kAborted && outcome.cause == AbortCause::kSignal &&
                   outcome.signal == SIGTERM;
    return stopped ? 0 : 30 + static_cast<int>(outcome.end);
  });
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(test::wait_until_ready(child));
  ASSERT_EQ(::write(child.master, "\r\r\r", 3), 3);  // the file, the rate, the location
  EXPECT_EQ(test::wait_for_exit(child), 0);
}

}  // namespace
}  // namespace zeblo
