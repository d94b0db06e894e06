#include "support/tmux_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace zeblo::test {

std::string QUOTED(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

TmuxSession::TmuxSession(const std::string& dir, const std::string& command, int columns, int rows)
    : socket_(dir + "/tmux.sock") {
  std::string config = dir + "/tmux.conf";
  std::ofstream(config) << "set -g default-terminal tmux-256color\n"
                           "set -g status off\n";
  TMUX("-f " + QUOTED(config) + " new-session -d -x " + std::to_string(columns) + " -y " +
       std::to_string(rows) + " -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 " + QUOTED(command));
}

TmuxSession::~TmuxSession() {
  TMUX("kill-server");
}

std::string TmuxSession::TMUX(const std::string& args) {
  // A tmux of the person running the tests must not be the one we talk to.
  std::string line = "env -u TMUX tmux -S " + QUOTED(socket_) + " " + args + " 2>/dev/null";
  std::FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run tmux");
  std::string out;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
  ::pclose(pipe);
  return out;
}

void TmuxSession::KEYS(const std::string& keys) {
  TMUX("send-keys " + keys);
}

void TmuxSession::RESIZE(int columns, int rows) {
  TMUX("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxSession::CAPTURE(bool colours) {
  return TMUX(std::string("capture-pane -p") + (colours ? " -e" : ""));
}

std::string TmuxSession::FORMAT(const std::string& format) {
  std::string value = TMUX("display-message -p " + QUOTED(format));
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

int TmuxSession::PROGRAM_PID() {
  std::string shell = FORMAT("#{pane_pid}");
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  int pid = 0;
  children >> pid;
  return pid;
}

std::string TmuxSession::WAIT_FOR(const std::string& text, bool colours) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string screen;
  do {
    screen = CAPTURE(colours);
    if (screen.find(text) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  } while (std::chrono::steady_clock::now() < deadline);
  return screen;
}

}  // namespace zeblo::test
