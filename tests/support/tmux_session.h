#pragma once

#include <string>

namespace zeblo::test {

// text as one word for the shell.
std::string QUOTED(const std::string& text);

// A private tmux server with one pane of a fixed size, for driving the real program the way a
// person at a terminal would. Its socket lives in the given directory, so parallel tests never
// share a server.
class TmuxSession {
 public:
  // Runs command in the pane (through sh) in a UTF-8 locale with a tmux-256color terminal.
  TmuxSession(const std::string& dir, const std::string& command, int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Key names as tmux knows them: "Enter", "Down", "Escape", "C-c".
  void KEYS(const std::string& keys);
  void RESIZE(int columns, int rows);

  // The pane's text; with colours, including the escape sequences of each cell's colour.
  std::string CAPTURE(bool colours = false);

  // A tmux format of the pane, such as "#{pane_pid}" or "#{alternate_on}".
  std::string FORMAT(const std::string& format);

  // The process the pane's shell is running now, or 0.
  int PROGRAM_PID();

  // Waits up to ten seconds for the text to show; returns the last capture either way.
  std::string WAIT_FOR(const std::string& text, bool colours = false);

 private:
  std::string TMUX(const std::string& args);
  std::string socket_;
};

}  // namespace zeblo::test
