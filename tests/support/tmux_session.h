#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace zeblo::test {

// text as one word for the shell.
std::string shell_word(const std::string& text);

// A shell command that runs the built zeblo with no parameter (or only the option given) in
// dir, after environment (say "TERM=vt100"), then prints "EXIT:<code> SANE:<yes|no>": its exit code
// and whether the terminal's settings came back as they were. The shell outlives the signals typed
// at the terminal (Ctrl-C, Ctrl-\), which reach it too, and the program gets them as it would
// alone.
std::string setup_command(const std::string& dir, const std::string& environment = "",
                          const std::string& option = "");

// A private tmux server with one pane of a fixed size, for driving the real program the way a
// person at a terminal would. Every session gets a socket of its own, so neither parallel tests
// nor a loop that starts a session right after killing the last one ever share a server. The
// server is a child of the test process, not a daemon, so that it ends with it.
class TmuxSession {
 public:
  // Runs command in the pane (through sh) in a UTF-8 locale with a tmux-256color terminal.
  TmuxSession(const std::string& dir, const std::string& command, int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Key names as tmux knows them: "Enter", "Down", "Escape", "C-c".
  void send_keys(const std::string& keys);
  void resize(int columns, int rows);

  // The pane's text; with kColours, including the escape sequences of each cell's colour.
  enum Colours { kTextOnly, kColours };
  std::string capture(Colours colours = kTextOnly);

  // A tmux format of the pane, such as "#{pane_pid}" or "#{alternate_on}".
  std::string pane_value(const std::string& format);

  // The process the pane's shell is running now, or 0.
  int program_pid();

  // Waits up to twenty seconds for the text to show and returns the last capture. A wait that
  // times out ends the test (WaitTimedOut), showing the screen and what tmux reported.
  std::string wait_for(const std::string& text, Colours colours = kTextOnly);

  // Waits the same way until done() holds for the pane's text; what names the wait in the
  // report of one that timed out. Returns the last capture.
  std::string wait_until(const std::function<bool(const std::string& screen)>& done,
                         const std::string& what);

 private:
  void start_server(const std::string& config);
  std::string tmux(const std::string& args);
  std::string poll(const std::function<bool(const std::string& screen)>& done, Colours colours,
                   const std::string& what);
  pid_t server_ = -1;
  std::string socket_;
  std::string log_;  // tmux's standard error, for the report of a failed wait
};

}  // namespace zeblo::test
