#pragma once

#include <sys/types.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zeblo::test {

// The built zeblo's set-up screen on a pty of the test's own, as a terminal emulator runs it:
// the pty is its controlling terminal, TERM is what that emulator sets, and the program is a job
// of a small stand-in for the shell, so that Ctrl-Z stops it as it would stop under bash. The
// test writes the emulator's bytes as they are and reads every byte the program writes; nothing
// in between (tmux, say) re-encodes either. environment holds NAME=value pairs on top of the
// test's own, where STY is left out.
class EmulatorPty {
 public:
  EmulatorPty(const std::string& dir, const std::string& terminal_type, int columns = 80,
              int rows = 25, const std::vector<std::string>& environment = {});
  ~EmulatorPty();
  EmulatorPty(const EmulatorPty&) = delete;
  EmulatorPty& operator=(const EmulatorPty&) = delete;

  void send(std::string_view bytes) const;

  // Waits up to twenty seconds for the program to write text after what earlier waits took; came()
  // is then what it wrote meanwhile. Use as ASSERT_TRUE(pty.wait_for(...)): a wait that times
  // out ends the test at once and shows what came.
  testing::AssertionResult wait_for(std::string_view text);

  // Waits the same way until the job has stopped.
  testing::AssertionResult wait_until_stopped();

  const std::string& came() const { return came_; }

  // Lets the stopped job go on, as fg does.
  void resume();

  // Sends the job a signal from outside, as kill(1) does: SIGSTOP, say.
  void signal_job(int signal) const;

  // The terminal's settings, and setting them as the shell does for itself while a job is
  // stopped.
  termios modes() const;
  void set_modes(const termios& modes) const;

  // Waits the same way for the job to end, with this exit code.
  testing::AssertionResult wait_for_exit(int exit_code);

 private:
  enum class JobState { kRunning, kStopped, kEnded };
  bool pump(int milliseconds);  // reads what came; false once nothing more can come
  void take_unread();

  pid_t shell_ = -1;  // the stand-in shell, the pty's session leader
  pid_t job_ = -1;
  int master_ = -1;
  bool output_done_ = false;
  int reports_ = -1;  // the shell's lines about the job
  std::string output_;
  std::string came_;
  std::size_t read_to_ = 0;  // how much of output_ the waits have returned
  std::string report_line_;
  JobState state_ = JobState::kRunning;
  int exit_code_ = -1;
};

}  // namespace zeblo::test
