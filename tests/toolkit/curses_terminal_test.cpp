// The ncurses backend on a pseudo-terminal of its own, in a child process, so that the test
// process's own terminal and signal handlers are never touched.
#include "toolkit/curses_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

#include "support/test_support.h"

namespace zeblo {
namespace {

// A child whose standard input and output are the slave side of a new pty, in a session of
// its own, so the pty is not its controlling terminal and closing the master sends no signal.
struct PtyChild {
  pid_t pid = -1;
  int master = -1;
  int ready = -1;  // the child writes one byte here when it is where the test wants it
};

PtyChild start_on_pty(const std::function<int(int ready_fd)>& body) {
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
  int ready[2];
  if (::pipe(ready) != 0) return {};
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    for (int fd : {master, slave, ready[0]}) ::close(fd);
    ::setenv("TERM", "xterm", 1);
    ::_exit(body(ready[1]));
  }
  ::close(slave);
  ::close(ready[1]);
  return {pid, master, ready[0]};
}

// Waits for the child's byte on the ready pipe, reading (and dropping) what it writes to its
// terminal meanwhile; false when it ends or the deadline passes first.
bool wait_until_ready(const PtyChild& child) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd fds[2] = {{child.ready, POLLIN, 0}, {child.master, POLLIN, 0}};
    if (::poll(fds, 2, 100) <= 0) continue;
    if (fds[1].revents & POLLIN) (void)!::read(child.master, buffer, sizeof buffer);
    if (fds[0].revents & (POLLIN | POLLHUP)) return ::read(child.ready, buffer, 1) == 1;
  }
  return false;
}

// The child's exit code, or -1 if it has not ended by the deadline (it is killed then).
int wait_for_exit(PtyChild& child) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (::waitpid(child.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(child.pid, SIGKILL);
      ::waitpid(child.pid, &status, 0);
      return -1;
    }
    if (child.master >= 0) {
      char buffer[4096];
      pollfd fd{child.master, POLLIN, 0};
      if (::poll(&fd, 1, 20) > 0 && (fd.revents & POLLIN)) {
        (void)!::read(child.master, buffer, sizeof buffer);
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  for (int fd : {child.master, child.ready}) {
    if (fd >= 0) ::close(fd);
  }
  return test::exit_code_of(status);
}

void note(int /*signal*/) {}

TEST(CursesTerminal, SignalHandlersComeBackWhenTheScreenCloses) {
  // What each signal did before the screen opened; the same must hold once it has closed, or a
  // Ctrl-C during the conversion that follows would be lost.
  struct Case {
    const char* what;
    void (*handler)(int);
  };
  const Case cases[] = {{"default", SIG_DFL}, {"ignored", SIG_IGN}, {"a handler", note}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyChild child = start_on_pty([&](int /*ready*/) {
      const int signals[] = {SIGINT, SIGTERM, SIGHUP};
      for (int s : signals) std::signal(s, c.handler);
      CursesTerminal terminal;
      if (terminal.start() != TerminalStart::kStarted) return 10;
      terminal.stop();
      for (int s : signals) {
        struct sigaction now {};
        sigaction(s, nullptr, &now);
        if (now.sa_handler != c.handler) return 20 + s;
      }
      return 0;
    });
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(wait_for_exit(child), 0);
  }
}

TEST(CursesTerminal, ATerminalThatGoesAwayEndsTheWait) {
  PtyChild child = start_on_pty([](int ready) {
    CursesTerminal terminal;
    if (terminal.start() != TerminalStart::kStarted) return 10;
    (void)!::write(ready, "r", 1);
    Event e = terminal.next_event();
    terminal.stop();
    return e == aborted(AbortCause::kHangUp) ? 0 : 30;
  });
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(wait_until_ready(child));
  ::close(child.master);
  child.master = -1;
  EXPECT_EQ(wait_for_exit(child), 0);
}

}  // namespace
}  // namespace zeblo
