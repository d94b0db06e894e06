// The ncurses backend on a pseudo-terminal of its own, in a child process, so that the test
// process's own terminal and signal handlers are never touched.
#include "toolkit/curses_terminal.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/pty_child.h"

namespace zeblo {
namespace {

using test::next_line;
using test::PtyChild;
using test::start_on_pty;
using test::wait_for_exit;
using test::wait_until_ready;

void note(int /*signal*/) {}

// The signals that end the set-up when they arrive.
constexpr int kSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                            SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU};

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
      for (int s : kSignals) std::signal(s, c.handler);
      CursesTerminal terminal;
      if (terminal.start() != TerminalStart::kStarted) return 10;
      terminal.stop();
      for (int s : kSignals) {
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

TEST(CursesTerminal, ASignalIgnoredBeforeTheScreenOpensStaysIgnored) {
  // The shell that started the program in the background ignores Ctrl-C for it, say.
  PtyChild child = start_on_pty([](int ready) {
    for (int s : kSignals) std::signal(s, SIG_IGN);
    CursesTerminal terminal;
    if (terminal.start() != TerminalStart::kStarted) return 10;
    for (int s : kSignals) ::raise(s);
    (void)!::write(ready, "r", 1);
    Event e = terminal.next_event();
    terminal.stop();
    return e == typed(U'z') ? 0 : 30;
  });
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(wait_until_ready(child));
  ASSERT_EQ(::write(child.master, "z", 1), 1);
  EXPECT_EQ(wait_for_exit(child), 0);
}

TEST(CursesTerminal, MouseMotionReportsEndWithTheScreen) {
  // tmux and xterm drop the mode when the program ends, so only the bytes show it: a terminal
  // left reporting motion types a sequence into the shell at every move of the mouse.
  PtyChild child = start_on_pty([](int /*ready*/) {
    CursesTerminal terminal;
    if (terminal.start() != TerminalStart::kStarted) return 10;
    terminal.stop();
    return 0;
  });
  ASSERT_GT(child.pid, 0);
  std::string shown;
  EXPECT_EQ(wait_for_exit(child, &shown), 0);
  const std::string mode = "\x1b[?1003";
  ASSERT_NE(shown.find(mode + "h"), std::string::npos) << testing::PrintToString(shown);
  EXPECT_EQ(shown.substr(shown.rfind(mode), mode.size() + 1), mode + "l")
      << testing::PrintToString(shown);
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

// An event as one line, for the child to report.
std::string described(const Event& e) {
  if (e.type != EventType::kKey) return "event " + std::to_string(static_cast<int>(e.type));
  return "key " + std::to_string(static_cast<int>(e.key)) + " " + std::to_string(e.ch);
}

TEST(CursesTerminal, EveryKeyArrivesWholeWhateverTheTerminalType) {
  // What a terminal sends, and the events it must give: ncurses decodes it, with the sequences
  // the entry lacks taught to it, or it is one key with no use here. Never an Esc and typing.
  struct Case {
    std::string bytes;
    std::vector<Event> events;
  };
  const Event other = key_press(Key::kOther);
  const Case cases[] = {
      {"\x1b[A", {key_press(Key::kUp)}},
      {"\x1bOB", {key_press(Key::kDown)}},
      {"\x1b[1~", {key_press(Key::kHome)}},
      {"\x1b[4~", {key_press(Key::kEnd)}},
      {"\x1bOF", {key_press(Key::kEnd)}},
      {"\x1b[8~", {key_press(Key::kEnd)}},
      {"\x1b[5~", {key_press(Key::kPgUp)}},
      {"\x1b[6~", {key_press(Key::kPgDn)}},
      // Ctrl-Home and Ctrl-End as xterm, kitty and tmux, xterm's VT220 keyboard, urxvt and st
      // (without the keypad in application mode) send them.
      {"\x1b[1;5F", {key_press(Key::kCtrlEnd)}},
      {"\x1b[4;5~", {key_press(Key::kCtrlEnd)}},
      {"\x1b[8^", {key_press(Key::kCtrlEnd)}},
      {"\x1b[J", {key_press(Key::kCtrlEnd)}},
      {"\x1b[1;5H", {key_press(Key::kCtrlHome)}},
      {"\x1b[1;5~", {key_press(Key::kCtrlHome)}},
      {"\x1b[7^", {key_press(Key::kCtrlHome)}},
      // The keypad in application mode with NumLock off: 8 2 4 6 9 3, then 7 and 1.
      {"\x1bOx", {key_press(Key::kUp)}},
      {"\x1bOr", {key_press(Key::kDown)}},
      {"\x1bOt", {key_press(Key::kLeft)}},
      {"\x1bOv", {key_press(Key::kRight)}},
      {"\x1bOy", {key_press(Key::kPgUp)}},
      {"\x1bOs", {key_press(Key::kPgDn)}},
      {"\x1bOM", {key_press(Key::kEnter)}},
      {"\r", {key_press(Key::kEnter)}},
      {" ", {key_press(Key::kSpace)}},
      {"\x1b", {key_press(Key::kEsc)}},
      {"\x1b\x1b", {key_press(Key::kEsc), key_press(Key::kEsc)}},
      {"\x0c", {{EventType::kRepaint}}},
      // Shift-Up, Ctrl-PgDn, F1, rxvt's Shift-Left, Alt-x, Alt-Enter, Alt-O with nothing after.
      {"\x1b[1;2A", {other}},
      {"\x1b[6;5~", {other}},
      {"\x1bOP", {other}},
      {"\x1b[d", {other}},
      {"\x1bx", {other}},
      {"\x1b\r", {other}},
      {"\x1bO", {other}},
      // Sequences nobody taught ncurses: dropped whole.
      {"\x1b[200~", {other}},
      {"\x1b[99;9Z", {other}},
      {"\x1b[?1;2c", {other}},
      // Cut off by the next key, which arrives whole.
      {"\x1b[1;\x1b[A", {other, key_press(Key::kUp)}},
      {"\x1b[1;\x1b", {other, key_press(Key::kEsc)}},
  };
  // The supported types, and those that st and urxvt set.
  for (const char* type : {"xterm", "xterm-256color", "screen", "screen-256color", "tmux-256color",
                           "linux", "vt100", "st-256color", "rxvt-unicode-256color"}) {
    SCOPED_TRACE(type);
    PtyChild child = start_on_pty(
        [](int report) {
          CursesTerminal terminal;
          if (terminal.start() != TerminalStart::kStarted) return 10;
          (void)!::write(report, "ready\n", 6);
          for (;;) {
            Event e = terminal.next_event();
            std::string line = described(e) + "\n";
            (void)!::write(report, line.data(), line.size());
            if (e.type == EventType::kAbort) break;
          }
          terminal.stop();
          return 0;
        },
        type);
    ASSERT_GT(child.pid, 0);
    ASSERT_EQ(next_line(child), "ready");
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::PrintToString(c.bytes));
      ASSERT_EQ(::write(child.master, c.bytes.data(), c.bytes.size()),
                static_cast<ssize_t>(c.bytes.size()));
      for (const Event& e : c.events) EXPECT_EQ(next_line(child), described(e));
      // Nothing more came of the bytes: the next event is the next key.
      ASSERT_EQ(::write(child.master, "z", 1), 1);
      EXPECT_EQ(next_line(child), described(typed(U'z')));
    }
    ::close(child.master);
    child.master = -1;
    EXPECT_EQ(wait_for_exit(child), 0);
  }
}

}  // namespace
}  // namespace zeblo
