// The backend's keyboard and mouse: the other file that talks to ncurses.
#include "toolkit/curses_input.h"

#include <curses.h>
#include <term.h>  // tigetstr; its macros are undone below

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/key_sequences.h"

#undef lines
#undef columns
#undef cursor_visible

namespace zeblo {

namespace {

struct InputState {
  std::vector<std::pair<int, Key>> entry_codes;  // keys that the terminfo entry numbers itself
  bool motion = false;                           // mouse motion reporting was switched on
  bool releases = false;                         // the terminal reports a button let go
  std::deque<Event> pending;                     // events to hand over before reading on
};
// Made on first use: a static object with a destructor would be set up by every run, and the
// command line never opens the screen.
InputState& input_state() {
  static InputState state;
  return state;
}

// What ncurses' own key codes stand for. The keypad's corners count as the keys printed on them.
constexpr struct {
  int code;
  Key key;
} kFunctionKeys[] = {
    {KEY_UP, Key::kUp},       {KEY_DOWN, Key::kDown},  {KEY_LEFT, Key::kLeft},
    {KEY_RIGHT, Key::kRight}, {KEY_HOME, Key::kHome},  {KEY_A1, Key::kHome},
    {KEY_END, Key::kEnd},     {KEY_C1, Key::kEnd},     {KEY_PPAGE, Key::kPgUp},
    {KEY_A3, Key::kPgUp},     {KEY_NPAGE, Key::kPgDn}, {KEY_C3, Key::kPgDn},
    {KEY_ENTER, Key::kEnter},
};

// Codes for the sequences taught to ncurses here, one for each key, far above those ncurses
// gives the terminfo entry's own extended keys.
constexpr int kOwnCodes = KEY_MAX + 0x1000;
constexpr int kKeyCount = static_cast<int>(Key::kOther) + 1;

int own_code(Key key) {
  return kOwnCodes + static_cast<int>(key);
}

// The terminfo entry's names for Ctrl-Home and Ctrl-End, where they differ from xterm's.
constexpr struct {
  const char* name;
  Key key;
} kExtendedKeys[] = {{"kHOM5", Key::kCtrlHome}, {"kEND5", Key::kCtrlEnd}};

// Lets ncurses decode every well-known key sequence: those the terminfo entry lacks are defined
// here. One that the entry numbers itself means what it means on the keyboards that send it,
// whatever the entry calls it: st's entry names its Ctrl-End (ESC [ 1 ; 5 F) the key that
// clears to the end of the screen, and vt100's the keypad's 3 (ESC O s) its upper right corner.
void teach_keys() {
  input_state().entry_codes.clear();
  for (const auto& extended : kExtendedKeys) {
    const char* sequence = string_capability(extended.name);
    int code = sequence == nullptr ? 0 : key_defined(sequence);
    if (code > 0) input_state().entry_codes.emplace_back(code, extended.key);
  }
  for (const KeySequence& s : well_known_key_sequences()) {
    int code = key_defined(s.bytes.c_str());
    if (code == 0) {
      define_key(s.bytes.c_str(), own_code(s.key));
    } else if (code > 0 && code < kOwnCodes && s.key != Key::kOther) {
      input_state().entry_codes.emplace_back(code, s.key);
    }
  }
}

Key key_of_code(int code) {
  if (code >= kOwnCodes && code < kOwnCodes + kKeyCount) return static_cast<Key>(code - kOwnCodes);
  for (const auto& [entry_code, key] : input_state().entry_codes) {
    if (entry_code == code) return key;
  }
  for (const auto& entry : kFunctionKeys) {
    if (entry.code == code) return entry.key;
  }
  return Key::kOther;
}

constexpr wint_t kEscape = 27;
constexpr wint_t kCtrlL = 12;

// Reads what is already waiting, without waiting for more.
int read_waiting(wint_t& ch) {
  wtimeout(stdscr, 0);
  int code = wget_wch(stdscr, &ch);
  wtimeout(stdscr, 200);
  return code;
}

// Drops the rest of a control sequence that ncurses could not decode: after ESC [ the
// parameter and intermediate bytes up to the final byte from @ to ~ (ECMA-48), after ESC O
// one byte. Its keys are ncurses' to decode; this only finds where an unknown one ends.
void drop_sequence_rest(wint_t introducer) {
  for (;;) {
    wint_t ch = 0;
    int code = read_waiting(ch);
    if (code == ERR) return;
    if (code == KEY_CODE_YES || ch == kEscape) {  // the next key has begun
      code == KEY_CODE_YES ? ungetch(static_cast<int>(ch)) : unget_wch(static_cast<wchar_t>(ch));
      return;
    }
    if (introducer == 'O' || (ch >= 0x40 && ch <= 0x7E)) return;
  }
}

// An Esc that ncurses hands over alone was pressed alone, unless more came with it: then it
// began a key that ncurses could not decode (an unknown sequence, Alt and a key), which the
// set-up ignores whole.
Event after_escape() {
  wint_t ch = 0;
  int code = read_waiting(ch);
  if (code == ERR) return key_press(Key::kEsc);
  if (code == OK && ch == kEscape) {  // Esc twice
    unget_wch(static_cast<wchar_t>(ch));
    return key_press(Key::kEsc);
  }
  if (code == OK && (ch == '[' || ch == 'O')) drop_sequence_rest(ch);
  return key_press(Key::kOther);
}

// Characters with a meaning of their own; every other one is typed text.
constexpr struct {
  wint_t ch;
  Key key;
} kCharacterKeys[] = {
    {L'\r', Key::kEnter},
    {L'\n', Key::kEnter},
    {L' ', Key::kSpace},
};

Event key_event(int code, wint_t ch) {
  if (code == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) return {EventType::kResize};
    return key_press(key_of_code(static_cast<int>(ch)));
  }
  if (ch == kEscape) return after_escape();
  if (ch == kCtrlL) return {EventType::kRepaint};
  for (const auto& entry : kCharacterKeys) {
    if (entry.ch == ch) return key_press(entry.key);
  }
  return typed(static_cast<char32_t>(ch));
}

constexpr mmask_t kReleases = BUTTON1_RELEASED | BUTTON3_RELEASED;

// One mouse report as events, at the end of pending; none for reports the pickers do not use
// (the middle button, say). A press and its release that ncurses joined into a click, because
// they came together, are handed over one after the other; so is each press where the terminal
// reports no releases.
void add_mouse_events(const MEVENT& m, std::deque<Event>& pending) {
  constexpr struct {
    mmask_t mask;  // not "buttons": term.h takes that name for a capability
    EventType type;
    EventType release;  // the event that ends a press, or the event itself
  } kReports[] = {
      {REPORT_MOUSE_POSITION, EventType::kMouseMove, EventType::kMouseMove},
      {BUTTON1_RELEASED, EventType::kMouseLeftUp, EventType::kMouseLeftUp},
      {BUTTON3_RELEASED, EventType::kMouseRightUp, EventType::kMouseRightUp},
      {BUTTON1_PRESSED | BUTTON1_CLICKED, EventType::kMouseLeft, EventType::kMouseLeftUp},
      {BUTTON3_PRESSED | BUTTON3_CLICKED, EventType::kMouseRight, EventType::kMouseRightUp},
      {BUTTON4_PRESSED, EventType::kWheelUp, EventType::kWheelUp},
      {BUTTON5_PRESSED, EventType::kWheelDown, EventType::kWheelDown},
  };
  // Where ncurses reports both buttons let go at once, the report did not say which; the list
  // matches it to its press (list_input.cpp).
  if ((m.bstate & kReleases) == kReleases) {
    pending.push_back(mouse_at(EventType::kMouseUp, m.x + 1, m.y + 1));
    return;
  }
  for (const auto& report : kReports) {
    if ((m.bstate & report.mask) == 0) continue;
    Event e = mouse_at(report.type, m.x + 1, m.y + 1);
    pending.push_back(e);
    bool clicked = (m.bstate & (BUTTON1_CLICKED | BUTTON3_CLICKED)) != 0;
    if (report.release != report.type && (clicked || !input_state().releases)) {
      pending.push_back(mouse_at(report.release, e.col, e.row));
    }
    return;
  }
}

// The mouse reports that ncurses holds, oldest first. Reports that came in together are
// decoded together, and getmouse gives them newest first, one a call: taking only the first
// would lose the press before a drag, and a click with it.
std::optional<Event> mouse_events() {
  std::deque<MEVENT> reports;
  for (MEVENT m{}; getmouse(&m) == OK; m = {}) reports.push_front(m);
  std::deque<Event>& pending = input_state().pending;
  std::size_t before = pending.size();
  for (const MEVENT& m : reports) add_mouse_events(m, pending);
  if (pending.size() == before) return std::nullopt;
  return waiting_event();
}

}  // namespace

const char* string_capability(const char* name) {
  const char* value = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): tigetstr's own value for "not a string"
  if (value == reinterpret_cast<char*>(-1) || value == nullptr || *value == '\0') return nullptr;
  return value;
}

namespace {

// GNU screen holds back a lone Esc for as long as the program inside has any mouse reporting
// on, until the next key comes: there the Esc key is worth more than the mouse. It names
// itself in STY (tmux, which passes Esc on in time, uses the same terminal types, but not STY).
bool inside_gnu_screen() {
  // Whatever TERM says: screen's own "term" setting often names xterm-256color.
  const char* session = std::getenv("STY");
  return session != nullptr && *session != '\0';
}

}  // namespace

void start_input() {
  teach_keys();
  start_mouse();
}

void start_mouse() {
  input_state().pending.clear();
  if (inside_gnu_screen()) return;
  mmask_t wanted = BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON3_PRESSED | BUTTON3_CLICKED |
                   kReleases | BUTTON4_PRESSED | BUTTON5_PRESSED | REPORT_MOUSE_POSITION;
  mmask_t given = mousemask(wanted, nullptr);
  if (given == 0) return;
  input_state().releases = (given & kReleases) == kReleases;
  mouseinterval(0);  // presses and releases come as they are, without waiting for a click
  // ncurses asks xterm-like terminals for button reports only; motion needs mode 1003. It must
  // come after what ncurses has sent, since xterm keeps the last of 1000, 1002 and 1003.
  if (string_capability("kmous") != nullptr) {
    doupdate();  // sends what ncurses holds back
    std::fputs("\033[?1003h", stdout);
    std::fflush(stdout);
    input_state().motion = true;
  }
}

void stop_mouse() {
  if (input_state().motion) {
    std::fputs("\033[?1003l", stdout);
    std::fflush(stdout);
  }
  input_state().motion = false;
  input_state().pending.clear();
  mousemask(0, nullptr);
}

std::optional<Event> waiting_event() {
  std::deque<Event>& pending = input_state().pending;
  if (pending.empty()) return std::nullopt;
  Event e = pending.front();
  pending.pop_front();
  return e;
}

std::optional<Event> input_event(int code, wint_t ch) {
  if (code == KEY_CODE_YES && ch == KEY_MOUSE) return mouse_events();
  return key_event(code, ch);
}

}  // namespace zeblo
