#pragma once

#include "toolkit/text_screen.h"

namespace zeblo {

// What the user did, as the pickers see it. The backend turns keys and mouse reports into
// these; the pickers never see a raw key code.
enum class Key {
  NONE,
  UP,
  DOWN,
  LEFT,
  RIGHT,
  HOME,
  END,
  PGUP,
  PGDN,
  CTRL_HOME,
  CTRL_END,
  ENTER,
  ESC,
  SPACE,
  OTHER,  // any other key; ch holds its character where it has one
};

enum class EventType {
  KEY,
  MOUSE_MOVE,
  MOUSE_LEFT,
  MOUSE_RIGHT,
  RESIZE,  // the screen must be presented again
  ABORT,   // the set-up must end at once (a signal, a screen too small, no more input)
};

struct Event {
  EventType type = EventType::KEY;
  Key key = Key::NONE;
  char32_t ch = 0;
  int col = 0, row = 0;  // the mouse's cell, from 1
  int exit_code = 0;     // with ABORT: the exit code the run ends with
  bool operator==(const Event&) const = default;
};

constexpr Event KEY(Key key) {
  return {EventType::KEY, key};
}
constexpr Event MOUSE(EventType type, int col, int row) {
  return {type, Key::NONE, 0, col, row};
}

// The tty as the pickers need it: show the screen, wait for the next event.
class TERMINAL {
 public:
  virtual ~TERMINAL() = default;
  // Makes the tty show screen.
  virtual void PRESENT(const TEXT_SCREEN& screen) = 0;
  // Blocks until the user does something.
  virtual Event NEXT_EVENT() = 0;
};

// The terminal the pickers talk to while the set-up runs.
extern TERMINAL* ACTIVE_TERMINAL;

// Shows SCREEN and waits for the next event on ACTIVE_TERMINAL.
Event SHOW_AND_WAIT();

}  // namespace zeblo
