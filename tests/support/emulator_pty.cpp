#include "support/emulator_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "support/test_support.h"

namespace zeblo::test {

namespace {

// Each wait counts its own 20 seconds from its start.
constexpr auto kDeadline = std::chrono::seconds(20);

// The stand-in shell: makes the job the terminal's foreground process group, as a shell does
// for a job it starts, and reports what becomes of it until it ends.
[[noreturn]] void run_shell(int tty, int report, const std::string& dir, const std::string& type,
                            const std::vector<std::string>& environment) {
  ::setsid();
  ::ioctl(tty, TIOCSCTTY, 0);
  // Holds the job back until it is in the foreground. A job that read the terminal earlier could
  // be stopped as a background process.
  int go[2];
  if (::pipe(go) != 0) ::_exit(1);
  // Job and shell both call setpgid(), so the group exists before tcsetpgrp() names it, whichever
  // of them runs first.
  pid_t job = fork_child();
  if (job == 0) {
    ::setpgid(0, 0);
    char byte = 0;
    (void)!::read(go[0], &byte, 1);  // until the job is in the foreground
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(tty, fd);
    // The job must not keep the report pipe open: the test sees its end only when no writer is
    // left.
    for (int fd : {tty, report, go[0], go[1]}) ::close(fd);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", type.c_str(), 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::unsetenv("STY");  // a GNU screen that the tests run in is not the emulator's
    // putenv() keeps the pointer instead of copying, which holds here because the strings live
    // until exec. Coming last, these pairs can override TERM and LC_ALL.
    for (const std::string& pair : environment) ::putenv(const_cast<char*>(pair.c_str()));
    if (runs_emulated()) {
      ::execl(ZEBLO_EMULATOR, ZEBLO_EMULATOR, ZEBLO_BINARY, static_cast<char*>(nullptr));
    }
    ::execl(ZEBLO_BINARY, ZEBLO_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(job, job);
  // A background process that calls tcsetpgrp() gets SIGTTOU, which would stop the shell. It is
  // ignored only after the fork, since the job would inherit an ignored signal through exec.
  std::signal(SIGTTOU, SIG_IGN);
  ::tcsetpgrp(tty, job);
  (void)!::write(go[1], "g", 1);
  ::dprintf(report, "pid %d\n", static_cast<int>(job));
  // waitpid() also returns when the job stops or continues, so the loop goes on until the job has
  // ended.
  for (;;) {
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED | WCONTINUED) < 0) {
      if (errno == EINTR) continue;
      ::_exit(1);
    }
    if (WIFSTOPPED(status)) {
      ::dprintf(report, "stopped\n");
    } else if (WIFCONTINUED(status)) {
      ::dprintf(report, "continued\n");
    } else {
      ::dprintf(report, "exit %d\n", exit_code_of(status));
      ::_exit(0);
    }
  }
}

}  // namespace

EmulatorPty::EmulatorPty(const std::string& dir, const std::string& terminal_type, int columns,
                         int rows, const std::vector<std::string>& environment) {
  int tty = -1;
  // winsize takes the rows first, the reverse of the constructor's parameters.
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  int report[2];
  if (::openpty(&master_, &tty, nullptr, nullptr, &size) != 0 || ::pipe(report) != 0) {
    ADD_FAILURE() << "no pty";
    return;
  }
  // Text still buffered at the fork would be in both processes and could be written twice.
  std::fflush(nullptr);
  shell_ = fork_child();
  if (shell_ == 0) {
    ::close(master_);
    ::close(report[0]);
    run_shell(tty, report[1], dir, terminal_type, environment);
  }
  ::close(tty);
  ::close(report[1]);
  reports_ = report[0];
  auto deadline = std::chrono::steady_clock::now() + kDeadline;
  // pump() sets job_ when the shell's "pid" line is complete.
  while (job_ < 0 && std::chrono::steady_clock::now() < deadline && pump(50)) {
  }
  if (job_ < 0) ADD_FAILURE() << "the job did not start";
}

EmulatorPty::~EmulatorPty() {
  // The negative number addresses the whole process group, so children of the job that stay in it
  // die too.
  if (job_ > 0 && state_ != JobState::kEnded) {
    ::kill(-job_, SIGKILL);
    ::kill(-job_, SIGCONT);
  }
  // A shell whose job never reported would wait for it for good; the job dies with the shell.
  if (job_ < 0 && shell_ > 0) ::kill(shell_, SIGKILL);
  // The pipe is closed only after this wait, so the shell can still write its last report.
  if (shell_ > 0) ::waitpid(shell_, nullptr, 0);
  for (int fd : {master_, reports_}) {
    if (fd >= 0) ::close(fd);
  }
}

// write() may take only part of the bytes; the rest goes round again.
void EmulatorPty::send(std::string_view bytes) const {
  while (!bytes.empty()) {
    ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written <= 0) {
      ADD_FAILURE() << "cannot write to the pty";
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Waits for output or a report and reads at most once from each. False means that both have ended;
// a timeout gives true, so callers must watch their own deadline.
bool EmulatorPty::pump(int milliseconds) {
  // A descriptor at its end is left out of the poll (as -1), so that it does not wake it.
  pollfd fds[2] = {{output_done_ ? -1 : master_, POLLIN, 0}, {reports_, POLLIN, 0}};
  if (output_done_ && reports_ < 0) return false;
  if (::poll(fds, 2, milliseconds) <= 0) return true;
  if (fds[0].revents != 0) {
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
    output_done_ = n <= 0;  // EIO once the pty's other side has closed
  }
  if (fds[1].revents != 0) {
    // One byte is taken per call and report_line_ keeps the unfinished line between calls, so
    // "stopped" and its newline need eight.
    char c = 0;
    // The shell writes each report as one line.
    if (::read(reports_, &c, 1) != 1) {
      ::close(reports_);
      reports_ = -1;
    } else if (c != '\n') {
      report_line_ += c;
    } else {
      if (report_line_.starts_with("pid ")) job_ = std::atoi(report_line_.c_str() + 4);
      if (report_line_ == "stopped") state_ = JobState::kStopped;
      if (report_line_ == "continued") state_ = JobState::kRunning;
      if (report_line_.starts_with("exit ")) {
        state_ = JobState::kEnded;
        exit_code_ = std::atoi(report_line_.c_str() + 5);
      }
      report_line_.clear();
    }
  }
  return true;
}

// output_ keeps everything ever written; read_to_ marks how much of it earlier waits have used up.
void EmulatorPty::take_unread() {
  came_ = output_.substr(read_to_);
  read_to_ = output_.size();
}

testing::AssertionResult EmulatorPty::wait_for(std::string_view text) {
  auto deadline = std::chrono::steady_clock::now() + kDeadline;
  for (;;) {
    // Searches all unread output, so a text split between two reads is found. If "abcOKdef" is
    // unread, waiting for "OK" puts "abcOK" in came_ and leaves "def" for the next wait.
    std::size_t found = output_.find(text, read_to_);
    if (found != std::string::npos) {
      came_ = output_.substr(read_to_, found + text.size() - read_to_);
      read_to_ = found + text.size();
      return testing::AssertionSuccess();
    }
    if (std::chrono::steady_clock::now() >= deadline || !pump(50)) break;
  }
  take_unread();
  return testing::AssertionFailure()
         << "timed out waiting for " << testing::PrintToString(std::string(text))
         << "\nwritten: " << testing::PrintToString(came_);
}

// Uses up all unread output, whether the job stopped or not.
testing::AssertionResult EmulatorPty::wait_until_stopped() {
  auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (state_ != JobState::kStopped && std::chrono::steady_clock::now() < deadline) {
    if (!pump(50)) break;
  }
  pump(50);  // what it wrote just before it stopped
  take_unread();
  if (state_ == JobState::kStopped) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "the job did not stop; it wrote " << testing::PrintToString(came_);
}

void EmulatorPty::resume() {
  ::kill(-job_, SIGCONT);
  // The shell's report may come later than the job's first output; the job runs from here on.
  state_ = JobState::kRunning;
}

// The shell is in a group of its own and does not get the signal.
void EmulatorPty::signal_job(int signal) const {
  ::kill(-job_, signal);
}

termios EmulatorPty::modes() const {
  termios modes{};
  if (::tcgetattr(master_, &modes) != 0) ADD_FAILURE() << "cannot read the pty's settings";
  return modes;
}

void EmulatorPty::set_modes(const termios& modes) const {
  if (::tcsetattr(master_, TCSANOW, &modes) != 0) ADD_FAILURE() << "cannot set the pty's settings";
}

// Succeeds only if the job ended, and with this code. The output left unread is in came_ either
// way.
testing::AssertionResult EmulatorPty::wait_for_exit(int exit_code) {
  auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (state_ != JobState::kEnded && std::chrono::steady_clock::now() < deadline) pump(50);
  take_unread();
  if (state_ != JobState::kEnded) {
    return testing::AssertionFailure()
           << "the job did not end; it wrote " << testing::PrintToString(came_);
  }
  if (exit_code_ != exit_code) {
    return testing::AssertionFailure() << "the job ended with " << exit_code_;
  }
  return testing::AssertionSuccess();
}

}  // namespace zeblo::test
