// The built program's set-up screen in a real xterm on a virtual X display, driven by xdotool as
// a person with a mouse would drive it: a click, a move, Ctrl-Z and fg, a drag, a double-click.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "support/test_support.h"
#include "support/tmux_session.h"

namespace zeblo {
namespace {

using test::shell_word;

// The full path of a command, or nothing.
std::optional<std::string> command_path(const std::string& name) {
  std::FILE* pipe = ::popen(("command -v " + shell_word(name) + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  char line[4096] = {};
  bool found = std::fgets(line, sizeof line, pipe) != nullptr;
  ::pclose(pipe);
  std::string path = line;
  while (!path.empty() && path.back() == '\n') path.pop_back();
  if (!found || path.empty()) return std::nullopt;
  return path;
}

// What a shell command printed.
std::string output_of(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
  ::pclose(pipe);
  return out;
}

void stop(test::Child& child) {
  if (child.pid <= 0) return;
  ::kill(child.pid, SIGTERM);
  ::waitpid(child.pid, nullptr, 0);
  for (int fd : {child.out_fd, child.err_fd}) {
    if (fd >= 0) ::close(fd);
  }
  child.pid = -1;
}

// Waits up to twenty seconds for done() to hold of the file's text.
testing::AssertionResult wait_for_file(const std::string& path,
                                       const std::function<bool(const std::string&)>& done,
                                       const std::string& what) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string text;
  while (std::chrono::steady_clock::now() < deadline) {
    text = test::path_exists(path) ? test::read_bytes(path) : "";
    if (done(text)) return testing::AssertionSuccess();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return testing::AssertionFailure() << "timed out waiting for " << what << " in " << path << ": "
                                     << testing::PrintToString(text);
}

// Whether a file's text holds text, for wait_for_file.
std::function<bool(const std::string&)> holds(const std::string& text) {
  return [text](const std::string& file) { return file.find(text) != std::string::npos; };
}

// An X display of its own with one xterm on it, 80 x 25 cells at the screen's top left corner.
class RealXterm : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xterm", "xdotool", "bash"}) {
      std::optional<std::string> path = command_path(tool);
      if (!path) GTEST_SKIP() << tool << " is not installed (Debian: xvfb, xterm, xdotool)";
      paths.push_back(*path);
    }
    test::write_bytes(dir / "CBBS0589.NAM", test::two_boards_listing());
    x_server = test::spawn(paths[0],
                           {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    std::string number = test::read_until(x_server.out_fd, "\n", std::chrono::seconds(20));
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display = ":" + number.substr(0, number.find('\n'));
  }

  void TearDown() override {
    stop(xterm);
    stop(x_server);
  }

  // Starts xterm running script in bash, with its output logged to log(), and finds its window.
  // An X server that has only just started can still turn away a client now and then: xterm is
  // started again then.
  testing::AssertionResult start_xterm(const std::string& script) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::filesystem::remove(log());
      xterm = test::spawn(
          paths[1],
          {"-b", "0", "-geometry", "80x25+0+0", "-l", "-lf", log(), "-e", paths[3], "-c", script},
          {.cwd = dir.path(), .environment = {"DISPLAY=" + display, "LC_ALL=C.UTF-8"}});
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (std::chrono::steady_clock::now() < deadline) {
        window = xdotool("search --class xterm");
        window = window.substr(0, window.find('\n'));
        if (!window.empty()) return testing::AssertionSuccess();
        if (::waitpid(xterm.pid, nullptr, WNOHANG) == xterm.pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (::kill(xterm.pid, 0) == 0) break;  // running, but no window in time
      ::close(xterm.out_fd);
      ::close(xterm.err_fd);
      xterm = {};
    }
    return testing::AssertionFailure() << "no xterm window";
  }

  std::string xdotool(const std::string& args) {
    return output_of("DISPLAY=" + display + " " + shell_word(paths[2]) + " " + args +
                     " 2>/dev/null");
  }

  // The cell's middle in the screen's pixels, from the window's size.
  std::string cell(int column, int row) {
    std::string geometry = xdotool("getwindowgeometry --shell " + window);
    int width = std::atoi(geometry.substr(geometry.find("WIDTH=") + 6).c_str());
    int height = std::atoi(geometry.substr(geometry.find("HEIGHT=") + 7).c_str());
    int cell_width = width / 80;
    int cell_height = height / 25;
    return std::to_string((column - 1) * cell_width + cell_width / 2) + " " +
           std::to_string((row - 1) * cell_height + cell_height / 2);
  }

  std::string log() const { return dir / "xterm.log"; }

  test::TempDir dir;
  std::vector<std::string> paths;
  test::Child x_server;
  test::Child xterm;
  std::string display;
  std::string window;
};

TEST_F(RealXterm, AClickAMoveCtrlZAndFg) {
  const std::string markers = dir / "markers";
  // A shell with job control, as in a terminal: Ctrl-Z stops the program, and a line typed at
  // the prompt brings it back with fg.
  ASSERT_TRUE(start_xterm("set -m; " ZEBLO_EMULATOR " " ZEBLO_BINARY
                          "; code=$?; if [ $code = 148 ]; then echo STOPPED >> " +
                          shell_word(markers) +
                          "; read -r line; fg; code=$?; fi; echo EXIT:$code >> " +
                          shell_word(markers) + "; exec sleep 600"));
  ASSERT_TRUE(wait_for_file(log(), holds("Esc leave"), "the file list"));
  xdotool("mousemove " + cell(20, 6) + " click 1");  // the file
  ASSERT_TRUE(wait_for_file(log(), holds("Tell me the highest bps rate"), "the rates"));
  xdotool("mousemove " + cell(45, 10));  // over 9600: a move only moves the highlight
  xdotool("key ctrl+z");
  ASSERT_TRUE(wait_for_file(markers, holds("STOPPED"), "the stop"));
  // xterm writes its log when it gets round to it.
  EXPECT_TRUE(wait_for_file(log(), holds("\x1b[?1003l"), "the mouse given back"));
  std::size_t stopped_at = test::read_bytes(log()).size();
  EXPECT_FALSE(test::path_exists(dir / "KORVANE0.FON"));
  xdotool("key Return");  // fg
  ASSERT_TRUE(wait_for_file(
      log(),
      [&](const std::string& log) {
        return log.find("ZEBLO 2.0", stopped_at) != std::string::npos;
      },
      "the screen drawn again"));
  // Motion reports are on again: a move picks out 2400, Enter takes it.
  xdotool("mousemove " + cell(45, 9));
  xdotool("mousemove " + cell(46, 9));
  xdotool("key Return");
  ASSERT_TRUE(wait_for_file(log(), holds("Pick where you are calling from"), "the locations"));
  xdotool("mousemove " + cell(50, 8) + " click 1");  // 708 Suburbs
  ASSERT_TRUE(wait_for_file(markers, holds("EXIT:"), "the end"));
  EXPECT_NE(test::read_bytes(markers).find("EXIT:0"), std::string::npos);
  std::string fon = test::read_bytes(dir / "KORVANE0.FON");
  EXPECT_EQ(test::slot_of(fon, 1).baud, 2400);
  EXPECT_EQ(test::slot_of(fon, 2).phone, "555-0202");
}

TEST_F(RealXterm, ADragOnlyMovesTheHighlightAndADoubleClickAnswersOneQuestion) {
  const std::string markers = dir / "markers";
  ASSERT_TRUE(start_xterm(ZEBLO_EMULATOR " " ZEBLO_BINARY "; echo EXIT:$? >> " +
                          shell_word(markers) + "; exec sleep 600"));
  ASSERT_TRUE(wait_for_file(log(), holds("Esc leave"), "the file list"));
  xdotool("mousemove " + cell(20, 6) + " click 1");  // the file
  ASSERT_TRUE(wait_for_file(log(), holds("Tell me the highest bps rate"), "the rates"));
  test::pause_past_double_click();
  // Pressed on 300, let go on 1200: that only moves the highlight.
  xdotool("mousemove " + cell(45, 7) + " mousedown 1 mousemove " + cell(45, 8) + " mouseup 1");
  // A double-click on 2400: the second click falls on Outer Suburbs, in the location list that
  // opened in the same place, and leaves it open.
  xdotool("mousemove " + cell(45, 9) + " click --repeat 2 --delay 60 1");
  ASSERT_TRUE(wait_for_file(log(), holds("Pick where you are calling from"), "the locations"));
  xdotool("key Return");  // Chicago, the highlighted one
  ASSERT_TRUE(wait_for_file(markers, holds("EXIT:"), "the end"));
  EXPECT_NE(test::read_bytes(markers).find("EXIT:0"), std::string::npos);
  std::string fon = test::read_bytes(dir / "KORVANE0.FON");
  EXPECT_EQ(test::slot_of(fon, 1).baud, 2400);
  EXPECT_EQ(test::slot_of(fon, 1).phone, "555-0101");
}

}  // namespace
}  // namespace zeblo
