#pragma once

#include <chrono>
#include <optional>

#include "toolkit/text_screen.h"

namespace zeblo {

// What the user did, as the pickers see it. The backend turns keys and mouse reports into
// these; the pickers never see a raw key code.
enum class Key {
  kNone,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kCtrlHome,
  kCtrlEnd,
  kEnter,
  kEsc,
  kSpace,
  kOther,  // any other key, or one ncurses could not decode; ch holds its character if any
};

enum class EventType {
  kKey,
  kMouseMove,     // the pointer moved, whatever buttons the report claims are down
  kMouseLeft,     // the left button pressed
  kMouseLeftUp,   // the left button let go
  kMouseRight,    // the right button pressed
  kMouseRightUp,  // the right button let go
  kMouseUp,       // a button let go, and the report does not say which
  kWheelUp,
  kWheelDown,
  kResize,   // the screen must be presented again
  kRepaint,  // Ctrl-L: the tty's picture may be spoiled; show_and_wait repaints it whole
  kAbort,    // the set-up must end at once; cause says why
};

// Why the set-up must end at once. The driver turns this into an exit code.
enum class AbortCause {
  kNone,
  kSignal,          // signal holds its number
  kHangUp,          // the terminal went away (or, in tests, the scripted input ran out)
  kScreenTooSmall,  // Esc on the message that the terminal is too small
};

struct Event {
  EventType type = EventType::kKey;
  Key key = Key::kNone;
  char32_t ch = 0;
  int col = 0, row = 0;  // the mouse's cell, from 1
  AbortCause cause = AbortCause::kNone;
  int signal = 0;
  bool operator==(const Event&) const = default;
};

constexpr Event key_press(Key key) {
  return {EventType::kKey, key};
}
constexpr Event typed(char32_t ch) {
  return {EventType::kKey, Key::kOther, ch};
}
constexpr Event mouse_at(EventType type, int col, int row) {
  return {type, Key::kNone, 0, col, row};
}
constexpr Event aborted(AbortCause cause, int signal = 0) {
  return {EventType::kAbort, Key::kNone, 0, 0, 0, cause, signal};
}

// The tty as the pickers need it: show the screen, wait for the next event.
class Terminal {
 public:
  virtual ~Terminal() = default;
  // Makes the tty show screen.
  virtual void present(const TextScreen& screen) = 0;
  // The same, drawing every cell anew whatever the tty is thought to show.
  virtual void repaint(const TextScreen& screen) = 0;
  // Blocks until the user does something.
  virtual Event next_event() = 0;
  // The time on a steady clock, from any start: when the last event came, or later.
  virtual std::chrono::milliseconds now() = 0;

  // When the last click that closed a list was let go, by now(); kept by the lists
  // (list_input.h), with the clock it was read from.
  std::optional<std::chrono::milliseconds> closing_click;
};

// The terminal the pickers talk to while the set-up runs.
extern Terminal* active_terminal;

// Shows the_screen() and waits for the next event on active_terminal. Ctrl-L repaints the
// screen here and is never returned, so it works alike wherever the set-up waits.
Event show_and_wait();

}  // namespace zeblo
