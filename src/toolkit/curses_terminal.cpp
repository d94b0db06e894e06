// The one file that talks to ncurses.
#include "toolkit/curses_terminal.h"

#include <curses.h>
#include <poll.h>
#include <term.h>  // tigetstr: capabilities by name; its macros are undone below
#include <unistd.h>

#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#undef lines
#undef columns
#undef cursor_visible

namespace zeblo {

namespace {

volatile std::sig_atomic_t PENDING_SIGNAL = 0;

void NOTE_SIGNAL(int signal) {
  PENDING_SIGNAL = signal;
}

constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, 3> PREVIOUS_ACTIONS{};

void RESTORE_SIGNALS() {
  for (std::size_t i = 0; i < std::size(HANDLED_SIGNALS); ++i) {
    sigaction(HANDLED_SIGNALS[i], &PREVIOUS_ACTIONS[i], nullptr);
  }
}

// The tty's state while the set-up runs.
struct CursesState {
  ::SCREEN* screen = nullptr;
  bool colour = false;
  bool bright_colours = false;  // 16 colours of its own, not 8 plus bold
  bool wide = false;            // the locale can show Unicode
  bool motion = false;          // mouse motion reporting was switched on
  int ctrl_home = 0, ctrl_end = 0;
  std::array<short, 256> pairs{};  // colour pair of each attribute byte, 0 for none yet
  short next_pair = 1;
};
CursesState STATE;

// The text palette's order (black, blue, green, cyan, red, magenta, brown, gray) in the
// terminal's colour numbers.
constexpr short TERMINAL_COLOUR[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

attr_t CELL_ATTRIBUTES(std::uint8_t attr, short& pair) {
  int fg = attr & 15;
  int bg = attr >> 4;
  pair = 0;
  if (!STATE.colour) return bg != 0 ? A_REVERSE : A_NORMAL;  // highlights have a background
  attr_t extra = A_NORMAL;
  if (!STATE.bright_colours && fg >= 8) extra = A_BOLD;
  if (STATE.pairs[attr] == 0 && STATE.next_pair < COLOR_PAIRS) {
    auto colour = [](int c) {
      short base = TERMINAL_COLOUR[c & 7];
      return static_cast<short>(STATE.bright_colours && c >= 8 ? base + 8 : base);
    };
    init_pair(STATE.next_pair, colour(fg), colour(bg));
    STATE.pairs[attr] = STATE.next_pair++;
  }
  pair = STATE.pairs[attr];
  return extra;
}

// Without a Unicode locale, box characters fall back to the terminal's own line drawing,
// which has no double lines.
chtype LINE_CHAR(char32_t ch) {
  switch (ch) {
    case U'┌':
    case U'╔':
      return ACS_ULCORNER;
    case U'┐':
    case U'╗':
      return ACS_URCORNER;
    case U'└':
    case U'╚':
      return ACS_LLCORNER;
    case U'┘':
    case U'╝':
      return ACS_LRCORNER;
    case U'─':
    case U'═':
      return ACS_HLINE;
    case U'│':
    case U'║':
      return ACS_VLINE;
    default:
      return ch < 0x7F ? static_cast<chtype>(ch) : static_cast<chtype>('?');
  }
}

void PUT_CELL(int y, int x, const Cell& cell) {
  short pair = 0;
  attr_t attributes = CELL_ATTRIBUTES(cell.attr, pair);
  if (!STATE.wide) {
    mvaddch(y, x, LINE_CHAR(cell.ch) | attributes | static_cast<attr_t>(COLOR_PAIR(pair)));
    return;
  }
  wchar_t text[2] = {static_cast<wchar_t>(cell.ch), L'\0'};
  cchar_t out{};
  setcchar(&out, text, attributes, pair, nullptr);
  mvadd_wch(y, x, &out);
}

bool TOO_SMALL() {
  return COLS < SCREEN_COLUMNS || LINES < SCREEN_ROWS - 1;
}

void SHOW_TOO_SMALL() {
  erase();
  mvaddnstr(0, 0, TOO_SMALL_TEXT, COLS);
  refresh();
}

// A string capability of the terminal, or nothing when it has none.
const char* STRING_CAPABILITY(const char* name) {
  const char* value = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): tigetstr's own value for "not a string"
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

int EXTENDED_KEY(const char* capability) {
  const char* sequence = STRING_CAPABILITY(capability);
  if (sequence == nullptr) return 0;
  int code = key_defined(sequence);
  return code > 0 ? code : 0;
}

Event KEY_EVENT(int code, wint_t ch) {
  if (code == KEY_CODE_YES) {
    int key = static_cast<int>(ch);
    if (key == STATE.ctrl_home && key != 0) return KEY(Key::CTRL_HOME);
    if (key == STATE.ctrl_end && key != 0) return KEY(Key::CTRL_END);
    switch (key) {
      case KEY_UP:
        return KEY(Key::UP);
      case KEY_DOWN:
        return KEY(Key::DOWN);
      case KEY_LEFT:
        return KEY(Key::LEFT);
      case KEY_RIGHT:
        return KEY(Key::RIGHT);
      case KEY_HOME:
      case KEY_A1:
        return KEY(Key::HOME);
      case KEY_END:
      case KEY_C1:
        return KEY(Key::END);
      case KEY_PPAGE:
      case KEY_A3:
        return KEY(Key::PGUP);
      case KEY_NPAGE:
      case KEY_C3:
        return KEY(Key::PGDN);
      case KEY_ENTER:
        return KEY(Key::ENTER);
      case KEY_RESIZE:
        return {EventType::RESIZE};
      default:
        return KEY(Key::OTHER);
    }
  }
  switch (ch) {
    case L'\r':
    case L'\n':
      return KEY(Key::ENTER);
    case 27:
      return KEY(Key::ESC);
    case L' ':
      return KEY(Key::SPACE);
    default:
      return {EventType::KEY, Key::OTHER, static_cast<char32_t>(ch)};
  }
}

// A mouse report as an event; false for reports the pickers do not use (releases, wheels).
bool MOUSE_EVENT(Event& e) {
  MEVENT m{};
  if (getmouse(&m) != OK) return false;
  int col = m.x + 1;
  int row = m.y + 1;
  if (m.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) {
    e = MOUSE(EventType::MOUSE_LEFT, col, row);
  } else if (m.bstate & (BUTTON3_PRESSED | BUTTON3_CLICKED)) {
    e = MOUSE(EventType::MOUSE_RIGHT, col, row);
  } else if (m.bstate & REPORT_MOUSE_POSITION) {
    e = MOUSE(EventType::MOUSE_MOVE, col, row);
  } else {
    return false;
  }
  return true;
}

void START_MOUSE() {
  mmask_t wanted =
      BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON3_PRESSED | BUTTON3_CLICKED | REPORT_MOUSE_POSITION;
  if (mousemask(wanted, nullptr) == 0) return;
  mouseinterval(0);  // a press acts at once, without waiting to see whether it is a click
  // ncurses asks xterm-like terminals for button reports only; motion needs mode 1003.
  if (STRING_CAPABILITY("kmous") != nullptr) {
    std::fputs("\033[?1003h", stdout);
    std::fflush(stdout);
    STATE.motion = true;
  }
}

}  // namespace

TerminalStart CURSES_TERMINAL::START() {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    return TerminalStart::NOT_A_TERMINAL;
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return TerminalStart::UNKNOWN_TERMINAL;
  // Looked up on its own first: a failed newterm keeps memory it never gives back, and a
  // terminal that cannot place the cursor (dumb, say) cannot show the screen.
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return TerminalStart::UNKNOWN_TERMINAL;
  bool places_cursor = STRING_CAPABILITY("cup") != nullptr;
  del_curterm(cur_term);
  if (!places_cursor) return TerminalStart::UNKNOWN_TERMINAL;
  std::setlocale(LC_CTYPE, "");
  // Ours before ncurses starts, so that it leaves them alone and a signal ends the set-up
  // through the normal path, which gives the terminal back.
  PENDING_SIGNAL = 0;
  for (std::size_t i = 0; i < std::size(HANDLED_SIGNALS); ++i) {
    struct sigaction action {};
    action.sa_handler = NOTE_SIGNAL;
    sigemptyset(&action.sa_mask);
    sigaction(HANDLED_SIGNALS[i], &action, &PREVIOUS_ACTIONS[i]);
  }
  STATE = {};
  STATE.screen = newterm(nullptr, stdout, stdin);
  if (STATE.screen == nullptr) {
    RESTORE_SIGNALS();
    return TerminalStart::UNKNOWN_TERMINAL;
  }
  started_ = true;
  STATE.wide = MB_CUR_MAX > 1;
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  wtimeout(stdscr, 200);  // a signal is noticed within this time even if a read restarts
  if (has_colors()) {
    start_color();
    STATE.colour = COLORS >= 8;
    STATE.bright_colours = COLORS >= 16;
  }
  STATE.ctrl_home = EXTENDED_KEY("kHOM5");
  STATE.ctrl_end = EXTENDED_KEY("kEND5");
  START_MOUSE();
  return TerminalStart::STARTED;
}

void CURSES_TERMINAL::STOP() {
  if (!started_) return;
  started_ = false;
  if (STATE.motion) {
    std::fputs("\033[?1003l", stdout);
    std::fflush(stdout);
  }
  mousemask(0, nullptr);
  curs_set(1);
  endwin();
  delscreen(STATE.screen);
  STATE.screen = nullptr;
  RESTORE_SIGNALS();
}

void CURSES_TERMINAL::PRESENT(const TEXT_SCREEN& screen) {
  last_ = &screen;
  if (TOO_SMALL()) {
    SHOW_TOO_SMALL();
    return;
  }
  // An 80 x 24 terminal has no row 25, which the set-up only ever clears.
  int rows = LINES < SCREEN_ROWS ? LINES : SCREEN_ROWS;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < SCREEN_COLUMNS; ++x) PUT_CELL(y, x, screen.cells[y][x]);
  }
  curs_set(screen.cursor_visible ? 1 : 0);
  move(6, 0);
  refresh();
}

Event CURSES_TERMINAL::NEXT_EVENT() {
  for (;;) {
    if (PENDING_SIGNAL != 0) return {EventType::ABORT, Key::NONE, 0, 0, 0, 128 + PENDING_SIGNAL};
    wint_t ch = 0;
    int code = wget_wch(stdscr, &ch);
    if (code == ERR) {
      // Nothing typed in time, or interrupted; a tty that went away ends the set-up.
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        return {EventType::ABORT, Key::NONE, 0, 0, 0, 128 + SIGHUP};
      }
      continue;
    }
    Event e;
    if (code == KEY_CODE_YES && ch == KEY_MOUSE) {
      if (!MOUSE_EVENT(e)) continue;
    } else {
      e = KEY_EVENT(code, ch);
    }
    if (TOO_SMALL() || e.type == EventType::RESIZE) {
      if (!TOO_SMALL()) return e;
      SHOW_TOO_SMALL();
      if (e.type == EventType::KEY && e.key == Key::ESC) {
        return {EventType::ABORT, Key::NONE, 0, 0, 0, EXIT_SCREEN_TOO_SMALL};
      }
      continue;
    }
    return e;
  }
}

}  // namespace zeblo
