#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace zeblo::test {

// A child whose standard input and output are the slave side of a new pty, in a session of
// its own, so the pty is not its controlling terminal and closing the master sends no signal.
// The test process's own terminal and signal handlers are never touched. A child that has not
// ended when the object goes (a test that stopped early) is killed then.
struct PtyChild {
  PtyChild() = default;
  PtyChild(pid_t child_pid, int master_fd, int ready_fd)
      : pid(child_pid), master(master_fd), ready(ready_fd) {}
  PtyChild(PtyChild&& other) noexcept;
  PtyChild& operator=(PtyChild&&) = delete;
  ~PtyChild();

  pid_t pid = -1;   // -1 once it has been waited for
  int master = -1;  // what the test writes here, the child reads as typed
  int ready = -1;   // the child reports here: a byte when it is where the test wants it, or lines
};

// Starts body in the child with TERM set to terminal_type; body gets the write end of the
// report pipe and returns the child's exit code.
PtyChild start_on_pty(const std::function<int(int report_fd)>& body,
                      const char* terminal_type = "xterm");

// Waits for the child's byte on the report pipe, reading (and dropping) what it writes to its
// terminal meanwhile; false when it ends or the deadline passes first.
bool wait_until_ready(const PtyChild& child);

// The same for a whole line, given without its newline; nothing when the child ends first. At
// the deadline the child is killed and the test ends (WaitTimedOut).
std::optional<std::string> next_line(const PtyChild& child);

// The child's exit code. What the child writes to its terminal meanwhile is appended to shown,
// when given. At the deadline the child is killed and the test ends (WaitTimedOut).
int wait_for_exit(PtyChild& child, std::string* shown = nullptr);

}  // namespace zeblo::test
