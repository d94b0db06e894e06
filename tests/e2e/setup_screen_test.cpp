// The built program's set-up screen in a real terminal (tmux at 80 x 25).
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"
#include "support/tmux_session.h"

namespace zeblo {
namespace {

using test::setup_command;
using test::shell_word;
using test::TmuxSession;

constexpr const char* kFileHint =
    "↑↓ PgUp PgDn Home End move  Enter choose  Space details  Esc leave";

class SetupScreen : public ::testing::Test {
 protected:
  void SetUp() override { test::write_bytes(dir / "CBBS0589.NAM", test::two_boards_listing()); }
  test::TempDir dir;
};

TEST_F(SetupScreen, TheTitleIsDrawnInColour) {
  TmuxSession tmux(dir.path(), setup_command(dir.path()));
  std::string screen = tmux.wait_for("CBBS0589.NAM");
  EXPECT_NE(screen.find("ZEBLO 2.0"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Give me a file from the list to convert"), std::string::npos);
  // The title is red: the cell's colour reaches the terminal.
  std::string coloured = tmux.capture(TmuxSession::kColours);
  std::size_t title = coloured.find("ZEBLO 2.0");
  ASSERT_NE(title, std::string::npos);
  EXPECT_NE(coloured.substr(title > 24 ? title - 24 : 0, 24).find("31"), std::string::npos)
      << coloured.substr(title > 24 ? title - 24 : 0, 40);
  tmux.send_keys("Escape");
  EXPECT_NE(tmux.wait_for("EXIT:").find("EXIT:0 SANE:yes"), std::string::npos);
}

TEST_F(SetupScreen, PicksBecomeTheDirectorysEntries) {
  struct Case {
    std::string rate_keys, location_keys;
    std::string rate_answer, location_answer;
    test::Slot first, second;  // name, number dialled and rate of the two boards
  };
  const Case cases[] = {
      {"Down Down Enter",
       "Enter",
       "2400bps",
       "Chicago",
       {"Lakefront Exchange", "555-0101", 2400, 8, 0, 1},
       {"Prairie Node", "708-555-0202", 300, 7, 1, 1}},
      {"End Enter",
       "Down Enter",
       "38400bps",
       "708 Suburbs",
       {"Lakefront Exchange", "312-555-0101", 38400, 8, 0, 1},
       {"Prairie Node", "555-0202", 38400, 7, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate_answer + " from " + c.location_answer);
    test::TempDir work;
    std::filesystem::copy_file(dir / "CBBS0589.NAM", work / "CBBS0589.NAM");
    TmuxSession tmux(work.path(), setup_command(work.path()));
    // Row 25 is drawn last: while a list is open it shows the list's keys.
    std::string screen = tmux.wait_for(kFileHint);
    EXPECT_NE(screen.find("CBBS0589.NAM"), std::string::npos) << screen;
    tmux.send_keys("Enter");
    screen = tmux.wait_for("↑↓ move  Enter choose");
    EXPECT_NE(screen.find("Tell me the highest bps rate"), std::string::npos) << screen;
    tmux.send_keys(c.rate_keys);
    tmux.wait_for("Pick where you are calling from");
    tmux.send_keys(c.location_keys);
    screen = tmux.wait_for("EXIT:");
    EXPECT_NE(screen.find("I will convert         : " + work.path() +
                          "/CBBS0589.NAM\n"
                          "Your modem can handle  : " +
                          c.rate_answer +
                          "\n"
                          "You are calling from   : " +
                          c.location_answer),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("EXIT:0 SANE:yes"), std::string::npos) << screen;
    std::string fon = test::read_bytes(work / "KORVANE0.FON");
    EXPECT_EQ(test::slot_of(fon, 1), c.first);
    EXPECT_EQ(test::slot_of(fon, 2), c.second);
  }
}

TEST_F(SetupScreen, KeepCarriesLastMonthOverWithThePicks) {
  ASSERT_EQ(test::run_zeblo({"--keep", "CBBS0589.NAM", "2400"}, {.cwd = dir.path()}).exit_code, 0);
  // The caller's program gave the first board a password.
  std::string fon = test::read_bytes(dir / "KORVANE0.FON");
  fon.replace(87, 7, std::string("\x06") + "secret");
  test::write_bytes(dir / "KORVANE0.FON", fon);

  // From Chicago this time: the board's number loses its area code and is still the same.
  TmuxSession tmux(dir.path(), setup_command(dir.path(), "", "--keep"));
  tmux.wait_for(kFileHint);
  tmux.send_keys("Enter");
  tmux.wait_for("↑↓ move  Enter choose");
  tmux.send_keys("Down Down Enter");
  tmux.wait_for("Pick where you are calling from");
  tmux.send_keys("Enter");
  std::string screen = tmux.wait_for("EXIT:");
  EXPECT_NE(screen.find("Boards: 0 new, 0 gone, 0 changed, 2 carried over.\nEXIT:0 SANE:yes"),
            std::string::npos)
      << screen;
  fon = test::read_bytes(dir / "KORVANE0.FON");
  EXPECT_EQ(test::slot_of(fon, 1).phone, "555-0101");
  EXPECT_EQ(fon.substr(87, 7), "\x06secret");
}

TEST_F(SetupScreen, KeysAndSignalsThatEndTheRunGiveTheTerminalBack) {
  struct Case {
    const char* keys;  // typed at the terminal; or nothing, and the signal is sent
    int signal;
    int exit_code;
  };
  const Case cases[] = {
      {"C-c", 0, 130},         {"'C-\\'", 0, 131},      {nullptr, SIGTERM, 143},
      {nullptr, SIGHUP, 129},  {nullptr, SIGQUIT, 131}, {nullptr, SIGUSR1, 138},
      {nullptr, SIGALRM, 142}, {nullptr, SIGPIPE, 141},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys != nullptr ? c.keys : strsignal(c.signal));
    TmuxSession tmux(dir.path(), setup_command(dir.path()));
    tmux.wait_for("CBBS0589.NAM");
    tmux.send_keys("Enter");
    tmux.wait_for("Tell me the highest bps rate");
    if (c.keys != nullptr) {
      tmux.send_keys(c.keys);
    } else {
      int pid = tmux.program_pid();
      ASSERT_GT(pid, 0);
      ::kill(pid, c.signal);
    }
    std::string screen = tmux.wait_for("EXIT:");
    EXPECT_NE(screen.find("EXIT:" + std::to_string(c.exit_code) + " SANE:yes"), std::string::npos)
        << screen;
    // The normal page is back, with the cursor and without mouse reports.
    EXPECT_EQ(tmux.pane_value("#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_all_flag}"),
              "0 1 0 0");
    EXPECT_FALSE(test::path_exists(dir / "KORVANE0.FON"));
  }
}

// What an xterm sends for the mouse at a cell: button 0 left, 2 right, 3 a release, 35 motion,
// 64 and 65 the wheel up and down.
std::string mouse_report(int button, int column, int row) {
  std::string report = "\x1b[M";
  for (int value : {button, column, row}) report += static_cast<char>(32 + value);
  return report;
}

std::string click(int button, int column, int row) {
  return "-l " + shell_word(mouse_report(button, column, row) + mouse_report(3, column, row));
}

TEST_F(SetupScreen, TheMouseMovesAndPicks) {
  TmuxSession tmux(dir.path(), setup_command(dir.path()));
  tmux.wait_for("CBBS0589.NAM");
  tmux.send_keys(click(0, 20, 10));  // on an empty row of the file list: nothing
  tmux.send_keys(click(0, 20, 6));   // on the file
  tmux.wait_for("Tell me the highest bps rate");
  test::pause_past_double_click();
  // Clicks beside the list change nothing; the wheel moves one entry and does not wrap.
  tmux.send_keys(click(0, 20, 8));
  tmux.send_keys(click(0, 42, 9));                               // on the frame
  tmux.send_keys("-l " + shell_word(mouse_report(35, 45, 10)));  // over 9600
  tmux.send_keys("-l " + shell_word(mouse_report(65, 45, 10) + mouse_report(64, 45, 10) +
                                    mouse_report(64, 45, 10)));  // down, up, up: 2400
  // Its row turns black on cyan.
  std::string screen = tmux.wait_for("\x1b[30m\x1b[46m 2400", TmuxSession::kColours);
  EXPECT_NE(screen.find("\x1b[30m\x1b[46m 2400"), std::string::npos) << screen;
  tmux.send_keys(click(2, 1, 1));  // the right button takes the highlighted entry, as Esc
  tmux.wait_for("Pick where you are calling from");
  test::pause_past_double_click();
  tmux.send_keys("-l " + shell_word(mouse_report(35, 50, 9)));
  tmux.send_keys(click(0, 50, 9));
  screen = tmux.wait_for("EXIT:");
  EXPECT_NE(screen.find("Your modem can handle  : 2400bps\nYou are calling from   : Outer Suburbs"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("EXIT:0 SANE:yes"), std::string::npos) << screen;
}

TEST_F(SetupScreen, CtrlLRepaintsWhatAnotherProgramSpoiled) {
  TmuxSession tmux(dir.path(), setup_command(dir.path()));
  // The hint on row 25 is drawn last.
  const std::string before = tmux.wait_until(
      [](const std::string& screen) {
        return screen.find("CBBS0589.NAM") != std::string::npos &&
               screen.find(kFileHint) != std::string::npos;
      },
      "the file list");
  {
    // Written to the terminal behind the program's back, as by a message from elsewhere.
    int tty = ::open(tmux.pane_value("#{pane_tty}").c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(tty, 0);
    const char garbage[] = "\x1b[H\x1b[2Jgarbage";
    EXPECT_EQ(::write(tty, garbage, sizeof garbage - 1), static_cast<ssize_t>(sizeof garbage - 1));
    ::close(tty);
  }
  tmux.wait_until([](const std::string& screen) { return screen.starts_with("garbage"); },
                  "the garbage");
  tmux.send_keys("C-l");
  tmux.wait_until([&](const std::string& screen) { return screen == before; },
                  "the screen as it was");
  tmux.send_keys("Escape");
  EXPECT_NE(tmux.wait_for("EXIT:").find("EXIT:0 SANE:yes"), std::string::npos);
}

TEST_F(SetupScreen, AListingThatCannotBeOpenedIsRefusedInThePicker) {
  // An 80 x 24 terminal has no row 25: the hint and the reason show on its last row.
  for (int rows : {25, 24}) {
    SCOPED_TRACE(rows);
    test::TempDir work;
    test::write_bytes(work / "CBBS0589.NAM", test::read_bytes(dir / "CBBS0589.NAM"));
    TmuxSession tmux(work.path(), setup_command(work.path()), 80, rows);
    tmux.wait_for(kFileHint);
    std::filesystem::remove(work / "CBBS0589.NAM");  // gone after it was listed; fails for root
    tmux.send_keys("Enter");
    std::string screen = tmux.wait_for("Cannot read CBBS0589.NAM: No such file or directory");
    EXPECT_EQ(screen.find("Tell me the highest bps rate"), std::string::npos) << screen;
    tmux.send_keys("Down");  // the next key clears the message
    screen = tmux.wait_for(kFileHint);
    EXPECT_EQ(screen.find("Cannot read"), std::string::npos) << screen;
    tmux.send_keys("Escape");
    EXPECT_NE(tmux.wait_for("EXIT:").find("EXIT:0 SANE:yes"), std::string::npos);
  }
}

// Ends every GNU screen session whose socket is in dir, and what runs in it, however the test
// ends: once tmux has gone, screen detaches and keeps the program and the shell's sleep alive.
class ScreenSessions {
 public:
  explicit ScreenSessions(std::string dir) : dir_(std::move(dir)) {}
  ScreenSessions(const ScreenSessions&) = delete;
  ScreenSessions& operator=(const ScreenSessions&) = delete;

  ~ScreenSessions() {
    // A socket is named after its session, which starts with the server's pid.
    std::vector<pid_t> servers;
    std::error_code error;
    for (const auto& socket : std::filesystem::directory_iterator(dir_, error)) {
      std::string name = socket.path().filename();
      servers.push_back(static_cast<pid_t>(std::atoi(name.c_str())));
      // Quitting closes each window's terminal, which hangs up on what runs there.
      std::string quit = "SCREENDIR=" + shell_word(dir_) + " screen -S " + shell_word(name) +
                         " -X quit >/dev/null 2>&1";
      (void)!std::system(quit.c_str());
    }
    for (pid_t server : servers) {
      if (server <= 0) continue;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (::kill(server, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (::kill(server, 0) == 0) ::kill(server, SIGKILL);  // its windows' terminals close too
    }
  }

 private:
  std::string dir_;
};

TEST_F(SetupScreen, OneEscLeavesTheFileListInGnuScreen) {
  // GNU screen holds back an Esc while the program inside asks for mouse reports.
  if (std::system("command -v screen >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "GNU screen is not installed (Debian package screen)";
  }
  // screen's "term" setting often names xterm-256color; STY still says it is screen.
  for (const char* type : {"screen", "screen-256color", "xterm-256color"}) {
    SCOPED_TRACE(type);
    test::TempDir sockets;
    std::filesystem::permissions(sockets.path(), std::filesystem::perms::owner_all);
    const ScreenSessions sessions(sockets.path());
    TmuxSession tmux(dir.path(),
                     "SCREENDIR=" + shell_word(sockets.path()) + " screen -q -c /dev/null sh -c " +
                         shell_word(setup_command(dir.path(), std::string("TERM=") + type)));
    tmux.wait_for(kFileHint);
    tmux.send_keys("Escape");
    EXPECT_NE(tmux.wait_for("EXIT:").find("EXIT:0 SANE:yes"), std::string::npos);
  }
}

TEST_F(SetupScreen, WideAndZeroWidthNamesKeepTheFrame) {
  struct Name {
    const char* file;
    const char* shown;
    int cells;
  };
  const Name names[] = {
      {"CBBS日本.NAM", "CBBS日本.NAM", 12},
      {"CBBSé.NAM", "CBBSe�.NAM", 10},
      {"CBBS​﻿.NAM", "CBBS��.NAM", 10},
  };
  test::TempDir here;
  for (const Name& name : names) test::write_bytes(here / name.file, "");
  TmuxSession tmux(here.path(), setup_command(here.path()));
  tmux.wait_for(kFileHint);
  tmux.send_keys("Space");  // the names alone: a blank, 51 cells for the name, a blank
  auto row_of = [](const Name& name) {
    return "      ║ " + std::string(name.shown) +
           std::string(static_cast<std::size_t>(51 - name.cells), ' ') + " ║";
  };
  std::string screen = tmux.wait_for(row_of(names[0]));
  // However they come from the directory, each name takes the cells counted for it, and the
  // frame's right side stays in column 61.
  for (const Name& name : names) {
    EXPECT_NE(screen.find(row_of(name)), std::string::npos) << row_of(name) << "\n" << screen;
  }
  tmux.send_keys("Escape");
  tmux.wait_for("EXIT:");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST_F(SetupScreen, AnEscapedExceptionGivesTheTerminalBack) {
  // The preloaded malloc cannot stand in front of the sanitizer's own.
  if (kSanitized) GTEST_SKIP() << "the sanitizers replace malloc themselves";
  const std::string trigger = dir / "out-of-memory";
  TmuxSession tmux(dir.path(),
                   setup_command(dir.path(), "ZEBLO_TEST_FAIL_MALLOC=" + shell_word(trigger) +
                                                 " LD_PRELOAD=" FAILING_MALLOC_LIBRARY));
  tmux.wait_for(kFileHint);
  test::write_bytes(trigger, "");  // from now on memory runs out
  tmux.send_keys("Enter");
  std::string screen = tmux.wait_for("EXIT:");
  EXPECT_NE(screen.find("ZEBLO stopped on an internal error: std::bad_alloc\nEXIT:70 SANE:yes"),
            std::string::npos)
      << screen;
  EXPECT_EQ(tmux.pane_value("#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_all_flag}"),
            "0 1 0 0");
  EXPECT_FALSE(test::path_exists(dir / "KORVANE0.FON"));
}

TEST_F(SetupScreen, NoListingHere) {
  test::TempDir empty;
  std::filesystem::create_directory(empty / "CBBS0589.OLD");  // a directory is no listing
  TmuxSession tmux(empty.path(), setup_command(empty.path()));
  std::string screen = tmux.wait_for("No files found.... press any key");
  EXPECT_NE(screen.find("No files found.... press any key"), std::string::npos) << screen;
  tmux.send_keys("x");
  screen = tmux.wait_for("EXIT:");
  EXPECT_NE(screen.find("No file here matches CBBS*.*; nothing was converted.\nEXIT:1 SANE:yes"),
            std::string::npos)
      << screen;
}

TEST_F(SetupScreen, EscInTheFileListEndsQuietly) {
  TmuxSession tmux(dir.path(), setup_command(dir.path()));
  tmux.wait_for("CBBS0589.NAM");
  tmux.send_keys("Escape");
  std::string screen = tmux.wait_for("EXIT:");
  EXPECT_NE(screen.find("EXIT:0 SANE:yes"), std::string::npos) << screen;
  EXPECT_FALSE(test::path_exists(dir / "KORVANE0.FON"));
}

TEST_F(SetupScreen, ASmallTerminalWaitsUntilItIsLargeEnough) {
  TmuxSession tmux(dir.path(), setup_command(dir.path()), 60, 20);
  const std::string too_small =
      "ZEBLO needs a terminal of at least 80 columns and 24 rows.\nPress Esc to quit.";
  std::string screen = tmux.wait_for(too_small);
  EXPECT_NE(screen.find(too_small), std::string::npos) << screen;
  tmux.resize(80, 24);
  screen = tmux.wait_for("CBBS0589.NAM");
  EXPECT_NE(screen.find("ZEBLO 2.0"), std::string::npos) << screen;
  tmux.resize(30, 24);  // narrower than the message: it wraps at words
  tmux.wait_for("ZEBLO needs a terminal of at\nleast 80 columns and 24 rows.\nPress Esc to quit.");
  tmux.send_keys("Escape");
  screen = tmux.wait_for("EXIT:");
  EXPECT_NE(screen.find("EXIT:2 SANE:yes"), std::string::npos) << screen;
}

}  // namespace
}  // namespace zeblo
