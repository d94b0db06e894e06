/*
 * Runs a function in a forked child that has a pty as its standard input and output, and lets the
 * test wait on it. start_on_pty opens the pty and a report pipe and hands the parent's ends to a
 * PtyChild. wait_until_ready and next_line poll both at once, since a child that had filled its
 * terminal would block before it could report. wait_for_exit comes last: it reaps the child and
 * empties the PtyChild, so that the destructor finds nothing left to kill or close.
 */
#include "support/pty_child.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/test_support.h"

namespace zeblo::test {

PtyChild::PtyChild(PtyChild&& other) noexcept
    : pid(other.pid), master(other.master), ready(other.ready) {
  // Emptied so that the other object's destructor neither kills the child nor closes the
  // descriptors that are now this one's.
  other.pid = -1;
  other.master = -1;
  other.ready = -1;
}

PtyChild::~PtyChild() {
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  for (int fd : {master, ready}) {
    if (fd >= 0) ::close(fd);
  }
}

PtyChild start_on_pty(const std::function<int(int report_fd)>& body, const char* terminal_type) {
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
  int ready[2];
  if (::pipe(ready) != 0) return {};
  // Text that stdio still holds would be copied into the child, and come out twice if body flushed
  // it.
  std::fflush(nullptr);
  pid_t pid = fork_child();
  if (pid == 0) {
    ::setsid();
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    for (int fd : {master, slave, ready[0]}) ::close(fd);
    ::setenv("TERM", terminal_type, 1);
    ::_exit(body(ready[1]));
  }
  ::close(slave);
  ::close(ready[1]);
  return {pid, master, ready[0]};
}

bool wait_until_ready(const PtyChild& child) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd fds[2] = {{child.ready, POLLIN, 0}, {child.master, POLLIN, 0}};
    if (::poll(fds, 2, 100) <= 0) continue;
    if (fds[1].revents & POLLIN) (void)!::read(child.master, buffer, sizeof buffer);
    // A child that ended without reporting shows as a hang-up: read then gives 0, and the answer
    // is false.
    if (fds[0].revents & (POLLIN | POLLHUP)) return ::read(child.ready, buffer, 1) == 1;
  }
  return false;
}

std::optional<std::string> next_line(const PtyChild& child) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string line;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd fds[2] = {{child.ready, POLLIN, 0}, {child.master, POLLIN, 0}};
    if (::poll(fds, 2, 100) <= 0) continue;
    if (fds[1].revents & POLLIN) (void)!::read(child.master, buffer, sizeof buffer);
    if ((fds[0].revents & (POLLIN | POLLHUP)) == 0) continue;
    char c = 0;
    // Read byte by byte, so that whatever follows the newline stays in the pipe for the next call.
    if (::read(child.ready, &c, 1) != 1) return std::nullopt;
    if (c == '\n') return line;
    line += c;
  }
  // The child is stuck; it is killed when the test lets it go.
  give_up_waiting("timed out waiting for a line from the child; it had sent \"" + line + "\"");
}

namespace {

// Reads what the child wrote to its terminal, if anything comes within timeout_ms, into shown
// when given; false when nothing came.
bool read_shown(int master, int timeout_ms, std::string* shown) {
  char buffer[4096];
  pollfd fd{master, POLLIN, 0};
  if (::poll(&fd, 1, timeout_ms) <= 0 || (fd.revents & POLLIN) == 0) return false;
  ssize_t got = ::read(master, buffer, sizeof buffer);
  if (got <= 0) return false;
  if (shown != nullptr) shown->append(buffer, static_cast<std::size_t>(got));
  return true;
}

}  // namespace

int wait_for_exit(PtyChild& child, std::string* shown) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (::waitpid(child.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      give_up_waiting("timed out waiting for the child to end");
    }
    // The wait inside read_shown, up to 20 ms, also paces this loop; without a master the sleep
    // does.
    if (child.master >= 0) {
      read_shown(child.master, 20, shown);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // What the child wrote last is still in the pty.
  while (child.master >= 0 && read_shown(child.master, 0, shown)) {
  }
  // The pid is free for reuse once reaped; left here, the destructor would send SIGKILL to whoever
  // has it next.
  child.pid = -1;
  for (int* fd : {&child.master, &child.ready}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  return exit_code_of(status);
}

}  // namespace zeblo::test
