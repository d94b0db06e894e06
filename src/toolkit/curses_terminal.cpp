// The screen side of the ncurses backend; curses_input.cpp reads the keyboard and the mouse.
#include "toolkit/curses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/mman.h>
#include <term.h>  // setupterm; its macros are undone below
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <new>
#include <optional>

#include "base/line_glyphs.h"
#include "base/outside_text.h"
#include "toolkit/curses_input.h"
#include "toolkit/terminal_signals.h"

#undef lines
#undef columns
#undef cursor_visible

namespace zeblo {

namespace {

// The tty's state while the set-up runs.
struct CursesState {
  ::SCREEN* screen = nullptr;
  bool colour = false;
  bool bright_colours = false;     // 16 colours of its own, not 8 plus bold
  bool utf8 = false;               // the locale is UTF-8: cells are written as wide characters
  bool alternate_screen = false;   // the terminal brings back its page when the screen closes
  std::array<short, 256> pairs{};  // colour pair of each attribute byte, 0 for none yet
  short next_pair = 1;
};
CursesState curses;
CursesTerminal* holder = nullptr;  // the terminal that has been started and not stopped

// The text palette's order (black, blue, green, cyan, red, magenta, brown, gray) in the
// terminal's colour numbers.
constexpr short kTerminalColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

attr_t cell_attributes(std::uint8_t attr, short& pair) {
  int fg = attr & 15;
  int bg = attr >> 4;
  pair = 0;
  if (!curses.colour) return bg != 0 ? A_REVERSE : A_NORMAL;  // highlights have a background
  attr_t extra = A_NORMAL;
  if (!curses.bright_colours && fg >= 8) extra = A_BOLD;
  if (curses.pairs[attr] == 0 && curses.next_pair < COLOR_PAIRS) {
    auto colour = [](int c) {
      short base = kTerminalColour[c & 7];
      return static_cast<short>(curses.bright_colours && c >= 8 ? base + 8 : base);
    };
    init_pair(curses.next_pair, colour(fg), colour(bg));
    curses.pairs[attr] = curses.next_pair++;
  }
  pair = curses.pairs[attr];
  return extra;
}

// Outside a UTF-8 locale, line characters come from the terminal's own line drawing (which has
// no double lines), and every other character is its one byte in the locale's character set.
// The screen model holds no other characters there (shown_chars).
chtype single_byte_char(char32_t ch) {
  if (std::optional<LinePart> part = line_part(ch)) {
    switch (*part) {
      case LinePart::kTopLeft:
        return ACS_ULCORNER;
      case LinePart::kTopRight:
        return ACS_URCORNER;
      case LinePart::kBottomLeft:
        return ACS_LLCORNER;
      case LinePart::kBottomRight:
        return ACS_LRCORNER;
      case LinePart::kHorizontal:
        return ACS_HLINE;
      case LinePart::kVertical:
        return ACS_VLINE;
      case LinePart::kUpArrow:
        return ACS_UARROW;
      case LinePart::kDownArrow:
        return ACS_DARROW;
    }
  }
  if (ch >= 0x20 && ch < 0x7F) return static_cast<chtype>(ch);
  int byte = ch < 0x80 ? -1 : ::wctob(static_cast<wint_t>(ch));
  return byte > 0x9F ? static_cast<chtype>(byte) : static_cast<chtype>('?');
}

// Draws one cell; returns the columns it took on the terminal.
int put_cell(int y, int x, const Cell& cell) {
  short pair = 0;
  attr_t attributes = cell_attributes(cell.attr, pair);
  char32_t ch = cell.ch == kRightHalf ? U' ' : cell.ch;  // a half on its own is a blank
  if (!curses.utf8) {
    mvaddch(y, x, single_byte_char(ch) | attributes | static_cast<attr_t>(COLOR_PAIR(pair)));
    return 1;
  }
  auto wide = static_cast<wchar_t>(ch);
  int width = ::wcwidth(wide) == 2 && x + 1 < kScreenColumns ? 2 : 1;
  if (width == 1 && ::wcwidth(wide) != 1) wide = L' ';
  wchar_t text[2] = {wide, L'\0'};
  cchar_t out{};
  setcchar(&out, text, attributes, pair, nullptr);
  mvadd_wch(y, x, &out);
  return width;
}

// Ctrl-Z: the terminal goes back to how it was before the set-up (no mouse reports, the
// keypad, page and cursor as they were), the process stops, and once it goes on the terminal is
// taken again. The caller then draws every cell anew, over what the shell printed meanwhile.
void stop_the_job() {
  stop_mouse();
  endwin();  // shows the cursor, and hides it again on the way back
  stop_until_continued();
}

// After a stop, whether this process gave the terminal back or was stopped from outside: the
// tty's settings and every mode are set again, in case the shell changed them.
void take_terminal_again() {
  reset_prog_mode();
  keypad(stdscr, TRUE);
  stop_mouse();
  start_mouse();
}

// What the signals noted since the last look ask of the set-up, or nothing.
std::optional<Event> signalled_event() {
  if (int signal = noted_signal(); signal != 0) return aborted(AbortCause::kSignal, signal);
  bool stopped = stop_was_asked();
  if (stopped) stop_the_job();
  bool continued = went_on();  // also where the stop was dropped, so the terminal comes back
  if (!stopped && !continued) return std::nullopt;
  take_terminal_again();
  return Event{EventType::kRepaint};
}

// The keyboard's or the mouse's next event; nothing when none came in time, or when what came
// is of no use.
std::optional<Event> typed_event() {
  if (std::optional<Event> e = waiting_event()) return e;
  wint_t ch = 0;
  int code = wget_wch(stdscr, &ch);
  if (code != ERR) return input_event(code, ch);
  // Nothing typed in time, or interrupted; a tty that went away ends the set-up.
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    return aborted(AbortCause::kHangUp);
  }
  return std::nullopt;
}

bool is_blank(const std::array<Cell, kScreenColumns>& row) {
  return std::all_of(row.begin(), row.end(), [](const Cell& c) { return c.ch == U' '; });
}

bool too_small() {
  return COLS < kScreenColumns || LINES < kScreenRows - 1;
}

// Each sentence from a row of its own, wrapped at words, so that a narrow terminal shows it all.
void show_too_small() {
  erase();
  int row = 0;
  for (std::string_view sentence : kTooSmallLines) {
    int col = 0;
    while (!sentence.empty()) {
      std::size_t end = sentence.find(' ');
      std::string_view word = sentence.substr(0, end);
      sentence = end == std::string_view::npos ? "" : sentence.substr(end + 1);
      auto length = static_cast<int>(word.size());
      if (col > 0 && col + 1 + length > COLS) {
        ++row;
        col = 0;
      }
      if (col > 0) ++col;
      mvaddnstr(row, col, word.data(), std::min(length, COLS - col));
      col += length;
    }
    ++row;
  }
  refresh();
}

// More than ncurses takes to start on any terminal type: ncurses does not check every
// allocation of its start-up, and would crash where memory is this short.
constexpr std::size_t kStartHeadroom = std::size_t{1} << 20;

// Out of memory, like every allocation that fails, so that the run ends the one way it ends
// then; never taken for a terminal type that terminfo does not know.
void need_start_headroom() {
  void* room = ::mmap(nullptr, kStartHeadroom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) throw std::bad_alloc();
  ::munmap(room, kStartHeadroom);
}

// After a failed setupterm or newterm: whether memory ran out, rather than terminfo having no
// usable entry for the type.
void unless_out_of_memory() {
  if (errno == ENOMEM) throw std::bad_alloc();
}

}  // namespace

TerminalStart CursesTerminal::start() {
  // The user's, for what the screen can show and for the lines printed once it has gone.
  std::setlocale(LC_CTYPE, "");
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    return TerminalStart::kNotATerminal;
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return TerminalStart::kNotATerminal;
  // Looked up on its own first: a failed newterm keeps memory it never gives back, and a
  // terminal that cannot place the cursor (dumb, say) cannot show the screen.
  need_start_headroom();
  int error = 0;
  errno = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    unless_out_of_memory();
    return TerminalStart::kUnusableTerminal;
  }
  bool places_cursor = string_capability("cup") != nullptr;
  del_curterm(cur_term);
  if (!places_cursor) return TerminalStart::kUnusableTerminal;
  // Ours before ncurses starts, so that it leaves them alone and a signal ends the set-up
  // through the normal path, which gives the terminal back.
  take_over_signals();
  curses = {};
  errno = 0;
  curses.screen = newterm(nullptr, stdout, stdin);
  if (curses.screen == nullptr) {
    give_back_signals();
    unless_out_of_memory();
    return TerminalStart::kUnusableTerminal;
  }
  started_ = true;
  holder = this;
  curses.utf8 = is_utf8_codeset(::nl_langinfo(CODESET));
  curses.alternate_screen = string_capability("smcup") != nullptr;
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  wtimeout(stdscr, 200);  // a signal is noticed within this time even if a read restarts
  if (has_colors()) {
    start_color();
    curses.colour = COLORS >= 8;
    curses.bright_colours = COLORS >= 16;
  }
  start_input();
  return TerminalStart::kStarted;
}

void CursesTerminal::stop() {
  if (!started_) return;
  started_ = false;
  holder = nullptr;
  stop_mouse();
  curs_set(1);
  endwin();
  // endwin leaves the cursor on the last row; the answers on the screen that stays must not
  // scroll away under what is printed next.
  const char* place = string_capability("cup");
  if (!curses.alternate_screen && place != nullptr) {
    putp(tiparm(place, 6, 0));
    std::fflush(stdout);
  }
  delscreen(curses.screen);
  curses.screen = nullptr;
  give_back_signals();
}

bool CursesTerminal::has_alternate_screen() const {
  return started_ && curses.alternate_screen;
}

void CursesTerminal::present(const TextScreen& screen) {
  if (too_small()) {
    show_too_small();
    return;
  }
  // An 80 x 24 terminal has no row 25, which shows only the key hints and why a file was
  // refused: those take the last row it has, blank whenever a list is open.
  int rows = LINES < kScreenRows ? LINES : kScreenRows;
  bool last_row_moved = rows < kScreenRows && !is_blank(screen.cells[kScreenRows - 1]);
  for (int y = 0; y < rows; ++y) {
    const auto& source =
        last_row_moved && y == rows - 1 ? screen.cells[kScreenRows - 1] : screen.cells[y];
    int covered = 0;  // columns still taken by the wide character drawn last
    for (int x = 0; x < kScreenColumns; ++x) {
      const Cell& cell = source[x];
      if (covered > 0 && cell.ch == kRightHalf) {
        --covered;
        continue;
      }
      covered = put_cell(y, x, cell) - 1;
    }
  }
  // A terminal that cannot hide the cursor answers ERR and shows it on the park place, the
  // highlighted entry. A visible cursor stands on row 7, column 1, under the answers of the
  // final screen: where later lines go when the screen stays.
  curs_set(screen.cursor_visible ? 1 : 0);
  int row = screen.cursor_visible ? 7 : std::min(screen.park_row, rows);
  int col = screen.cursor_visible ? 1 : screen.park_col;
  move(row - 1, col - 1);
  refresh();
}

void CursesTerminal::repaint(const TextScreen& screen) {
  clearok(curscr, TRUE);
  present(screen);
}

Event CursesTerminal::next_event() {
  for (;;) {
    if (std::optional<Event> e = signalled_event()) return *e;
    std::optional<Event> e = typed_event();
    if (!e) continue;
    if (too_small() || e->type == EventType::kResize) {
      if (!too_small()) return *e;
      if (e->type == EventType::kRepaint) clearok(curscr, TRUE);
      show_too_small();
      if (e->type == EventType::kKey && e->key == Key::kEsc) {
        return aborted(AbortCause::kScreenTooSmall);
      }
      continue;
    }
    return *e;
  }
}

std::chrono::milliseconds CursesTerminal::now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void give_terminal_back() {
  if (holder != nullptr) holder->stop();
}

}  // namespace zeblo
